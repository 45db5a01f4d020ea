/*
 * A per-user local socket decides which instance runs: listen() claims the name from serverName(),
 * and a later start's activateRunningInstance() connects and sends one request line. The listening
 * side answers that line and emits activationRequested(); close() gives the name up again.
 */
#include "singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

#include <memory>

namespace {
const QByteArray ActivateRequest = "activate\n";
}

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{ }

SingleInstance::~SingleInstance()
{
    close();
}

QString SingleInstance::serverName()
{
    // The user id keeps users apart even when no runtime folder exists and the bare name is used.
    const QString name = QStringLiteral("TForm_Main-%1").arg(::getuid());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

bool SingleInstance::activateRunningInstance(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    // No listener within the time-out means there is no instance to hand over to.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(ActivateRequest);
    socket.waitForBytesWritten(timeoutMs);
    // The answer tells that the request was taken, so the caller may end.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

namespace {
bool someoneAnswers(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    return socket.waitForConnected(1000);
}
} // namespace

bool SingleInstance::listen()
{
    close();
    auto server = std::make_unique<QLocalServer>();
    // Only the same user may connect to the socket.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName())) {
        // A socket file left behind by a crashed instance: nobody answers on it.
        if (server->serverError() != QAbstractSocket::AddressInUseError
            || someoneAnswers(serverName()))
            return false;
        // Clears the socket file nobody answers on, so the second listen can bind the name.
        QLocalServer::removeServer(serverName());
        if (!server->listen(serverName()))
            return false;
    }
    m_server = std::move(server);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            // Reparented to this object, away from the server, and deleted once the peer
            // disconnects.
            client->setParent(this);
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                // Waits until a whole line has arrived; a partial request stays buffered for a
                // later readyRead.
                if (!client->canReadLine())
                    return;
                if (client->readLine() == ActivateRequest) {
                    client->write("ok\n");
                    emit activationRequested();
                }
            });
        }
    });
    return true;
}

void SingleInstance::close()
{
    if (m_server)
        m_server->close();
    m_server.reset();
}
