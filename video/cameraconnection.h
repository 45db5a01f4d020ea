// One TCP connection to a camera, used blocking by the thread that owns it,
// read as lines and as bodies of a given size. The socket and its waits,
// which another thread can cut short, are the platform's.
#pragma once

#include "platform/tcpsocket.h"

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

    CameraConnection() = default;
    CameraConnection(const CameraConnection &) = delete;
    CameraConnection &operator=(const CameraConnection &) = delete;

    // Resolves the host and connects within timeoutMs (for all addresses
    // together). Closes a connection that is still open first.
    Result connectTo(const QString &host, quint16 port, int timeoutMs);
    bool isOpen() const { return m_socket.isOpen(); }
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
    Result fill(int timeoutMs);

    TcpSocket m_socket;
    QByteArray m_buffer;
    qsizetype m_start = 0; // first unread byte in m_buffer
    qsizetype m_scanned = 0; // bytes after m_start known to hold no LF
};
