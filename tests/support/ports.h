// Ports for test peers, chosen free at run time.
#pragma once

#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

namespace TestSupport {

// A UDP port on 127.0.0.1 that was free a moment ago.
inline int freeUdpPort()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return 0;
    return socket.localPort();
}

// A TCP port on 127.0.0.1 that was free a moment ago.
inline int freeTcpPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// A loopback address other than 127.0.0.1 whose SIP port 5060 was free a
// moment ago, so peers of tests running side by side never meet.
inline QString freeLoopbackAddress()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QString address = QStringLiteral("127.%1.%2.%3")
                                    .arg(QRandomGenerator::global()->bounded(10, 250))
                                    .arg(QRandomGenerator::global()->bounded(0, 256))
                                    .arg(QRandomGenerator::global()->bounded(2, 255));
        QUdpSocket socket;
        if (socket.bind(QHostAddress(address), 5060))
            return address;
    }
    return QString();
}

} // namespace TestSupport
