#pragma once

#include <linphone/core.h>

#include <string>
#include <vector>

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

// Keys the engine sets for one run only. liblinphone writes its whole
// configuration back into the file, so these are put back as they were
// before that happens: a public address must not outlive the setting that
// asked for it.
class TransientKeys
{
public:
    void set(LinphoneConfig *config, const char *section, const char *key,
             const std::string &value);
    void restore(LinphoneConfig *config) const;
    bool empty() const { return m_originals.empty(); }

private:
    struct Original
    {
        std::string section;
        std::string key;
        bool present = false;
        std::string value;
    };
    std::vector<Original> m_originals;
};

// Brings a freshly loaded configuration into the form liblinphone 5.1
// needs before the core is created: keys it would otherwise ignore or
// override, the codec sections the controlling program writes without
// their codec names, and safe transport defaults.
void prepareConfig(LinphoneConfig *config);

EngineSettings readEngineSettings(const LinphoneConfig *config);

// use_nat with nat_address: liblinphone 5.1 no longer reads either key.
// The public address becomes the host of the engine's own SIP identity
// (From of its calls); when the address belongs to this machine, media is
// also bound to it and the SDP announces it. Set for this run only.
void applyPublicAddress(LinphoneConfig *config, const EngineSettings &settings,
                        TransientKeys &keys);

// A random TCP or TLS port (-1) becomes "not bound" for this run: the
// engine still opens TCP and TLS connections where an account asks for
// them, but listens on no stream port. Nothing calls the engine there (no
// one can know a random port), and the screen that keeps hostile
// datagrams from liblinphone cannot see into a stream.
void closeStreamListeners(LinphoneConfig *config, TransientKeys &keys);

// True when a socket can be bound to the address on this machine.
bool isLocalAddress(const std::string &address);

// use_stun with stun_server, as a NAT policy (5.1 no longer reads them).
void applyNatSettings(LinphoneCore *core, const EngineSettings &settings);

// The folder for the engine's own data (~/.local/share/linphone), created
// when missing. Ends with a slash.
std::string engineDataFolder();

} // namespace Engine
