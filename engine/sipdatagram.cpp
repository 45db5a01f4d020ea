/*
 * Decides whether a SIP datagram is passed on, treated as a keep-alive, or dropped with a reason.
 * checkSipDatagram checks in this order: size and NUL bytes, the start line, that every header
 * line is a field, a single From, To, Call-ID and CSeq, address lengths, Content-Length, and that
 * only blanks follow the body. The helpers work on string_views into the datagram, and only joined
 * header values are copied. An accepted datagram gets a value-initialised DatagramVerdict.
 */
#include "sipdatagram.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

namespace {

constexpr std::string_view crlf = "\r\n";
constexpr std::string_view version = "SIP/2.0";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool allBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isBlank);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isTokenChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c))
        || std::string_view("-.!%*_+`'~").find(c) != std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                   == std::tolower(static_cast<unsigned char>(y));
           });
}

// "SIP/2.0 200 OK" or "METHOD uri SIP/2.0", each part single-spaced, the
// method no longer than belle-sip's message scanner reads it (16).
bool isStartLine(std::string_view line)
{
    // A response is "SIP/2.0 " and then three digits followed by a space or nothing. The 4-byte
    // substr is "200" for "SIP/2.0 200" and "200 " for "SIP/2.0 200 OK".
    if (line.substr(0, version.size() + 1) == "SIP/2.0 ") {
        const std::string_view code = line.substr(version.size() + 1, 4);
        return code.size() >= 3
            && std::all_of(code.begin(), code.begin() + 3,
                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })
            && (code.size() == 3 || code[3] == ' ');
    }
    const std::size_t first = line.find(' ');
    // A request is method, space, URI, space, version. first > 16 rejects a longer method, and
    // second == first + 1 rejects an empty URI. The tail must be exactly "SIP/2.0", so a URI
    // holding a space fails.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (first == 0 || first > 16 || second == std::string_view::npos || second == first + 1)
        return false;
    const std::string_view method = line.substr(0, first);
    return std::all_of(method.begin(), method.end(), isTokenChar)
        && line.substr(second + 1) == version;
}

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (equalsIgnoringCase(text.substr(i, part.size()), part))
            return true;
    }
    return false;
}

// The longest address in a header value: of its comma-separated elements,
// those in angle brackets or with a SIP URI, display name and parameters
// included.
std::size_t longestAddress(std::string_view value)
{
    std::size_t longest = 0;
    std::size_t elementStart = 0;
    bool quoted = false;
    bool bracketed = false;
    bool address = false;
    // Runs at each comma outside quotes and brackets, and once at the end. An element counts if it
    // had a bracket or holds sip: or sips: in any case.
    const auto endElement = [&](std::size_t end) {
        const std::string_view element = trimmed(value.substr(elementStart, end - elementStart));
        if (address || containsIgnoringCase(element, "sip:")
            || containsIgnoringCase(element, "sips:"))
            longest = std::max(longest, element.size());
        elementStart = end + 1;
        address = false;
    };
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            // The escaped character is skipped, so \" inside a display name does not end the
            // quote.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (bracketed) {
            // A comma inside <...> does not split elements. Example: for "\"A, B\" <sip:a@x>,
            // sip:b@y" the elements have 16 and 7 bytes, so 16 is returned.
            bracketed = c != '>';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '<') {
            bracketed = address = true;
        } else if (c == ',') {
            endElement(i);
        }
    }
    endElement(value.size());
    return longest;
}

struct Header
{
    std::string_view name;
    std::string value; // continuation lines joined
};

// The header fields of a header part (start line removed); nothing when a
// line is no header field.
std::optional<std::vector<Header>> headerFields(std::string_view part)
{
    std::vector<Header> fields;
    while (!part.empty()) {
        std::size_t end = part.find(crlf);
        if (end == std::string_view::npos)
            end = part.size();
        const std::string_view line = part.substr(0, end);
        // min keeps remove_prefix in range on a last line that has no CRLF after it.
        part.remove_prefix(std::min(part.size(), end + crlf.size()));
        if (line.empty())
            continue;
        // A line starting with a space or tab continues the previous field's value. Such a line
        // before any field makes the whole part invalid.
        if (line.front() == ' ' || line.front() == '\t') {
            if (fields.empty())
                return std::nullopt;
            fields.back().value.append(" ").append(trimmed(line));
            continue;
        }
        const std::size_t colon = line.find(':');
        // A line without a colon, or with an empty name, is no header field.
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)).empty())
            return std::nullopt;
        fields.push_back({trimmed(line.substr(0, colon)), std::string(line.substr(colon + 1))});
    }
    return fields;
}

