/*
 * Blocking TCP on a non-blocking descriptor: every wait goes through waitFor(), which polls the
 * socket together with an eventfd that stop() makes readable. Nothing ever reads that eventfd
 * back, so once stopped an object stays stopped and every later wait and connectTo() returns
 * Stopped. Deadlines are QDeadlineTimers turned into poll time-outs, so a poll interrupted and
 * restarted keeps the original limit.
 */
#include "tcpsocket.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int remaining(const QDeadlineTimer &deadline)
{
    const qint64 ms = deadline.remainingTime();
    // A forever deadline reports -1, which poll takes as no time-out; an expired one gives 0, a
    // poll that returns at once.
    return ms < 0 ? -1 : int(ms);
}

} // namespace

// If eventfd fails, m_wakeup stays negative and the socket counts as stopped from the start.
TcpSocket::TcpSocket()
    : m_wakeup(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{ }

TcpSocket::~TcpSocket()
{
    close();
    if (m_wakeup >= 0)
        ::close(m_wakeup);
}

void TcpSocket::stop()
{
    if (m_wakeup < 0)
        return;
    const quint64 one = 1;
    // The counter only has to become non-zero; a failed write means it already is.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeup, &one, sizeof one);
}

bool TcpSocket::stopped() const
{
    pollfd wake {m_wakeup, POLLIN, 0};
    return m_wakeup < 0 || ::poll(&wake, 1, 0) > 0;
}

TcpSocket::Wait TcpSocket::waitFor(int socket, short events, int timeoutMs) const
{
    // Without its wake-up handle the socket could not be stopped: it is
    // never used.
    if (m_wakeup < 0)
        return Wait::Stopped;
    pollfd fds[2] = {{m_wakeup, POLLIN, 0}, {socket, events, 0}};
    const nfds_t count = socket >= 0 ? 2 : 1;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int ready = ::poll(fds, count, remaining(deadline));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Wait::Failed;
        }
        // Stop is tested before the socket, so a stop wins even when data is also ready.
        if (fds[0].revents)
            return Wait::Stopped;
        if (ready == 0)
            return Wait::TimedOut;
        return Wait::Ready;
    }
}

TcpSocket::Status TcpSocket::pause(int timeoutMs)
{
    // With socket -1 only the eventfd is polled; a failed poll also counts as TimedOut.
    return waitFor(-1, 0, timeoutMs) == Wait::Stopped ? Status::Stopped : Status::TimedOut;
}

void TcpSocket::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

TcpSocket::Status TcpSocket::connectTo(const QString &host, quint16 port, int timeoutMs)
{
    close();
    if (stopped())
        return Status::Stopped;
    QDeadlineTimer deadline(timeoutMs);

    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as its decimal string, so no service lookup is needed; AI_ADDRCONFIG
    // skips address families the machine has no address for.
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found) != 0
        || !found) {
        return Status::Closed;
    }
    Status result = Status::Closed;
    for (addrinfo *a = found; a; a = a->ai_next) {
        const int left = remaining(deadline);
        // Addresses are tried in order with what is left of one shared deadline; with a forever
        // deadline left is -1 and never ends the loop.
        if (left == 0) {
            result = Status::TimedOut;
            break;
        }
        result = connectAddress(a->ai_addr, a->ai_addrlen, a->ai_family, left);
        // Any other outcome moves on to the next address, and the last one's status is returned.
        if (result == Status::Ok || result == Status::Stopped)
            break;
    }
    ::freeaddrinfo(found);
    return result;
}

TcpSocket::Status TcpSocket::connectAddress(const void *address, unsigned length, int family,
                                            int timeoutMs)
{
    m_socket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return Status::Closed;
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(m_socket, static_cast<const sockaddr *>(address), socklen_t(length)) == 0)
        return Status::Ok;
    if (errno != EINPROGRESS) {
        close();
        return Status::Closed;
    }
    const Wait waited = waitFor(m_socket, POLLOUT, timeoutMs);
    if (waited == Wait::Ready) {
        int error = 0;
        socklen_t size = sizeof error;
        // Writability only means the attempt finished; SO_ERROR tells whether it succeeded.
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return Status::Ok;
    }
    // The descriptor is closed on every failure, so m_socket is -1 before connectTo tries another
    // address.
    close();
    if (waited == Wait::Stopped)
        return Status::Stopped;
    return waited == Wait::TimedOut ? Status::TimedOut : Status::Closed;
}

TcpSocket::Status TcpSocket::send(const char *data, qsizetype size, int timeoutMs)
{
    if (m_socket < 0)
        return Status::Closed;
    qsizetype done = 0;
    while (done < size) {
        // No SIGPIPE from a peer that has gone: the caller hears Closed.
        const ssize_t sent = ::send(m_socket, data + done, size_t(size - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // A full send buffer waits for room; a failed poll falls through to Closed.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Wait waited = waitFor(m_socket, POLLOUT, timeoutMs);
            if (waited == Wait::Ready)
                continue;
            if (waited == Wait::Stopped)
                return Status::Stopped;
            if (waited == Wait::TimedOut)
                return Status::TimedOut;
        }
        return Status::Closed;
    }
    return Status::Ok;
}

TcpSocket::Status TcpSocket::receive(char *target, qsizetype size, int timeoutMs, qsizetype &got)
{
    got = 0;
    if (m_socket < 0)
        return Status::Closed;
    for (;;) {
        const ssize_t n = ::recv(m_socket, target, size_t(size), 0);
        if (n > 0) {
            // Returns after the first read that yields data, without filling size.
            got = n;
            return Status::Ok;
        }
        // Zero bytes from recv means the peer shut the connection down.
        if (n == 0)
            return Status::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Status::Closed;
        switch (waitFor(m_socket, POLLIN, timeoutMs)) {
        case Wait::Stopped:
            return Status::Stopped;
        case Wait::TimedOut:
            return Status::TimedOut;
        case Wait::Failed:
            return Status::Closed;
        case Wait::Ready:
            break;
        }
    }
}
