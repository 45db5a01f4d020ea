/*
 * Keeps the offered language codes in a fixed order, maps a code to its position with a fallback
 * to 0, and builds flag picture names from a code and a screen scale.
 */
#include "settingslanguages.h"

#include "model/global.h"

namespace SettingsLanguages {

const QStringList &codes()
{
    static const QStringList list {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                   QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pl"),
                                   QStringLiteral("ro"), QStringLiteral("cs")};
    return list;
}

int indexOf(const QString &iso)
{
    const qsizetype index = codes().indexOf(iso);
    // Example: "cs" gives 7; "CS" and "xx" are not found and give 0.
    return index < 0 ? 0 : int(index);
}

QString flagSize(int screenScale)
{
    return Global::bySizeSet<QString>(QStringLiteral("30x20"), QStringLiteral("45x30"),
                                      QStringLiteral("60x40"), screenScale);
}

QString flagPictureName(const QString &code, int screenScale)
{
    // Example: code "de" gives "vlajka_DE_" followed by flagSize for the scale.
    return QStringLiteral("vlajka_") + code.toUpper() + QLatin1Char('_') + flagSize(screenScale);
}

} // namespace SettingsLanguages
