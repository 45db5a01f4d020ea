/*
 * Turns text templates into exact SIP datagrams and trades them with the engine over one UDP
 * socket on loopback. expand normalises line ends to CR LF, joins allOneLine spans, swaps hex
 * spans for raw bytes, fills the placeholders and sets [len] last from the finished body; invite
 * runs a fixed INVITE template through it. send writes a datagram to the engine's port, and
 * waitForResponse polls readPending, which keeps every incoming datagram that starts "SIP/2.0 " in
 * m_responses. bind must come first, since [peer_ip] and [peer_port] come from the bound socket.
 * Stored responses are never removed, so a later wait can match one that arrived earlier.
 */
#include "rawsippeer.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>

#include <algorithm>

namespace {

// The value of a header (long or compact name) in a message's header part.
QByteArray headerValue(const QByteArray &message, const QByteArray &name, const QByteArray &compact)
{
    // The header part is everything before the first empty line.
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    // Lines are split on LF alone; the CR left at each line's end is removed by trimmed() on the
    // value.
    for (const QByteArray &line : head.split('\n')) {
        // A colon at position 0 or none at all means there is no field name, so the line is
        // skipped.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray field = line.left(colon).trimmed().toLower();
        // The long name is compared case-insensitively, but the compact name exactly as given, so
        // callers pass it in lower case. The first matching line wins.
        if (field == name.toLower() || field == compact)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// Replaces <tag>...</tag> spans by what convert makes of their content.
template<typename Convert>
QByteArray replaceSpans(QByteArray text, const QByteArray &tag, Convert convert)
{
    const QByteArray open = '<' + tag + '>';
    const QByteArray close = "</" + tag + '>';
    // Example: "a<hex>0d 0a</hex>b" becomes "a\r\nb". The scan resumes after the replacement, so
    // bytes produced by convert are never scanned again. An opening tag without a closing one ends
    // the loop and leaves the rest unchanged.
    for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, start)) {
        const qsizetype end = text.indexOf(close, start);
        if (end < 0)
            break;
        const QByteArray replacement
            = convert(text.mid(start + open.size(), end - start - open.size()));
        // The replaced range runs from the opening tag through the closing tag, so both tags
        // disappear with their content.
        text.replace(start, end + close.size() - start, replacement);
        start += replacement.size();
    }
    return text;
}

} // namespace

bool RawSipPeer::bind(const QHostAddress &address, quint16 port)
{
    return m_socket.bind(address, port);
}

QByteArray RawSipPeer::expand(const QByteArray &text, int enginePort,
                              const QByteArray &callId) const
{
    QByteArray lines = text;
    // A file's own line ends are LF or CR LF; the message's are CR LF.
    lines.replace("\r\n", "\n");
    if (lines.endsWith('\n'))
        lines.chop(1);
    // Joining happens before LF becomes CR LF, so the joined lines lose their breaks completely.
    lines = replaceSpans(lines, "allOneLine", [](QByteArray joined) {
        joined.replace("\n", "");
        return joined;
    });
    lines.replace("\n", "\r\n");
    lines += "\r\n";
    // Raw bytes last: an encoded CR or LF must stay as written.
    lines = replaceSpans(lines, "hex", [](const QByteArray &hex) {
        return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
    });

    // The peer's own address and port come from the bound socket, so expand needs a successful
    // bind first.
    const QByteArray peerIp = address().toString().toLatin1();
    lines.replace("[engine_ip]", "127.0.0.1")
        .replace("[engine_port]", QByteArray::number(enginePort))
        .replace("[peer_ip]", peerIp)
        .replace("[peer_port]", QByteArray::number(port()))
        .replace("[call_id]", callId)
        .replace("[branch]", "z9hG4bK-" + callId);
    // The body is everything after the first empty line: a body "v=0\r\n" gives [len] 5, and a
    // message without an empty line gives 0. [len] is filled last, so the count includes the
    // values put in for the other placeholders.
    const qsizetype bodyStart = lines.indexOf("\r\n\r\n");
    const qsizetype bodySize = bodyStart < 0 ? 0 : lines.size() - bodyStart - 4;
    lines.replace("[len]", QByteArray::number(bodySize));
    return lines;
}

QByteArray RawSipPeer::invite(int enginePort, const QByteArray &callId,
                              const QByteArray &from) const
{
    static const QByteArray text = "INVITE sip:tivok@[engine_ip]:[engine_port] SIP/2.0\n"
                                   "Via: SIP/2.0/UDP [peer_ip]:[peer_port];branch=[branch]\n"
                                   "From: FROM;tag=[call_id]\n"
                                   "To: <sip:tivok@[engine_ip]:[engine_port]>\n"
                                   "Call-ID: [call_id]\n"
                                   "CSeq: 1 INVITE\n"
                                   "Contact: <sip:door@[peer_ip]:[peer_port]>\n"
                                   "Max-Forwards: 70\n"
                                   "Content-Type: application/sdp\n"
                                   "Content-Length: [len]\n"
                                   "\n"
                                   "v=0\n"
                                   "o=door 1 1 IN IP4 [peer_ip]\n"
                                   "s=-\n"
                                   "c=IN IP4 [peer_ip]\n"
                                   "t=0 0\n"
                                   "m=audio 9 RTP/AVP 0 8\n"
                                   "a=rtpmap:0 PCMU/8000\n"
                                   "a=rtpmap:8 PCMA/8000\n";
    // FROM is replaced before expand, so placeholders inside from, as in the default, are filled
    // in too.
    return expand(QByteArray(text).replace("FROM", from), enginePort, callId);
}

bool RawSipPeer::send(const QByteArray &datagram, int enginePort)
{
    // Datagrams always go to the engine on loopback. True only when every byte was written as one
    // datagram.
    return m_socket.writeDatagram(datagram, QHostAddress::LocalHost, quint16(enginePort))
        == datagram.size();
}

void RawSipPeer::readPending()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // Only responses are kept; requests the engine sends to this peer are read and dropped.
        if (datagram.data().startsWith("SIP/2.0 "))
            m_responses.append(datagram.data());
    }
}

int RawSipPeer::waitForResponse(const QByteArray &callId, int timeoutMs, int minimumStatus)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readPending();
        for (const QByteArray &response : std::as_const(m_responses)) {
            // The status code sits at bytes 8 to 10 of the status line: "SIP/2.0 180 Ringing"
            // gives 180. Each round rescans all stored responses, oldest first.
            const int status = response.mid(8, 3).toInt();
            if (status >= minimumStatus && headerValue(response, "Call-ID", "i") == callId)
                return status;
        }
        // The deadline is checked only after a full scan, so even a timeout of 0 still finds a
        // response that has already arrived.
        if (deadline.hasExpired())
            return 0;
        // Each wait lasts at most 100 ms and at least 1 ms, so the deadline is checked often and
        // datagrams that arrive are read on the next round.
        m_socket.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
}
