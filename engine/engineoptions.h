#pragma once

#include <string>
#include <vector>

namespace Engine {

// The engine's command line: -d LEVEL -c FILE [-V] [-a].
struct EngineOptions
{
    int debugLevel = 0; // 0 silent ... 6 everything, on standard error
    std::string configFile;
    bool video = false; // -V
    bool autoAnswer = false; // -a
    bool help = false;
    std::string error; // empty when the command line was understood
};

EngineOptions parseEngineOptions(const std::vector<std::string> &arguments);
const char *engineUsage();

} // namespace Engine
