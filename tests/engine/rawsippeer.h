#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QUdpSocket>

// A SIP peer without a SIP stack: one UDP socket on loopback that sends
// datagrams byte for byte as written, broken ones included, and reads the
// responses that come back.
class RawSipPeer
{
public:
    // Binds to address:port, or to a free port when port is 0.
    bool bind(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    QHostAddress address() const { return m_socket.localAddress(); }
    quint16 port() const { return m_socket.localPort(); }

    // Writes a message template out as the bytes of one datagram: every line
    // ends in CR LF; [engine_ip], [engine_port], [peer_ip], [peer_port],
    // [call_id], [branch] and [len] (the size of the body) are filled in;
    // <hex>00 0d</hex> stands for raw bytes and the lines between
    // <allOneLine> and </allOneLine> are joined without line breaks.
    QByteArray expand(const QByteArray &text, int enginePort, const QByteArray &callId) const;
    // A well-formed INVITE from this peer; user is the user part of its From.
    QByteArray invite(int enginePort, const QByteArray &callId,
                      const QByteArray &from = "<sip:probe@[peer_ip]:[peer_port]>") const;

    bool send(const QByteArray &datagram, int enginePort);
    // Waits for a response to the request with this Call-ID whose status
    // is at least minimumStatus; returns its status, 0 when none came.
    int waitForResponse(const QByteArray &callId, int timeoutMs, int minimumStatus = 100);
    // The responses received so far, oldest first.
    const QList<QByteArray> &responses() const { return m_responses; }

private:
    void readPending();

    QUdpSocket m_socket;
    QList<QByteArray> m_responses;
};
