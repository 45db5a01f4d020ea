#pragma once

#include <cstddef>
#include <string_view>

namespace Engine {

// What becomes of one UDP datagram that arrived on the SIP port.
struct DatagramVerdict
{
    bool pass = true;
    bool quiet = false; // a keep-alive: dropped without a word
    std::string_view reason; // why it is dropped
};

// The largest datagram handed on. SIP over UDP stays far below it (RFC 3261
// asks for TCP above 1300 bytes); belle-sip parses long texts slowly, and
// this bounds how long one datagram can hold up the engine.
inline constexpr std::size_t maxSipDatagram = 12 * 1024;

// The longest SIP address handed on: a Request-URI, or an address in a
// header with its display name and parameters. liblinphone 5.1 writes a
// received address out and parses it again, and belle-sip cuts what it
// writes at about 1 KiB. A display name then loses its closing quote, the
// parse fails and liblinphone crashes building the call on the address it
// could not parse; a long user part makes it cut the host or port instead,
// and the caller would be shown as "sip:101@192.168.1.1" when the door is
// 192.168.1.10. belle-sip also needs seconds for a URI of some kilobytes.
inline constexpr std::size_t maxSipAddress = 512;

// Decides whether a datagram may reach liblinphone's SIP stack.
//
// belle-sip 5.1 reads each UDP sender like a TCP stream: bytes a datagram
// leaves over (a body shorter than its Content-Length, a header part without
// its end, NUL bytes that hide its end, a second message begun behind the
// first) wait for more, and every later datagram of that address and port
// is appended to them, so the sender goes unanswered until the channel
// times out. Only a datagram holding exactly one whole message leaves the
// channel as it found it, so only such datagrams pass: a start line, a header
// part that ends in an empty line, a Content-Length matching the body and no
// text in the body that belle-sip could take for the start of a further
// message (it looks for one there when it fails to parse the headers). And
// no address longer than liblinphone can take.
DatagramVerdict checkSipDatagram(std::string_view datagram);

} // namespace Engine
