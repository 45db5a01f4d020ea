#include "mjpegcamera.h"

#include "mjpegparts.h"

#include <QTcpSocket>

#include <map>

namespace {
// A viewer that does not read is not fed more than a few pictures ahead:
// a stalled client must not grow the simulator's memory.
constexpr qint64 MaxQueuedBytes = 512 * 1024;
// A client that sends no complete request in this time is dropped.
constexpr int RequestTimeoutMs = 10000;
} // namespace

MjpegCamera::MjpegCamera(const Settings &settings, FrameSource source, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_source(std::move(source))
{
    connect(&m_server, &QTcpServer::newConnection, this, &MjpegCamera::accept);
    connect(&m_clock, &QTimer::timeout, this, &MjpegCamera::sendFrames);
    m_clock.start(FrameIntervalMs);
}

bool MjpegCamera::listen(QString *error)
{
    if (m_server.listen(m_settings.address, m_settings.port))
        return true;
    if (error)
        *error = m_server.errorString();
    return false;
}

void MjpegCamera::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The socket belongs to the server until deleted; its own timer
        // drops a client that never finishes its request.
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QTcpSocket::abort);
        timeout->start(RequestTimeoutMs);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_streams.removeIf([socket](const Stream &s) { return s.socket == socket; });
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    }
}

int MjpegCamera::viewOf(const QByteArray &path) const
{
    if (path == "/video.mjpg")
        return 0;
    for (int n = 1; n <= m_settings.auxiliaryCameras; ++n) {
        if (path == "/aux" + QByteArray::number(n) + ".mjpg")
            return n;
    }
    return -1;
}

void MjpegCamera::answer(QTcpSocket *socket)
{
    if (socket->property("streaming").toBool()) {
        socket->readAll(); // nothing more is expected from a viewer
        return;
    }
    // The request is kept in a property until its header is complete.
    QByteArray received = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", received);
    const MjpegParts::Request request = MjpegParts::parseRequest(received);
    if (!request.complete)
        return;
    auto close = [socket](const QByteArray &bytes) {
        socket->write(bytes);
        socket->disconnectFromHost();
    };
    if (!request.valid)
        return close(MjpegParts::badRequest());
    const int view = viewOf(request.path);
    if (view < 0)
        return close(MjpegParts::notFound());
    if (!m_available)
        return close(MjpegParts::unavailable());
    if (!MjpegParts::authorized(request, m_settings.user, m_settings.password))
        return close(MjpegParts::unauthorized("intercom camera"));
    socket->setProperty("streaming", true);
    socket->findChild<QTimer *>()->stop();
    socket->write(MjpegParts::streamHeader());
    m_streams.append({socket, view});
    // The first picture at once: a viewer should not wait for the clock.
    socket->write(MjpegParts::part(m_source(view)));
}

void MjpegCamera::sendFrames()
{
    // One picture per view and tick, however many watch it.
    std::map<int, QByteArray> parts;
    for (const Stream &stream : std::as_const(m_streams)) {
        if (stream.socket->bytesToWrite() > MaxQueuedBytes)
            continue;
        auto it = parts.find(stream.view);
        if (it == parts.end())
            it = parts.emplace(stream.view, MjpegParts::part(m_source(stream.view))).first;
        stream.socket->write(it->second);
    }
}
