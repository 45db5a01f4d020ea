// One TCP connection used blocking by the thread that owns it. Every wait
// (connect, send, receive, pause) also watches a stop signal, so another
// thread can make the owner stop at once instead of after a time-out: a
// user who switches cameras must not wait for the old stream.
#pragma once

#include <QString>

class TcpSocket
{
public:
    enum class Status {
        Ok,
        TimedOut, // nothing arrived, or the connection was not made, in time
        Closed, // the peer closed the connection, it broke, or none is open
        Stopped, // stop() was called
    };

    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // Resolves the host and connects within timeoutMs (for all its
    // addresses together). Closes a connection that is still open first.
    Status connectTo(const QString &host, quint16 port, int timeoutMs);
    bool isOpen() const { return m_socket >= 0; }
    void close();

    // All of size bytes; timeoutMs applies to each wait.
    Status send(const char *data, qsizetype size, int timeoutMs);
    // At least one and at most size bytes, waiting up to timeoutMs for them.
    Status receive(char *target, qsizetype size, int timeoutMs, qsizetype &got);
    // Waits for stop() up to timeoutMs; Stopped when it came.
    Status pause(int timeoutMs);

    // Thread-safe; every wait from now on returns Stopped at once, and so
    // does one under way.
    void stop();
    bool stopped() const;

private:
    enum class Wait { Ready, TimedOut, Stopped, Failed };
    // Waits for the events on socket (none when it is negative) or for
    // stop(), whichever comes first.
    Wait waitFor(int socket, short events, int timeoutMs) const;
    Status connectAddress(const void *address, unsigned length, int family, int timeoutMs);

    int m_socket = -1;
    int m_wakeup = -1; // eventfd
};
