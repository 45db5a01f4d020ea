// Loopback addresses and ports for the telephony tests' real SIP peers
// (SIPp, and a second engine: support/enginepeer.h).
#pragma once

#include <QList>
#include <QString>

namespace SipPeers {

// A loopback address other than 127.0.0.1 whose SIP port 5060 is free now.
QString freeLoopbackAddress();
// The UDP ports a process has bound (its SIP port, and RTP ports in a call).
QList<int> udpPortsOf(qint64 pid);

} // namespace SipPeers
