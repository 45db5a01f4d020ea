#include "datagramgate.h"

#include "sipdatagram.h"
#include "sipsockets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Engine {

namespace {

// A flood of broken datagrams must not flood the log as well.
constexpr auto reportInterval = std::chrono::seconds(1);
// Datagrams dropped in one pass at most, so that a flood cannot keep the
// engine from its other work either.
constexpr int maxDropsPerPass = 256;

int localPort(int socket)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return 0;
}

std::string senderText(const sockaddr_storage &address)
{
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        port = ntohs(v6.sin6_port);
    }
    return std::string(host) + ":" + std::to_string(port);
}

} // namespace

void DatagramGate::watch(int port)
{
    m_port = port;
    m_sockets = udpSocketsOnPort(port);
}

bool DatagramGate::stillWatched(int socket) const
{
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM
        && localPort(socket) == m_port;
}

void DatagramGate::screen()
{
    // belle-sip opens its socket anew after a receive error; a descriptor
    // number may then belong to some other socket (media), which must
    // never be screened as SIP.
    for (const int socket : m_sockets) {
        if (!stillWatched(socket)) {
            watch(m_port);
            break;
        }
    }
    for (const int socket : m_sockets)
        screenSocket(socket);
}

void DatagramGate::screenSocket(int socket)
{
    for (int dropped = 0; dropped < maxDropsPerPass; ++dropped) {
        sockaddr_storage sender {};
        socklen_t senderLength = sizeof sender;
        // MSG_TRUNC: the datagram's real size, even beyond the buffer.
        const ssize_t size = ::recvfrom(socket, m_buffer.data(), m_buffer.size(),
                                        MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC,
                                        reinterpret_cast<sockaddr *>(&sender), &senderLength);
        if (size < 0)
            return; // nothing waiting, or an error the core will see itself
        // A datagram larger than the buffer is seen in part, which is
        // still larger than any datagram that passes.
        const auto seen = std::min(static_cast<std::size_t>(size), m_buffer.size());
        const DatagramVerdict verdict = checkSipDatagram(std::string_view(m_buffer.data(), seen));
        if (verdict.pass)
            return;
        // A zero-length read takes the datagram off the queue.
        char none = 0;
        ::recv(socket, &none, 0, MSG_DONTWAIT);
        if (!verdict.quiet)
            report(senderText(sender), verdict.reason);
    }
}

void DatagramGate::report(const std::string &sender, std::string_view reason)
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastReport < reportInterval) {
        ++m_unreported;
        return;
    }
    m_lastReport = now;
    std::fprintf(stderr, "linphonec: dropped a SIP datagram from %s: %.*s", sender.c_str(),
                 static_cast<int>(reason.size()), reason.data());
    if (m_unreported > 0)
        std::fprintf(stderr, " (and %d more since the last report)", m_unreported);
    std::fputc('\n', stderr);
    m_unreported = 0;
}

} // namespace Engine
