/*
 * Gives CameraConnection blocking reads over the platform TcpSocket through one growing buffer.
 * fill() appends whatever arrives, readLine() searches the buffer for LF, and readExact() empties
 * the buffer before reading the rest straight from the socket. m_start marks the first unread
 * byte. m_scanned records how far past it a line search has already looked, so a partial line is
 * not searched again after each fill.
 */
#include "cameraconnection.h"

#include <cstring>

namespace {

// Both the most that one fill() reads and the threshold for moving unread bytes to the front, so
// that shift happens at most once per 64 KiB consumed.
constexpr qsizetype ReadChunk = 64 * 1024;

// Closed also covers any status value that the switch does not list.
CameraConnection::Result resultOf(TcpSocket::Status status)
{
    switch (status) {
    case TcpSocket::Status::Ok:
        return CameraConnection::Result::Ok;
    case TcpSocket::Status::TimedOut:
        return CameraConnection::Result::TimedOut;
    case TcpSocket::Status::Stopped:
        return CameraConnection::Result::Stopped;
    case TcpSocket::Status::Closed:
        break;
    }
    return CameraConnection::Result::Closed;
}

} // namespace

void CameraConnection::interrupt()
{
    m_socket.stop();
}

bool CameraConnection::interrupted() const
{
    return m_socket.stopped();
}

CameraConnection::Result CameraConnection::pause(int timeoutMs)
{
    return resultOf(m_socket.pause(timeoutMs));
}

void CameraConnection::close()
{
    m_socket.close();
    m_buffer.clear();
    m_start = 0;
    m_scanned = 0;
}

CameraConnection::Result CameraConnection::connectTo(const QString &host, quint16 port,
                                                     int timeoutMs)
{
    // Buffered bytes of the previous connection are dropped with it, so they never reach reads on
    // the new one.
    close();
    return resultOf(m_socket.connectTo(host, port, timeoutMs));
}

CameraConnection::Result CameraConnection::write(const QByteArray &data, int timeoutMs)
{
    return resultOf(m_socket.send(data.constData(), data.size(), timeoutMs));
}

// Reads what has arrived (at least one byte) into the buffer.
CameraConnection::Result CameraConnection::fill(int timeoutMs)
{
    if (!m_socket.isOpen())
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
    const TcpSocket::Status status
        = m_socket.receive(m_buffer.data() + used, ReadChunk, timeoutMs, got);
    // Whatever the status, the buffer shrinks to the bytes actually received, so the reserved room
    // never reads as data.
    m_buffer.resize(used + got);
    return resultOf(status);
}

CameraConnection::Result CameraConnection::readLine(QByteArray &line, int timeoutMs)
{
    line.clear();
    for (;;) {
        const qsizetype from = m_start + m_scanned;
        const qsizetype end = m_buffer.indexOf('\n', from);
        if (end >= 0) {
            qsizetype length = end - m_start;
            // The whole over-long line, its LF included, is skipped before TooLong is returned.
            if (length > LineLimit) {
                m_start = end + 1;
                m_scanned = 0;
                return Result::TooLong;
            }
            // A CR is dropped only when it directly precedes the LF.
            if (length > 0 && m_buffer.at(end - 1) == '\r')
                --length;
            line = m_buffer.mid(m_start, length);
            m_start = end + 1;
            m_scanned = 0;
            return Result::Ok;
        }
        // The next search begins at newly arrived bytes: after 100 buffered bytes without LF, it
        // starts at m_start + 100.
        m_scanned = m_buffer.size() - m_start;
        // All that is buffered is discarded, so the rest of that line is read as the start of the
        // next one.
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
        qsizetype got = 0;
        const TcpSocket::Status status
            = m_socket.receive(target + done, size - done, timeoutMs, got);
        // Bytes already copied into target stay consumed on failure; the count is not reported.
        if (status != TcpSocket::Status::Ok)
            return resultOf(status);
        done += got;
    }
    return Result::Ok;
}
