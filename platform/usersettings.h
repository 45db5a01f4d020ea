// Small values kept in the user's native settings store.
#pragma once

#include <QString>

namespace UserSettings {

// Marks that the program restarted itself. Nothing reads it back.
void WriteRestartFlag(bool restart);
// The language the installer chose; empty when there is none. Read only.
QString ReadInstallerLanguage();

} // namespace UserSettings
