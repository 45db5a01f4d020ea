#pragma once

#include <linphone/core.h>

#include <string>

namespace Engine {

// What the engine itself takes from the configuration file, beyond what
// liblinphone reads on its own.
struct EngineSettings
{
    int sipPort = 5060; // as configured; -1 means a random port
    bool inBandDtmf = false; // use_info=0 and use_rfc2833=0
    bool useNat = false;
    std::string natAddress;
    bool useStun = false;
    std::string stunServer;
    bool useIce = false;
};

// Brings a freshly loaded configuration into the form liblinphone 5.1
// needs before the core is created: keys it would otherwise ignore or
// override, the codec sections the controlling program writes without
// their codec names, and safe transport defaults.
void prepareConfig(LinphoneConfig *config);

EngineSettings readEngineSettings(const LinphoneConfig *config);

// Applies the settings liblinphone 5.1 no longer reads by itself.
void applyNatSettings(LinphoneCore *core, const EngineSettings &settings);

// The folder for the engine's own data (~/.local/share/linphone), created
// when missing. Ends with a slash.
std::string engineDataFolder();

} // namespace Engine
