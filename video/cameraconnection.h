// One TCP connection to a camera, used blocking by the thread that owns it.
// Every wait (connect, read, write, pause) also watches a wake-up handle, so
// another thread can make the owner stop at once instead of after a
// time-out: a user who switches cameras must not wait for the old stream.
#pragma once

#include <QByteArray>
#include <QString>

class CameraConnection
{
public:
    enum class Result {
        Ok,
        TimedOut, // nothing complete arrived within the time-out
        Closed, // the peer closed the connection, or it broke
        TooLong, // a line over the limit; that much of it has been dropped
        Stopped, // interrupt() was called
    };

    // Longest line that readLine() accepts, as the usual client default.
    static constexpr qsizetype LineLimit = 16384;

    CameraConnection();
    ~CameraConnection();
    CameraConnection(const CameraConnection &) = delete;
    CameraConnection &operator=(const CameraConnection &) = delete;

    // Resolves the host and connects within timeoutMs (for all addresses
    // together). Closes a connection that is still open first.
    Result connectTo(const QString &host, quint16 port, int timeoutMs);
    bool isOpen() const { return m_socket >= 0; }
    void close();

    Result write(const QByteArray &data, int timeoutMs);
    // The next line without its LF and without a CR before it. On TimedOut a
    // partial line stays buffered for the next call.
    Result readLine(QByteArray &line, int timeoutMs);
    // Exactly size bytes into target; timeoutMs applies to each wait.
    Result readExact(char *target, qsizetype size, int timeoutMs);
    // Waits for interrupt() up to timeoutMs; Stopped when it came.
    Result pause(int timeoutMs);

    // Thread-safe; every wait from now on returns Stopped at once.
    void interrupt();
    bool interrupted() const;

private:
    enum class Wait { Ready, TimedOut, Stopped, Failed };
    // Waits for the events on socket (none when it is negative) or for
    // interrupt(), whichever comes first.
    Wait waitFor(int socket, short events, int timeoutMs) const;
    Result fill(int timeoutMs);
    Result receive(char *target, qsizetype size, int timeoutMs, qsizetype &got);
    Result connectAddress(const void *address, unsigned length, int family, int timeoutMs);

    int m_socket = -1;
    int m_wakeup = -1; // eventfd
    QByteArray m_buffer;
    qsizetype m_start = 0; // first unread byte in m_buffer
    qsizetype m_scanned = 0; // bytes after m_start known to hold no LF
};
