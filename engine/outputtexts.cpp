#include "outputtexts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Engine::OutputTexts {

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

    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Everything the controlling program reacts to, in lower case.
    static constexpr std::array triggers = {
        std::string_view("ready"),      std::string_view("connected"),
        std::string_view("call "),      std::string_view("registration"),
        std::string_view("contacting"), std::string_view("could not start"),
        std::string_view("terminat"),   std::string_view("sip:"),
        std::string_view("@"),          std::string_view("call answered"),
        std::string_view("call ended"), std::string_view("linphonec>"),
    };
    for (const std::string_view trigger : triggers) {
        if (lower.find(trigger) != std::string::npos)
            return {};
    }
    return name;
}

} // namespace Engine::OutputTexts
