#pragma once

#include <string_view>

namespace Engine {

// The controlling program reads standard output as the engine's protocol,
// so only the protocol may reach it. At start the real standard output is
// set aside for the protocol and file descriptor 1 is pointed at standard
// error: whatever a library prints there lands among the logs instead.
class ConsoleOutput
{
public:
    ConsoleOutput();
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput &) = delete;
    ConsoleOutput &operator=(const ConsoleOutput &) = delete;

    void line(std::string_view text);
    void prompt();

private:
    void write(std::string_view bytes);

    int m_fd = -1;
    bool m_atPrompt = false;
};

} // namespace Engine
