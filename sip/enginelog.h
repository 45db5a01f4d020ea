// What of the engine traffic reaches the event log, and in which form.
#pragma once

#include <QString>

#include <optional>

namespace EngineLog {

// The control's filter in front of its log event. Engine traffic passes
// unchanged, except the engine's periodic re-registration lines, which would
// fill an always-on program's log; every other line of the control and its
// thread gets the prefix "INFO: ". No value: the line is dropped.
std::optional<QString> controlLine(const QString &text);

// The log line of a command sent to the engine, with logText standing for
// the command (a masked form where the command holds a secret).
QString commandLine(const QString &logText);

// The default log form of a command: a register command loses its last word,
// the password, and keeps the blank before it.
QString commandLogText(const QString &command);

// The log line of one tick's evaluated output; none for a text of five
// characters or fewer (a lone prompt).
std::optional<QString> outputLine(const QString &evaluated);

} // namespace EngineLog
