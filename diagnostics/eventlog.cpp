#include "eventlog.h"

#include <QFile>
#include <QLocale>
#include <QMutexLocker>

#include <fcntl.h>
#include <unistd.h>

EventLog::EventLog(QObject *parent)
    : QObject(parent)
{ }

void EventLog::setFilePath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_filePath = path;
}

QString EventLog::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePath;
}

QString EventLog::dateTimeText(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    // Without regional settings (the C locale) a plain numeric form.
    if (locale.language() == QLocale::C)
        return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // The short time format of most locales has no seconds; the log needs them.
    if (!timeFormat.contains(QLatin1Char('s'))) {
        const qsizetype minutes = timeFormat.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0)
            timeFormat.insert(minutes + 2, QLatin1String(":ss"));
        else
            timeFormat = QStringLiteral("HH:mm:ss");
    }
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(when.time(), timeFormat);
}

QByteArray EventLog::fileLine(const QDateTime &when, const QString &message)
{
    return (dateTimeText(when) + QLatin1String("\t\"") + message + QLatin1String("\"\n")).toUtf8();
}

QString EventLog::memoLine(const QDateTime &when, const QString &message)
{
    return dateTimeText(when) + QLatin1String(": ") + message;
}

void EventLog::write(const QString &message)
{
    emit lineLogged(message);
    appendLogFile(message);
}

bool EventLog::appendLogFile(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    if (m_filePath.isEmpty())
        return false;
    const QByteArray line = fileLine(QDateTime::currentDateTime(), message);
    // Opened for each line and closed again, so nothing stays open between
    // lines; created readable by the owner only, as the log names addresses
    // and accounts.
    const int fd = ::open(QFile::encodeName(m_filePath).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    const bool closed = ::close(fd) == 0;
    return written == line.size() && closed;
}
