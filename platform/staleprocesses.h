// Engines left behind by an earlier run of the program. Only processes of
// the current user whose executable is exactly the given file count; a
// program of the same name elsewhere, or another user's, is never touched.
#pragma once

#include <QList>
#include <QString>

namespace StaleProcesses {

// The ids of the current user's processes running executablePath (also when
// that file has since been replaced on disk).
QList<qint64> find(const QString &executablePath);
bool exists(const QString &executablePath);
// Ends every such process at once (SIGKILL) and waits up to waitMs for them
// to be gone. The result is that of the last termination tried; false when
// there was none.
bool kill(const QString &executablePath, int waitMs = 2000);

} // namespace StaleProcesses
