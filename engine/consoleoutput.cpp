#include "consoleoutput.h"

#include "outputtexts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace Engine {

ConsoleOutput::ConsoleOutput()
{
    // A reader that goes away must not kill the engine halfway through a call.
    std::signal(SIGPIPE, SIG_IGN);
    std::fflush(stdout);
    m_fd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

ConsoleOutput::~ConsoleOutput()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ConsoleOutput::line(std::string_view text)
{
    std::string bytes;
    // An asynchronous message after a prompt starts a line of its own.
    if (m_atPrompt)
        bytes.push_back('\n');
    bytes.append(text);
    bytes.push_back('\n');
    write(bytes);
    m_atPrompt = false;
}

void ConsoleOutput::prompt()
{
    write(OutputTexts::prompt);
    m_atPrompt = true;
}

void ConsoleOutput::write(std::string_view bytes)
{
    while (!bytes.empty() && m_fd >= 0) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // nobody reads any more; the engine goes on regardless
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace Engine
