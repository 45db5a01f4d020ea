// Where the program keeps its files.
#pragma once

#include <QString>

namespace Folders {

// The program folder: where the executable is, with bin/, res/, doc/,
// lang/ and factory.ini beside it.
QString programFolder();
// The configuration folder (Tivok.ini, Tivok.log, linphonerc), created when
// missing; the documents folder when it cannot be created. No trailing
// separator.
QString configFolder();
// The SIP engine's own data folder, created when missing.
QString engineDataFolder();
// The rings' history with the visitors' pictures, created when missing and
// open to its owner alone.
QString historyFolder();
// A path from a folder and a name, with exactly one separator between.
QString join(const QString &folder, const QString &name);

} // namespace Folders
