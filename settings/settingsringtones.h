// The ring tones the settings dialog offers: the WAV files in res/ beside
// the program, sorted by name so the list never depends on the order of
// the folder listing, followed by "No Sound".
#pragma once

#include <QString>
#include <QStringList>

namespace SettingsRingTones {

inline const QString NoSound = QStringLiteral("No Sound");

// The folder of the ring tones below a program folder.
QString folder(const QString &programFolder);
// The entries of the list, "No Sound" last.
QStringList entries(const QString &programFolder);
// The file a list entry plays; empty for "No Sound" or a file that is gone.
QString fileOf(const QString &programFolder, const QString &entry);

} // namespace SettingsRingTones
