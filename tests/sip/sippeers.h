// Loopback addresses and ports for the telephony tests' real SIP peers
// (SIPp, and a second engine: support/enginepeer.h).
#pragma once

#include "support/ports.h"

#include <QList>
#include <QString>

namespace SipPeers {

using TestSupport::freeLoopbackAddress;
// The UDP ports a process has bound (its SIP port, and RTP ports in a call).
QList<int> udpPortsOf(qint64 pid);

} // namespace SipPeers
