// The entry that starts the program with the user's desktop session: an XDG
// autostart file, autostart/tivok.desktop below the user's configuration
// folder. The entry exists exactly while that file exists.
#pragma once

#include <QString>

namespace AutoStart {

// The autostart folder and the entry's full path.
QString folder();
QString entryPath();

bool exists();
// Creates the autostart folder when it is missing; false when it cannot.
bool openFolder();
// Writes the entry for the program at programPath (replacing any other);
// false when the file could not be written.
bool write(const QString &programPath);
// Deletes the entry; false when it could not be deleted (also when it does
// not exist).
bool remove();

// The text of the entry, and the program path quoted as the Exec key wants
// it (within double quotes, with the characters that are special there
// escaped), so that no path can turn into another command.
QString desktopEntry(const QString &programPath);
QString quoteExec(const QString &programPath);

} // namespace AutoStart
