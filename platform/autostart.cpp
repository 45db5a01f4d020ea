#include "autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace AutoStart {

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart");
}

QString entryPath()
{
    return folder() + QStringLiteral("/tivok.desktop");
}

bool exists()
{
    return QFileInfo(entryPath()).isFile();
}

bool openFolder()
{
    return QDir().mkpath(folder()) && QFileInfo(folder()).isWritable();
}

QString quoteExec(const QString &programPath)
{
    // Two levels of escaping: first the quoting of an argument inside the
    // Exec value ('"', '`', '$' and '\' get a backslash), then the escapes
    // of any string value of a desktop file ('\' doubled, line breaks as
    // escape sequences). A "%" would start a field code; "%%" is a plain one.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString desktopEntry(const QString &programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tivok\n"
                          "Comment=Door intercom softphone\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quoteExec(programPath));
}

bool write(const QString &programPath)
{
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntry(programPath).toUtf8());
    return file.commit();
}

bool remove()
{
    return QFile::remove(entryPath());
}

} // namespace AutoStart
