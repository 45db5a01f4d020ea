#include "eventlog.h"

#include "platform/privatefile.h"

#include <QLocale>
#include <QMutexLocker>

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

namespace {

// The escape of a character that must not reach the log as it is; empty
// for one that may.
QString escape(QChar c)
{
    const char16_t code = c.unicode();
    if (code == u'\t')
        return {};
    if (code == u'\n')
        return QStringLiteral("\\n");
    if (code == u'\r')
        return QStringLiteral("\\r");
    if (code < 0x20 || (code >= 0x7f && code <= 0x9f))
        return QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
    // Line and paragraph separators end a line for many readers.
    if (code == 0x2028 || code == 0x2029)
        return QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
    return {};
}

} // namespace

QString EventLog::printable(const QString &message)
{
    QString text;
    text.reserve(qMin(message.size(), MaxMessageLength));
    qsizetype used = 0;
    for (; used < message.size(); ++used) {
        const QChar c = message.at(used);
        const QString escaped = escape(c);
        const qsizetype width = escaped.isEmpty() ? 1 : escaped.size();
        // A surrogate pair stays whole.
        const bool pair = c.isHighSurrogate() && used + 1 < message.size();
        if (text.size() + width + (pair ? 1 : 0) > MaxMessageLength)
            break;
        if (!escaped.isEmpty()) {
            text += escaped;
        } else {
            text += c;
            if (pair)
                text += message.at(++used);
        }
    }
    if (used < message.size())
        text += QStringLiteral("... [%1 characters cut]").arg(message.size() - used);
    return text;
}

void EventLog::write(const QString &message)
{
    const QString line = printable(message);
    emit lineLogged(line);
    appendLine(line);
}

bool EventLog::appendLogFile(const QString &message)
{
    return appendLine(printable(message));
}

bool EventLog::appendLine(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    if (m_filePath.isEmpty())
        return false;
    // Opened for each line and closed again, so nothing stays open between
    // lines; created readable by the owner only, as the log names addresses
    // and accounts.
    return PrivateFile::append(m_filePath, fileLine(QDateTime::currentDateTime(), message));
}
