#include "outputtexts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Engine::OutputTexts {

namespace {

// Where the first word the controlling program reacts to (or might take
// for one) starts in text, ignoring case; npos when there is none.
std::size_t engineWordIn(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array words = {
        std::string_view("ready"),      std::string_view("connected"),
        std::string_view("call "),      std::string_view("registration"),
        std::string_view("contacting"), std::string_view("could not start"),
        std::string_view("terminat"),   std::string_view("sip:"),
        std::string_view("@"),          std::string_view("call answered"),
        std::string_view("call ended"), std::string_view("linphonec>"),
    };
    std::size_t first = std::string::npos;
    for (const std::string_view word : words)
        first = std::min(first, lower.find(word));
    return first;
}

} // namespace

std::string registrationSuccessful(std::string_view proxy)
{
    return "Registration on " + printableText(proxy) + " successful.";
}

std::string registrationFailed(std::string_view proxy, std::string_view reason)
{
    return "Registration on " + printableText(proxy) + " failed: " + printableText(reason);
}

std::string unregistrationDone(std::string_view proxy)
{
    return "Unregistration on " + printableText(proxy) + " done.";
}

std::string incomingCall(std::string_view displayName, std::string_view address)
{
    const std::string name = safeDisplayName(displayName);
    std::string line;
    if (!name.empty())
        line = "\"" + name + "\" ";
    return line + "<" + printableText(address) + "> is contacting you";
}

std::string receivingTone(char digit, std::string_view address)
{
    return std::string("Receiving tone ") + digit + " from " + printableText(address);
}

std::string portError(int port)
{
    return "Could not start UDP transport on port " + std::to_string(port)
        + ", maybe this port is already used.";
}

std::string error(std::string_view reason)
{
    return "Error: " + printableText(reason);
}

std::string info(std::string_view text)
{
    return printableText(text);
}

std::string printableText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            result.push_back(c);
    }
    return result;
}

std::string safeDisplayName(std::string_view displayName)
{
    std::string name;
    for (const char c : printableText(displayName)) {
        if (c != '"' && c != '<' && c != '>' && c != '\\')
            name.push_back(c);
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    return engineWordIn(name) == std::string::npos ? name : std::string();
}

std::string callerAddress(std::string_view scheme, std::string_view user, std::string_view host,
                          int port)
{
    // The program cuts a door's number out of this text up to the first
    // "@" and its address up to the first ">", and reacts to its words
    // wherever they stand in the line. So, of what the caller sent:
    //
    // The user part keeps letters, digits and the marks a SIP user part may
    // hold as they are; everything else is percent-encoded as in any URI:
    // no "@", ">", blank or line break gets through. A word the program
    // reacts to gets its first letter encoded ("%52eady"), which is the
    // same URI to any SIP parser.
    //
    // A user part longer than a door number can sensibly be is cut and
    // ends in "...": a peer-to-peer door is known by its address, which must
    // stay in the line, and a cut number ending in "..." never equals a
    // configured one, so no door is taken for another.
    //
    // The host is printed only when it is a plain host name or IP address,
    // else "invalid". A host name holding a word the program reacts to is
    // printed in lower case: host names ignore case, and each such word
    // starts with a capital. Everything else comes out as it came in, so
    // configured door addresses match as they always did.
    //
    // URI parameters and headers are left out: they are no part of a
    // door's number or address.
    static constexpr std::size_t maxUser = 64;
    static constexpr std::string_view userMarks = "-_.!~*'()&=+$,;?/";
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto encode = [](unsigned char c) { return std::string {'%', hex[c >> 4], hex[c & 15]}; };

    std::string userText;
    for (const char c : user) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || userMarks.find(c) != std::string_view::npos)
            userText.push_back(c);
        else
            userText += encode(byte);
    }
    if (userText.size() > maxUser) {
        std::size_t cut = maxUser;
        // Never in the middle of a "%XX".
        if (const std::size_t percent = userText.rfind('%', cut - 1);
            percent != std::string::npos && percent + 3 > cut)
            cut = percent;
        userText = userText.substr(0, cut) + "...";
    }
    for (std::size_t word = engineWordIn(userText); word != std::string::npos;
         word = engineWordIn(userText))
        userText.replace(word, 1, encode(static_cast<unsigned char>(userText[word])));

    std::string hostText(host);
    if (hostText.size() > 2 && hostText.front() == '[' && hostText.back() == ']')
        hostText = hostText.substr(1, hostText.size() - 2);
    const bool ipv6 = hostText.find(':') != std::string::npos;
    const bool plain = !hostText.empty() && hostText.size() <= 253
        && std::all_of(hostText.begin(), hostText.end(), [ipv6](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return ipv6 ? std::isxdigit(byte) || c == ':' || c == '.'
                           : std::isalnum(byte) || c == '-' || c == '.' || c == '_';
           });
    if (!plain)
        hostText = "invalid";
    else if (ipv6)
        hostText = "[" + hostText + "]";
    else if (engineWordIn(hostText) != std::string::npos)
        std::transform(hostText.begin(), hostText.end(), hostText.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    std::string text = scheme == "sips" ? "sips:" : "sip:";
    if (!userText.empty())
        text += userText + "@";
    text += hostText;
    if (port > 0)
        text += ":" + std::to_string(port);
    return text;
}

} // namespace Engine::OutputTexts