DatagramVerdict drop(std::string_view reason)
{
    return {false, false, reason};
}

} // namespace

DatagramVerdict checkSipDatagram(std::string_view datagram)
{
    // Blank-only datagrams, the empty one included, are checked first, so they are never dropped.
    if (allBlank(datagram))
        return {false, true, "keep-alive"};
    if (datagram.size() > maxSipDatagram)
        return drop("larger than 12 KiB");
    if (datagram.find('\0') != std::string_view::npos)
        return drop("holds NUL bytes");

    // Line ends before the start line are allowed and skipped.
    while (datagram.substr(0, crlf.size()) == crlf)
        datagram.remove_prefix(crlf.size());
    const std::size_t headEnd = datagram.find("\r\n\r\n");
    if (headEnd == std::string_view::npos)
        return drop("no end of the header part");
    // headEnd was found, so a CRLF exists and lineEnd is at most headEnd.
    const std::size_t lineEnd = datagram.find(crlf);
    const std::string_view startLine = datagram.substr(0, lineEnd);
    if (!isStartLine(startLine))
        return drop("no SIP start line");
    if (startLine.size() > maxSipAddress + 32)
        return drop("an address longer than 512 bytes");
    // The part runs from after the start line through the CRLF that ends the last field. With no
    // fields, lineEnd equals headEnd and the part is empty.
    const auto fields = headerFields(datagram.substr(lineEnd + crlf.size(), headEnd - lineEnd));
    if (!fields)
        return drop("a line in the header part is no header field");

    std::optional<std::string_view> contentLength;
    // The fields that say who calls whom in which call, each only once: a
    // second From could show one caller while the call is with another.
    static constexpr std::string_view single[][2]
        = {{"From", "f"}, {"To", "t"}, {"Call-ID", "i"}, {"CSeq", ""}};
    int counts[std::size(single)] = {};
    for (const Header &field : *fields) {
        for (std::size_t i = 0; i < std::size(single); ++i) {
            // Full and compact names count together, so a From plus an f is a second From. CSeq's
            // empty alternative matches no field, because headerFields refuses empty names.
            if ((equalsIgnoringCase(field.name, single[i][0])
                 || equalsIgnoringCase(field.name, single[i][1]))
                && ++counts[i] > 1)
                return drop("a second From, To, Call-ID or CSeq");
        }
        // Every field's value is measured, so an overlong bracketed or sip: element in any field
        // drops the datagram.
        if (longestAddress(field.value) > maxSipAddress)
            return drop("an address longer than 512 bytes");
        if (equalsIgnoringCase(field.name, "Content-Length")
            || equalsIgnoringCase(field.name, "l")) {
            if (contentLength)
                return drop("more than one Content-Length");
            contentLength = trimmed(field.value);
        }
    }

    const std::string_view rest = datagram.substr(headEnd + 4);
    std::size_t bodySize = 0;
    if (contentLength) {
        // At most six digits keep the value below 1000000, and since only digits remain, stoul
        // cannot throw.
        if (contentLength->empty() || contentLength->size() > 6
            || !std::all_of(contentLength->begin(), contentLength->end(),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return drop("a Content-Length that is no size");
        bodySize = std::stoul(std::string(*contentLength));
        if (bodySize > rest.size())
            return drop("a body shorter than its Content-Length");
    }
    // Example: with Content-Length 5 and "hello\r\n" after the blank line, the body is "hello" and
    // the CRLF left over is blank, so the datagram passes. "hello!" would be bytes after the body.
    const std::string_view body = rest.substr(0, bodySize);
    // Without Content-Length, bodySize stays 0, so anything but blanks after the header part is
    // refused.
    if (!allBlank(rest.substr(bodySize)))
        return drop(contentLength ? "bytes after the body" : "a body without Content-Length");
    // A body holding "SIP/2.0" or "HTTP/1." anywhere is refused, whatever its Content-Length.
    if (body.find(version) != std::string_view::npos
        || body.find("HTTP/1.") != std::string_view::npos)
        return drop("a body that holds the start of a further message");
    return {};
}

} // namespace Engine
