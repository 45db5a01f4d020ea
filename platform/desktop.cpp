/*
 * Thin wrappers that hand a local file to the desktop's default handler and start a detached
 * second copy of the executable.
 */
#include "desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace Desktop {

bool openDocument(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool startProgramAgain()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

} // namespace Desktop
