#include "settingslanguages.h"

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
    return index < 0 ? 0 : int(index);
}

QString flagSize(int screenScale)
{
    switch (screenScale) {
    case 1:
        return QStringLiteral("30x20");
    case 2:
        return QStringLiteral("60x40");
    default:
        return QStringLiteral("45x30");
    }
}

QString flagPictureName(const QString &code, int screenScale)
{
    return QStringLiteral("vlajka_") + code.toUpper() + QLatin1Char('_') + flagSize(screenScale);
}

} // namespace SettingsLanguages
