// The command lines the main window sends to the engine, built from the
// configuration. Pure text; sending is the engine control's job.
#pragma once

#include "model/global.h"

#include <QList>

namespace EngineCommands {

// One command of a sequence the engine is given spaced in time.
struct Step
{
    QString command;
    QString logText; // what the log shows for it; empty: the usual form
    int delayMs = 0; // after the previous step was sent

    bool operator==(const Step &) const = default;
};
using Sequence = QList<Step>;

// SIP server mode registers on a server and calls doors by number;
// peer-to-peer mode (no server address) calls doors at their IP address.
bool serverMode(const TConfig &config);

// "host:port" of the registrar: the registrar's own when one is set, else
// the SIP server's.
QString registrar(const TConfig &config);
// "host:port" of the proxy: the proxy's own when one is set, else the SIP
// server's.
QString proxy(const TConfig &config);

// "register sip:<account>@<registrar> <proxy> <password>"
QString registerCommand(const TConfig &config);
// The same without the password, as the log shows it (ends with the blank
// that stands before the password).
QString registerCommandForLog(const TConfig &config);

// "call <number>@<server>" in SIP server mode, "call Tivok@<door IP>" in
// peer-to-peer mode; " --audio-only" appended when asked for.
QString callCommand(const TConfig &config, const TDoor &door, bool audioOnly = false);

// What the log shows in place of a secret (a door code, a password).
using ::SecretMask;

} // namespace EngineCommands
