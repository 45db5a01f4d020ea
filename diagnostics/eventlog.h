// The event log: every line goes to the log file and to the diagnostics
// window's memo. Callable from any thread: the file is appended under a lock
// (so lines never interleave), and the memo line travels to the
// user-interface thread as a queued signal, which keeps each thread's lines
// in order.
#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>

class EventLog : public QObject
{
    Q_OBJECT
public:
    // Longest message text that is logged; the rest is cut with a marker.
    static constexpr qsizetype MaxMessageLength = 4096;

    explicit EventLog(QObject *parent = nullptr);

    void setFilePath(const QString &path);
    QString filePath() const;

    // Writes one line to the memo (through lineLogged) and to the file.
    // Never fails towards the caller.
    void write(const QString &message);
    // Appends one line to the log file: opened, written, closed. False when
    // anything failed; nothing else happens.
    bool appendLogFile(const QString &message);

    // The message as it is logged. Much of what is logged comes from outside
    // (camera headers, engine output, callers' names), so no character may
    // break the line or drive a terminal: control characters other than the
    // tab become escapes (\n, \r, \xNN, \uNNNN), and a text longer than
    // MaxMessageLength is cut with a marker that says how much is missing.
    static QString printable(const QString &message);

    // Local date and time as the user's locale writes it: short date, a
    // blank, the time with seconds.
    static QString dateTimeText(const QDateTime &when);
    static QByteArray fileLine(const QDateTime &when, const QString &message);
    static QString memoLine(const QDateTime &when, const QString &message);

signals:
    // Delivered on the receiver's thread; the memo connects here.
    void lineLogged(const QString &message);

private:
    bool appendLine(const QString &line);

    mutable QMutex m_mutex;
    QString m_filePath;
};
