// Ports for test peers, chosen free at run time.
#pragma once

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

} // namespace TestSupport
