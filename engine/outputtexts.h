#pragma once

#include <string>
#include <string_view>

// The lines the engine prints on standard output. The controlling program
// recognises them by substrings, so each text lives here once and nothing
// that comes from the network may smuggle one of them in.
namespace Engine::OutputTexts {

inline constexpr std::string_view prompt = "linphonec> ";
inline constexpr std::string_view ready = "Ready";
inline constexpr std::string_view connected = "Connected.";
inline constexpr std::string_view callTerminated = "Call terminated";
inline constexpr std::string_view callEnded = "Call ended";
inline constexpr std::string_view terminating = "Terminating...";

std::string registrationSuccessful(std::string_view proxy);
std::string registrationFailed(std::string_view proxy, std::string_view reason);
std::string unregistrationDone(std::string_view proxy);
std::string incomingCall(std::string_view displayName, std::string_view address);
std::string receivingTone(char digit, std::string_view address);
std::string portError(int port);
std::string error(std::string_view reason);
std::string info(std::string_view text);

// A display name as it may be shown: printable characters only, without
// quotes and angle brackets, and empty when it holds a word the controlling
// program would take for an engine message.
std::string safeDisplayName(std::string_view displayName);

// A caller's address as the engine prints it, built from its parts:
// "sip:user@host:port" and nothing else (see the definition for why).
std::string callerAddress(std::string_view scheme, std::string_view user, std::string_view host,
                          int port);

// An address with control characters removed (belle-sip already refuses
// most, this keeps a line a line whatever comes in).
std::string printableText(std::string_view text);

} // namespace Engine::OutputTexts
