/*
 * Turns the engine's argument list into an EngineOptions value and supplies the usage text that
 * goes with it. Arguments are walked left to right, and -d and -c take the argument after them as
 * their value. A later -d or -c overrides an earlier one. The first problem stops the walk with a
 * message in error, and fields set before it stay as they were.
 */
#include "engineoptions.h"

#include <charconv>

namespace Engine {

EngineOptions parseEngineOptions(const std::vector<std::string> &arguments)
{
    EngineOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // This is checked before an option that needs a value advances i, so arguments[++i] never
        // reads past the end.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "-d") {
            if (!hasValue) {
                options.error = "-d needs a level";
                return options;
            }
            const std::string &value = arguments[++i];
            int level = 0;
            // from_chars must consume the whole value. "3x" stops at 'x' and is refused. "-1"
            // parses but is refused as negative. A number too large for int gives a non-zero
            // error.
            const auto [end, error]
                = std::from_chars(value.data(), value.data() + value.size(), level);
            if (error != std::errc() || end != value.data() + value.size() || level < 0) {
                options.error = "bad debug level";
                return options;
            }
            options.debugLevel = level;
        } else if (argument == "-c") {
            if (!hasValue) {
                options.error = "-c needs a file";
                return options;
            }
            options.configFile = arguments[++i];
        } else if (argument == "-V") {
            options.video = true;
        } else if (argument == "-a") {
            options.autoAnswer = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else {
            options.error = "unknown option " + argument;
            return options;
        }
    }
    return options;
}

const char *engineUsage()
{
    return "usage: linphonec [-d level] [-c config-file] [-V] [-a]\n"
           "  -d level   liblinphone log level 0..6, written to standard error\n"
           "  -c file    configuration file (linphonerc)\n"
           "  -V         enable video\n"
           "  -a         answer incoming calls automatically\n";
}

} // namespace Engine
