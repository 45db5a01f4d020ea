#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace Engine {

// Stands in front of liblinphone's SIP sockets: every datagram waiting on
// them is looked at (without being read) before the core gets to read it,
// and one that would crash the core or leave its sender unanswered is taken
// off the socket and logged instead (see checkSipDatagram()).
//
// This relies on two things liblinphone 5.1 does: it reads its sockets only
// inside linphone_core_iterate(), and there it reads at most one datagram
// per socket (belle-sip's main loop polls once and its UDP listening point
// receives one datagram per wake-up). So when screen() runs before every
// iterate, the datagram the core reads next is always one that was checked.
// A test sends a broken datagram and a good one back to back to keep this
// honest. The few passes of the stack while the core is being shut down
// are not screened.
class DatagramGate
{
public:
    // The UDP sockets of the process bound to this port, found now.
    void watch(int port);
    const std::vector<int> &sockets() const { return m_sockets; }
    // Drops every faulty datagram at the head of each socket's queue.
    void screen();

private:
    bool stillWatched(int socket) const;
    void screenSocket(int socket);
    void report(const std::string &sender, std::string_view reason);

    int m_port = 0;
    std::vector<int> m_sockets;
    std::vector<char> m_buffer = std::vector<char>(64 * 1024); // beyond any datagram that passes
    std::chrono::steady_clock::time_point m_lastReport {};
    int m_unreported = 0;
};

} // namespace Engine
