/*
 * Lists the readable .wav files in res below the program folder by name, then "No Sound", and
 * turns a listed entry back into the path of the file to play.
 */
#include "settingsringtones.h"

#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>

namespace SettingsRingTones {

QString folder(const QString &programFolder)
{
    return Folders::join(programFolder, QStringLiteral("res"));
}

QStringList entries(const QString &programFolder)
{
    const QDir dir(folder(programFolder));
    QStringList names
        = dir.entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::Readable, QDir::Name);
    names.append(NoSound);
    return names;
}

QString fileOf(const QString &programFolder, const QString &entry)
{
    // Only a plain file name of the list is played, never a path.
    if (entry.isEmpty() || entry == NoSound || entry.contains(QLatin1Char('/')))
        return {};
    const QString path = Folders::join(folder(programFolder), entry);
    // A file removed since the list was built gives an empty path, the same as "No Sound".
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace SettingsRingTones
