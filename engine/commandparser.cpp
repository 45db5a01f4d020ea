/*
 * Turns one console line into a Command. A line made only of DTMF symbols becomes digits.
 * Otherwise the first word is the verb: bare verbs come from a small table and are refused when
 * anything follows them, and register, call, webcam and pwindow pass the remainder to their own
 * parser. Every refusal goes through invalidCommand, so bad input yields Kind::Invalid with a
 * reason rather than an exception.
 */
#include "commandparser.h"

#include <charconv>
#include <vector>

namespace Engine {

// Only kind and error are set; every other field keeps its Command default, such as webcamIndex
// -1.
Command invalidCommand(std::string reason)
{
    Command command;
    command.kind = Command::Kind::Invalid;
    command.error = std::move(reason);
    return command;
}

namespace {

Command invalid(std::string reason)
{
    return invalidCommand(std::move(reason));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits off the first blank-separated word; `rest` keeps what follows the
// single separator after it, untouched (a password may hold blanks).
std::string_view takeWord(std::string_view &text)
{
    // Leading blanks are skipped first, so a run of blanks still separates words: for "  ab  cd"
    // the word is "ab" and text becomes " cd".
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    if (!text.empty())
        text.remove_prefix(1);
    return word;
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> result;
    // takeWord returns an empty word only once text holds nothing but blanks, so the loop collects
    // every word and stops at the end.
    for (std::string_view word = takeWord(text); !word.empty(); word = takeWord(text))
        result.push_back(word);
    return result;
}

bool hasControlCharacters(std::string_view text)
{
    for (const char c : text) {
        // The cast keeps bytes 0x80 and above, as in UTF-8 text, from counting; only codes below
        // 0x20 and DEL do.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

Command simple(Command::Kind kind)
{
    Command command;
    command.kind = kind;
    return command;
}

Command parseRegister(std::string_view rest)
{
    const std::string_view identity = takeWord(rest);
    const std::string_view proxy = takeWord(rest);
    if (identity.empty() || proxy.empty())
        return invalid("usage: register <sip identity> <sip proxy> [password]");
    // The identity must start with "sip:" and contain an @, so "sip:user@host" passes while
    // "user@host" is refused.
    if (identity.substr(0, 4) != "sip:" || identity.find('@') == std::string_view::npos)
        return invalid("bad sip identity");
    // The password is the rest of the line; only the line end is dropped.
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    // The password keeps every byte after the proxy's separator, including further blanks and
    // trailing spaces, so a tab inside it is refused here.
    if (hasControlCharacters(identity) || hasControlCharacters(proxy) || hasControlCharacters(rest))
        return invalid("control characters in register");
    Command command = simple(Command::Kind::Register);
    command.identity = identity;
    command.proxy = proxy;
    command.password = rest;
    return command;
}

Command parseCall(std::string_view rest)
{
    const std::vector<std::string_view> parts = words(rest);
    if (parts.empty())
        return invalid("usage: call <sip address> [--audio-only]");
    Command command = simple(Command::Kind::Call);
    // Every word after the address must be --audio-only; a repeat is accepted, and any other word
    // refuses the whole line.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "--audio-only")
            command.audioOnly = true;
        else
            return invalid("unknown call option");
    }
    if (hasControlCharacters(parts[0]))
        return invalid("bad sip address");
    command.address = parts[0];
    return command;
}

Command parseWebcam(std::string_view rest)
{
    const std::vector<std::string_view> parts = words(rest);
    if (parts.size() == 1 && parts[0] == "list")
        return simple(Command::Kind::WebcamList);
    if (parts.size() != 2 || parts[0] != "use")
        return invalid("usage: webcam use <index> | webcam list");
    int index = -1;
    // from_chars accepts a leading minus, so "use -1" parses and is refused by index < 0. "use 2x"
    // stops early and fails the end check, and a number beyond int range fails with an error.
    const auto [end, error]
        = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), index);
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || index < 0)
        return invalid("bad webcam index");
    Command command = simple(Command::Kind::WebcamUse);
    command.webcamIndex = index;
    return command;
}

Command parsePreviewWindow(std::string_view rest)
{
    const std::vector<std::string_view> parts = words(rest);
    if (parts.size() != 1 || (parts[0] != "show" && parts[0] != "hide"))
        return invalid("usage: pwindow show|hide");
    Command command = simple(Command::Kind::PreviewWindow);
    command.previewVisible = parts[0] == "show";
    return command;
}

} // namespace

bool isDtmfSequence(std::string_view text)
{
    // Letters must be uppercase: "1a" is not a sequence and goes on to the verb parser.
    if (text.empty())
        return false;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = c >= 'A' && c <= 'D';
        if (!digit && !letter && c != '*' && c != '#')
            return false;
    }
    return true;
}

Command parseCommand(std::string_view line)
{
    const std::string_view text = trimmed(line);
    if (text.empty())
        return simple(Command::Kind::Empty);
    // Checked before any verb, so a line such as "123#" or "A" is always DTMF, with its
    // surrounding blanks already trimmed.
    if (isDtmfSequence(text)) {
        Command command = simple(Command::Kind::Dtmf);
        command.digits = text;
        return command;
    }

    // The verb comes from the untrimmed line; takeWord skips its leading blanks, and rest keeps
    // trailing ones for the password.
    std::string_view rest = line;
    const std::string_view verb = takeWord(rest);
    // Trailing blanks do not count as arguments, so "quit " is still a bare quit.
    const bool alone = trimmed(rest).empty();

    struct SimpleVerb
    {
        std::string_view name;
        Command::Kind kind;
    };
    static constexpr SimpleVerb simpleVerbs[] = {
        {"unregister", Command::Kind::Unregister},
        {"answer", Command::Kind::Answer},
        {"terminate", Command::Kind::Terminate},
        {"quit", Command::Kind::Quit},
        {"help", Command::Kind::Help},
    };
    for (const SimpleVerb &entry : simpleVerbs) {
        if (verb == entry.name)
            return alone ? simple(entry.kind) : invalid("unexpected arguments");
    }
    if (verb == "register")
        return parseRegister(rest);
    if (verb == "call")
        return parseCall(rest);
    if (verb == "webcam")
        return parseWebcam(rest);
    if (verb == "pwindow")
        return parsePreviewWindow(rest);
    return invalid("unknown command");
}

} // namespace Engine
