// The languages the settings dialog offers, in the order of its list, and
// the pictures of their flags.
#pragma once

#include <QString>
#include <QStringList>

namespace SettingsLanguages {

// "en", "de", "fr", "es", "it", "pl", "ro", "cs".
const QStringList &codes();
// The list item of a language code, compared exactly (letter case
// included); any code not in the list selects item 0, "en".
int indexOf(const QString &iso);
// The picture name of a language's flag for a screen scale, such as
// "vlajka_CS_45x30".
QString flagPictureName(const QString &code, int screenScale);
// The flag size for a screen scale: 30 x 20, 60 x 40 or 45 x 30.
QString flagSize(int screenScale);

} // namespace SettingsLanguages
