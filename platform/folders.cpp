/*
 * Resolves the program's folders under the XDG standard locations, creating them on first use.
 * When a standard folder cannot be made, it falls back to the documents folder. join() builds
 * every path here, so separators never double.
 */
#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Folders {

QString join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString left = folder;
    // Trailing and leading slashes are trimmed, but a root stays whole: join("/", "/a") gives
    // "/a", and join("x/", "/a") gives "x/a".
    while (left.size() > 1 && left.endsWith(QLatin1Char('/')))
        left.chop(1);
    QString right = name;
    while (right.startsWith(QLatin1Char('/')))
        right.remove(0, 1);
    return left == QLatin1String("/") ? left + right : left + QLatin1Char('/') + right;
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

namespace {
QString ensureFolder(QStandardPaths::StandardLocation location, const QString &name)
{
    const QString base = QStandardPaths::writableLocation(location);
    const QString folder = join(base, name);
    if (QDir().mkpath(folder))
        return folder;
    const QString documents
        = join(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), name);
    QDir().mkpath(documents); // a failure shows later, when a file cannot be written
    return documents;
}
} // namespace

QString configFolder()
{
    return ensureFolder(QStandardPaths::GenericConfigLocation, QStringLiteral("Tivok"));
}

QString engineDataFolder()
{
    return ensureFolder(QStandardPaths::GenericDataLocation, QStringLiteral("linphone"));
}

QString historyFolder()
{
    const QString folder
        = ensureFolder(QStandardPaths::GenericDataLocation, QStringLiteral("Tivok/history"));
    // Owner-only permissions are set on each call, also on a folder that already existed.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

} // namespace Folders
