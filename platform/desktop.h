// Asking the desktop to do things for the program.
#pragma once

#include <QString>

namespace Desktop {

// Opens a document with the desktop's viewer for it.
bool openDocument(const QString &path);
// Starts the running program once more, without arguments.
bool startProgramAgain();

} // namespace Desktop
