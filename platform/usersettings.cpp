/*
 * Two separate user-scope stores: one for the restart flag, written only when writable, and one
 * for the installer's language, whose missing key reads as an empty string.
 */
#include "usersettings.h"

#include <QSettings>

namespace UserSettings {

void WriteRestartFlag(bool restart)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tivok"),
                       QStringLiteral("Tivok"));
    if (settings.isWritable())
        settings.setValue(QStringLiteral("Restart"), restart);
}

QString ReadInstallerLanguage()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Tivok_install"), QStringLiteral("Tivok_install"));
    return settings.value(QStringLiteral("Language")).toString();
}

} // namespace UserSettings
