// The real SIP peers of the telephony tests, each started and stopped by
// one helper: SIPp playing a scenario of tests/data/sip, and a second
// console SIP engine playing a door intercom. Loopback addresses only.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace SipPeers {

// A loopback address other than 127.0.0.1 whose SIP port 5060 is free now.
QString freeLoopbackAddress();
// The UDP ports a process has bound (its SIP port, and RTP ports in a call).
QList<int> udpPortsOf(qint64 pid);

} // namespace SipPeers

// A second engine as a door intercom at address:5060, answering calls at
// once and printing the DTMF tones it hears.
class DoorEngine
{
public:
    DoorEngine();
    ~DoorEngine();

    bool start(const QString &enginePath, const QString &address);
    void send(const QByteArray &line);
    bool waitFor(const QByteArray &text, int timeoutMs = 20000);
    QByteArray output();
    bool quit();

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
};
