#include "staleprocesses.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace StaleProcesses {

namespace {

// The kernel reports a running executable whose file was replaced or
// removed as "<path> (deleted)"; a rebuilt or reinstalled engine left
// running is still ours.
bool sameExecutable(const QString &link, const QString &path)
{
    static const QString deleted = QStringLiteral(" (deleted)");
    return link == path || (link.endsWith(deleted) && link.chopped(deleted.size()) == path);
}

QString canonical(const QString &executablePath)
{
    const QString path = QFileInfo(executablePath).canonicalFilePath();
    return path.isEmpty() ? QFileInfo(executablePath).absoluteFilePath() : path;
}

} // namespace

QList<qint64> find(const QString &executablePath)
{
    QList<qint64> ids;
    if (executablePath.isEmpty())
        return ids;
    const QString path = canonical(executablePath);
    const uid_t me = ::getuid();
    const qint64 self = ::getpid();
    const QStringList entries
        = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QByteArray folder = "/proc/" + entry.toLatin1();
        struct stat info
        {
        };
        if (::stat(folder.constData(), &info) != 0 || info.st_uid != me)
            continue;
        // Unreadable for processes we may not inspect, and for zombies,
        // which have already ended.
        const QString link = QFile::symLinkTarget(QString::fromLatin1(folder + "/exe"));
        if (!link.isEmpty() && sameExecutable(link, path))
            ids.append(pid);
    }
    return ids;
}

bool exists(const QString &executablePath)
{
    return !find(executablePath).isEmpty();
}

bool kill(const QString &executablePath, int waitMs)
{
    const QList<qint64> ids = find(executablePath);
    bool result = false;
    for (const qint64 pid : ids)
        result = ::kill(pid_t(pid), SIGKILL) == 0;
    if (ids.isEmpty())
        return false;
    // SIGKILL is delivered asynchronously; the caller checks right after.
    QDeadlineTimer deadline(waitMs);
    while (exists(executablePath) && !deadline.hasExpired())
        QThread::msleep(20);
    return result;
}

} // namespace StaleProcesses
