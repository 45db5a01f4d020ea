/*
 * Acts as a scripted loopback camera for tests. accept turns each new connection into a Client
 * record, and readRequest buffers its bytes until a blank line ends the request header. playStep
 * then plays the shared script on that connection, pausing on the client's own single-shot timer
 * for steps with a delay, and afterwards keeps sending the repeating parts on that same timer. The
 * script, the repeating parts and the part counter are shared by all clients, while each Client
 * keeps its own place in the script; m_clients owns the records until the destructor.
 */
#include "cameraserver.h"

#include <QTimer>

// socket is a QPointer, so it reads null once Qt deletes the socket; step indexes the next script
// step; timer is parented to the socket and goes away with it.
struct CameraServer::Client
{
    QPointer<QTcpSocket> socket;
    QByteArray request;
    // Set once the header is recorded; later bytes still accumulate in request but start nothing.
    bool started = false;
    int step = 0;
    QTimer *timer = nullptr;
};

CameraServer::CameraServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CameraServer::accept);
}

// Aborts the sockets still alive before deleting the records; the timers belong to the sockets,
// not to the Client.
CameraServer::~CameraServer()
{
    for (Client *client : std::as_const(m_clients)) {
        if (client->socket)
            client->socket->abort();
        delete client;
    }
}

// Port 0 lets the system choose a free loopback port, read back through port() and url().
bool CameraServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 CameraServer::port() const
{
    return m_server.serverPort();
}

QString CameraServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void CameraServer::setRepeatingPart(const QByteArray &part, int intervalMs)
{
    setRepeatingParts({part}, intervalMs);
}

void CameraServer::setRepeatingParts(const QList<QByteArray> &parts, int intervalMs)
{
    m_repeatingParts = parts;
    m_interval = intervalMs;
}

// m_clients never shrinks, so closed connections stay listed but are not counted here.
int CameraServer::openConnections() const
{
    int open = 0;
    for (const Client *client : m_clients) {
        if (client->socket && client->socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

QByteArray CameraServer::responseHeader(const QByteArray &contentType, const QByteArray &status)
{
    return status + "\r\nContent-Type: " + contentType + "\r\nCache-Control: no-cache\r\n\r\n";
}

// Uses the boundary that responseHeader's default content type announces; a 10-byte body gets
// "Content-Length: 10".
QByteArray CameraServer::part(const QByteArray &body)
{
    return "--myboundary\r\nContent-Type: image/jpeg\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body + "\r\n";
}

// Bodies shorter than 2 bytes keep the plain pattern without the leading pair.
QByteArray CameraServer::jpeg(int size)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char(i * 7 + 3);
    if (size >= 2) {
        body[0] = char(0xff);
        body[1] = char(0xd8);
    }
    return body;
}

// Drains every pending connection, since one newConnection signal can stand for several; the
// direct readRequest call handles bytes that arrived before readyRead was connected.
void CameraServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_connections;
        auto *client = new Client;
        client->socket = socket;
        client->timer = new QTimer(socket);
        client->timer->setSingleShot(true);
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { readRequest(client); });
        connect(client->timer, &QTimer::timeout, this, [this, client] { playStep(client); });
        readRequest(client);
    }
}

void CameraServer::readRequest(Client *client)
{
    if (!client->socket)
        return;
    client->request += client->socket->readAll();
    if (client->started || !client->request.contains("\r\n\r\n"))
        return;
    client->started = true;
    // Only the header up to and including its blank line is recorded: with the terminator found at
    // index 56, the first 60 bytes are stored.
    m_requests.append(client->request.left(client->request.indexOf("\r\n\r\n") + 4));
    playStep(client);
}

// The "waited" property tells a delayed step whether its pause has run: the first visit starts the
// timer and returns, and the timeout visit clears it and writes. A step with close ends that
// client's script. Once the script is exhausted, each call sends at most one repeating part and
// rearms the timer with m_interval, so the stream continues until the socket is no longer
// connected.
void CameraServer::playStep(Client *client)
{
    QTcpSocket *socket = client->socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Run the steps without pause at once; stop at the first that waits.
    while (client->step < m_script.size()) {
        const Step &step = m_script.at(client->step);
        if (step.delayMs > 0 && !client->timer->property("waited").toBool()) {
            client->timer->setProperty("waited", true);
            client->timer->start(step.delayMs);
            return;
        }
        client->timer->setProperty("waited", false);
        ++client->step;
        socket->write(step.bytes);
        if (step.close) {
            socket->disconnectFromHost();
            return;
        }
    }
    if (m_repeatingParts.isEmpty())
        return;
    // Write only when the last parts have left, so a slow reader is not
    // buried under an endless queue.
    const QByteArray &part = m_repeatingParts.at(m_nextPart % m_repeatingParts.size());
    // With a 1000-byte part, a write happens only while fewer than 4000 bytes are queued;
    // otherwise nothing advances and the same part is tried at the next tick.
    if (socket->bytesToWrite() < 4 * part.size()) {
        socket->write(part);
        ++m_partsSent;
        ++m_nextPart;
    }
    client->timer->start(m_interval);
}

// With accepting paused, the filler connections take up the queue, so later attempts on port()
// wait; if listen fails, port() is 0 and no filler connects.
StalledListener::StalledListener()
{
    // A queue of one, filled up by connections that are never accepted.
    m_server.setListenBacklogSize(0);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return;
    m_server.pauseAccepting();
    for (QTcpSocket &filler : m_fillers)
        filler.connectToHost(QHostAddress::LocalHost, port());
}

StalledListener::~StalledListener()
{
    for (QTcpSocket &filler : m_fillers)
        filler.abort();
}
