// The SIP engine's configuration file linphonerc, brought in line with the
// program's configuration before the engine starts. The engine keeps keys of
// its own in the same file, so the program sets its keys in place and leaves
// every other line as it is.
#pragma once

#include "model/global.h"

#include <QList>

class IniFile;

namespace LinphoneRc {

inline const QString FileName = QStringLiteral("linphonerc");

struct Row
{
    QString section;
    QString key;
    QString value;

    bool operator==(const Row &) const = default;
};

struct Paths
{
    QString programFolder; // the running executable's folder
    QString configFolder; // where Tivok.ini and linphonerc live
};

// The keys the program owns, in the order they are written (which is the
// section order of a newly created file).
QList<Row> rows(const TConfig &config, const QString &versionText, const Paths &paths);

// The event-log line that names the mode and its SIP port.
QString modeLogLine(const TConfig &config);

// Sets each row in place.
void apply(IniFile &ini, const QList<Row> &rows);

// Reads the file at path (a missing file counts as empty), sets the rows and
// writes it back. On failure returns false with a reason in error; a file
// that exists but cannot be read is left untouched.
bool update(const QString &path, const QList<Row> &rows, QString *error);

} // namespace LinphoneRc
