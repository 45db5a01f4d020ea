// bin/linphonec: the console SIP engine that Tivok drives through its
// standard input and output.

#include "commandparser.h"
#include "consoleoutput.h"
#include "engineoptions.h"
#include "linereader.h"
#include "outputtexts.h"
#include "sipengine.h"

#include <linphone/core.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// liblinphone's levels from -d: 0 quiet, 1 fatal ... 5 debug, 6 and more all.
unsigned int logMask(int level)
{
    constexpr unsigned int byLevel[] = {
        0,
        LinphoneLogLevelFatal,
        LinphoneLogLevelFatal | LinphoneLogLevelError,
        LinphoneLogLevelFatal | LinphoneLogLevelError | LinphoneLogLevelWarning,
        LinphoneLogLevelFatal | LinphoneLogLevelError | LinphoneLogLevelWarning
            | LinphoneLogLevelMessage,
        LinphoneLogLevelFatal | LinphoneLogLevelError | LinphoneLogLevelWarning
            | LinphoneLogLevelMessage | LinphoneLogLevelDebug,
        LinphoneLogLevelFatal | LinphoneLogLevelError | LinphoneLogLevelWarning
            | LinphoneLogLevelMessage | LinphoneLogLevelDebug | LinphoneLogLevelTrace,
    };
    return byLevel[level < 0 ? 0 : (level > 6 ? 6 : level)];
}

// liblinphone does its work in iterate(); between two calls the engine
// sleeps on its input and on the SIP socket, so a command or a SIP message
// is handled at once. The pace only serves liblinphone's timers: slow when
// idle, to keep the CPU quiet, fast while a call changes state. Without
// the SIP socket to wait on, the idle pace is shorter.
constexpr int idleIntervalMs = 50;
constexpr int idleIntervalBlindMs = 20;
constexpr int busyIntervalMs = 2;
// After "quit" the core gets at most this long to send its BYEs and
// un-REGISTERs.
constexpr auto shutdownGrace = std::chrono::milliseconds(3000);

} // namespace

int main(int argc, char **argv)
{
    using namespace Engine;

    const EngineOptions options
        = parseEngineOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || !options.error.empty()) {
        if (!options.error.empty())
            std::fprintf(stderr, "linphonec: %s\n", options.error.c_str());
        std::fputs(engineUsage(), stderr);
        return options.help ? 0 : 2;
    }

    // From here on file descriptor 1 is standard error; the protocol has
    // its own descriptor inside ConsoleOutput.
    ConsoleOutput output;
    linphone_logging_service_set_log_level_mask(linphone_logging_service_get(),
                                                logMask(options.debugLevel));

    SipEngine engine(options, output);
    if (!engine.start())
        return 1;

    std::vector<pollfd> waits;
    LineReader reader;
    bool inputOpen = true;
    while (!engine.quitRequested()) {
        // A closed input is left out (poll skips negative descriptors). The
        // SIP sockets are taken anew each time: the core may reopen them.
        waits.assign({{inputOpen ? STDIN_FILENO : -1, POLLIN, 0}});
        for (const int socket : engine.sipSockets())
            waits.push_back({socket, POLLIN, 0});
        const int idleInterval = waits.size() > 1 ? idleIntervalMs : idleIntervalBlindMs;
        const int interval = engine.busy() ? busyIntervalMs : idleInterval;
        const int ready = ::poll(waits.data(), waits.size(), interval);
        const pollfd &input = waits[0];
        if (ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[4096];
            const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (count > 0) {
                reader.append(std::string_view(buffer, static_cast<std::size_t>(count)));
            } else if (count == 0 || errno != EINTR) {
                // The end of input means nobody can ever send "quit".
                reader.finish();
                inputOpen = false;
            }
        }
        while (auto line = reader.takeLine()) {
            const Command command
                = line->overlong ? invalidCommand("line too long") : parseCommand(line->text);
            engine.execute(command);
            if (engine.quitRequested())
                break;
        }
        if (!inputOpen && !engine.quitRequested())
            engine.execute(parseCommand("quit"));
        engine.iterate();
    }

    engine.shutdown();
    const auto deadline = std::chrono::steady_clock::now() + shutdownGrace;
    while (!engine.stopped() && std::chrono::steady_clock::now() < deadline) {
        engine.iterate();
        ::usleep(busyIntervalMs * 1000);
    }
    return 0;
}
