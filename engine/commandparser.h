#pragma once

#include <string>
#include <string_view>

namespace Engine {

// One console command, already checked for its shape. The engine acts on
// the kind; the texts are only meaningful for the kinds that carry them.
struct Command
{
    enum class Kind {
        Empty,
        Register,
        Unregister,
        Call,
        Answer,
        Terminate,
        Dtmf,
        WebcamUse,
        WebcamList,
        PreviewWindow,
        Help,
        Quit,
        Invalid,
    };

    Kind kind = Kind::Empty;
    std::string identity; // register: sip:user@host[:port]
    std::string proxy; // register: host[:port] or sip:host[:port]
    std::string password; // register
    std::string address; // call: user@host or a sip: address
    bool audioOnly = false; // call --audio-only
    std::string digits; // dtmf
    int webcamIndex = -1; // webcam use N
    bool previewVisible = false; // pwindow show|hide
    std::string error; // invalid: why the line was refused
};

// Turns one input line (without its line end) into a command. Never throws;
// anything that is not a well-formed command comes back as Kind::Invalid
// with a short reason.
Command parseCommand(std::string_view line);

// A refused line, for input that never reached the parser (overlong lines).
Command invalidCommand(std::string reason);

// True for a non-empty text made only of DTMF symbols 0-9 * # A-D.
bool isDtmfSequence(std::string_view text);

} // namespace Engine
