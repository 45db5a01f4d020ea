#include "cameraconnection.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype ReadChunk = 64 * 1024;

int remaining(const QDeadlineTimer &deadline)
{
    const qint64 ms = deadline.remainingTime();
    return ms < 0 ? -1 : int(ms);
}

} // namespace

CameraConnection::CameraConnection()
    : m_wakeup(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{ }

CameraConnection::~CameraConnection()
{
    close();
    if (m_wakeup >= 0)
        ::close(m_wakeup);
}

void CameraConnection::interrupt()
{
    if (m_wakeup < 0)
        return;
    const quint64 one = 1;
    // The counter only has to become non-zero; a failed write means it already is.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeup, &one, sizeof one);
}

bool CameraConnection::interrupted() const
{
    pollfd wake {m_wakeup, POLLIN, 0};
    return m_wakeup < 0 || ::poll(&wake, 1, 0) > 0;
}

CameraConnection::Wait CameraConnection::waitFor(int socket, short events, int timeoutMs) const
{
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
        if (fds[0].revents)
            return Wait::Stopped;
        if (ready == 0)
            return Wait::TimedOut;
        return Wait::Ready;
    }
}

CameraConnection::Result CameraConnection::pause(int timeoutMs)
{
    return waitFor(-1, 0, timeoutMs) == Wait::Stopped ? Result::Stopped : Result::TimedOut;
}

void CameraConnection::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_buffer.clear();
    m_start = 0;
    m_scanned = 0;
}

CameraConnection::Result CameraConnection::connectTo(const QString &host, quint16 port,
                                                     int timeoutMs)
{
    close();
    if (interrupted())
        return Result::Stopped;
    QDeadlineTimer deadline(timeoutMs);

    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found) != 0
        || !found) {
        return Result::Closed;
    }
    Result result = Result::Closed;
    for (addrinfo *a = found; a; a = a->ai_next) {
        const int left = remaining(deadline);
        if (left == 0) {
            result = Result::TimedOut;
            break;
        }
        result = connectAddress(a->ai_addr, a->ai_addrlen, a->ai_family, left);
        if (result == Result::Ok || result == Result::Stopped)
            break;
    }
    ::freeaddrinfo(found);
    return result;
}

CameraConnection::Result CameraConnection::connectAddress(const void *address, unsigned length,
                                                          int family, int timeoutMs)
{
    m_socket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return Result::Closed;
    const int on = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(m_socket, static_cast<const sockaddr *>(address), socklen_t(length)) == 0)
        return Result::Ok;
    if (errno != EINPROGRESS) {
        close();
        return Result::Closed;
    }
    const Wait waited = waitFor(m_socket, POLLOUT, timeoutMs);
    if (waited == Wait::Ready) {
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return Result::Ok;
    }
    close();
    if (waited == Wait::Stopped)
        return Result::Stopped;
    return waited == Wait::TimedOut ? Result::TimedOut : Result::Closed;
}

CameraConnection::Result CameraConnection::write(const QByteArray &data, int timeoutMs)
{
    if (m_socket < 0)
        return Result::Closed;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t sent
            = ::send(m_socket, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Wait waited = waitFor(m_socket, POLLOUT, timeoutMs);
            if (waited == Wait::Ready)
                continue;
            if (waited == Wait::Stopped)
                return Result::Stopped;
            if (waited == Wait::TimedOut)
                return Result::TimedOut;
        }
        return Result::Closed;
    }
    return Result::Ok;
}

// Reads what has arrived (at least one byte) into the buffer.
CameraConnection::Result CameraConnection::fill(int timeoutMs)
{
    if (m_socket < 0)
        return Result::Closed;
    // Drop what has been read before the buffer grows.
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > ReadChunk) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    const qsizetype used = m_buffer.size();
    m_buffer.resize(used + ReadChunk);
    qsizetype got = 0;
    const Result result = receive(m_buffer.data() + used, ReadChunk, timeoutMs, got);
    m_buffer.resize(used + got);
    return result;
}

// Receives at least one and at most size bytes, waiting up to timeoutMs for
// them; a stop ends the wait at once.
CameraConnection::Result CameraConnection::receive(char *target, qsizetype size, int timeoutMs,
                                                   qsizetype &got)
{
    got = 0;
    for (;;) {
        const ssize_t n = ::recv(m_socket, target, size_t(size), 0);
        if (n > 0) {
            got = n;
            return Result::Ok;
        }
        if (n == 0)
            return Result::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Result::Closed;
        switch (waitFor(m_socket, POLLIN, timeoutMs)) {
        case Wait::Stopped:
            return Result::Stopped;
        case Wait::TimedOut:
            return Result::TimedOut;
        case Wait::Failed:
            return Result::Closed;
        default:
            break;
        }
    }
}

CameraConnection::Result CameraConnection::readLine(QByteArray &line, int timeoutMs)
{
    line.clear();
    for (;;) {
        const qsizetype from = m_start + m_scanned;
        const qsizetype end = m_buffer.indexOf('\n', from);
        if (end >= 0) {
            qsizetype length = end - m_start;
            if (length > LineLimit) {
                m_start = end + 1;
                m_scanned = 0;
                return Result::TooLong;
            }
            if (length > 0 && m_buffer.at(end - 1) == '\r')
                --length;
            line = m_buffer.mid(m_start, length);
            m_start = end + 1;
            m_scanned = 0;
            return Result::Ok;
        }
        m_scanned = m_buffer.size() - m_start;
        if (m_scanned > LineLimit) {
            // Drop the over-long part so that the stream moves on.
            m_start += m_scanned;
            m_scanned = 0;
            return Result::TooLong;
        }
        const Result filled = fill(timeoutMs);
        if (filled != Result::Ok)
            return filled;
    }
}

CameraConnection::Result CameraConnection::readExact(char *target, qsizetype size, int timeoutMs)
{
    const qsizetype buffered = qMin(size, m_buffer.size() - m_start);
    if (buffered > 0) {
        std::memcpy(target, m_buffer.constData() + m_start, size_t(buffered));
        m_start += buffered;
        m_scanned = 0;
    }
    qsizetype done = buffered;
    // The rest goes straight from the socket into the target.
    while (done < size) {
        if (m_socket < 0)
            return Result::Closed;
        qsizetype got = 0;
        const Result result = receive(target + done, size - done, timeoutMs, got);
        if (result != Result::Ok)
            return result;
        done += got;
    }
    return Result::Ok;
}
