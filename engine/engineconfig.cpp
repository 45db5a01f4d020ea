/*
 * Adjusts a loaded configuration around core creation. prepareConfig names bare codec sections and
 * fills transport defaults, and readEngineSettings pulls the engine's own keys. applyPublicAddress
 * and closeStreamListeners change keys for one run through TransientKeys, whose restore puts them
 * back in reverse order. applyNatSettings turns the STUN keys into a policy on the created core,
 * and engineDataFolder picks and creates the data folder.
 */
#include "engineconfig.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

struct CodecName
{
    const char *mime;
    int rate;
    int channels;
};

// The engine's numbering of its codecs, as it writes them into the file.
// The controlling program switches codecs on and off by these numbers only,
// so a section holding just an "enabled" key gets its codec named here.
constexpr CodecName audioCodecs[] = {
    {"opus", 48000, 2},  {"speex", 16000, 1},  {"speex", 8000, 1},   {"PCMU", 8000, 1},
    {"PCMA", 8000, 1},   {"GSM", 8000, 1},     {"G722", 8000, 1},    {"G729", 8000, 1},
    {"speex", 32000, 1}, {"G726-16", 8000, 1}, {"G726-24", 8000, 1},
};
constexpr CodecName videoCodecs[] = {
    {"VP8", 90000, 0},
    {"H264", 90000, 0},
};

// Section i is named after codecs[i]. A section that already has a mime is left alone, so only
// sections written with just "enabled" get filled. Channels are written only when positive, which
// leaves them out for video.
template<std::size_t N>
void nameCodecSections(LinphoneConfig *config, const char *prefix, const CodecName (&codecs)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        const std::string section = prefix + std::to_string(i);
        if (!linphone_config_has_section(config, section.c_str()))
            break; // liblinphone stops reading at the first gap as well
        const char *mime = linphone_config_get_string(config, section.c_str(), "mime", nullptr);
        if (mime && *mime)
            continue;
        linphone_config_set_string(config, section.c_str(), "mime", codecs[i].mime);
        linphone_config_set_int(config, section.c_str(), "rate", codecs[i].rate);
        if (codecs[i].channels > 0)
            linphone_config_set_int(config, section.c_str(), "channels", codecs[i].channels);
    }
}

void setIfMissing(LinphoneConfig *config, const char *section, const char *key, int value)
{
    if (!linphone_config_has_entry(config, section, key))
        linphone_config_set_int(config, section, key, value);
}

// Creates each prefix of path in turn with mode 0700. For "/a/b/c" it tries "/a", then "/a/b",
// then "/a/b/c"; the search starts at index 1 so the root alone is never tried. An existing folder
// counts as success, and any other mkdir error stops at once.
bool makeFolders(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

void TransientKeys::set(LinphoneConfig *config, const char *section, const char *key,
                        const std::string &value)
{
    // The previous value is read before the write below. An absent key is marked so that restore
    // removes it rather than writing an empty string.
    Original original {section, key, linphone_config_has_entry(config, section, key) != 0, {}};
    if (original.present)
        original.value = linphone_config_get_string(config, section, key, "");
    m_originals.push_back(std::move(original));
    linphone_config_set_string(config, section, key, value.c_str());
}

void TransientKeys::restore(LinphoneConfig *config) const
{
    // Reverse order matters when a key was set twice. With originals [x, v1], it writes v1 and
    // then x, leaving the value from before the first set.
    for (auto it = m_originals.rbegin(); it != m_originals.rend(); ++it) {
        if (it->present)
            linphone_config_set_string(config, it->section.c_str(), it->key.c_str(),
                                       it->value.c_str());
        else
            linphone_config_clean_entry(config, it->section.c_str(), it->key.c_str());
    }
}

bool isLocalAddress(const std::string &address)
{
    sockaddr_storage storage {};
    socklen_t length = 0;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&storage);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    // Only numeric IPv4 or IPv6 text is parsed; a host name returns false without any lookup.
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    } else {
        return false;
    }
    const int fd = ::socket(storage.ss_family, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    // The zeroed port asks for any free port, so binding succeeds only when the address itself
    // belongs to this machine; the socket is closed at once.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&storage), length) == 0;
    ::close(fd);
    return bound;
}

void applyPublicAddress(LinphoneConfig *config, const EngineSettings &settings, TransientKeys &keys)
{
    if (!settings.useNat || settings.natAddress.empty())
        return;
    LinphoneFactory *factory = linphone_factory_get();
    const char *configured = linphone_config_get_string(config, "sip", "contact", nullptr);
    LinphoneAddress *contact
        = configured ? linphone_factory_create_address(factory, configured) : nullptr;
    // Without a configured contact, or with one that does not parse, a placeholder supplies scheme
    // and user, and only its host is replaced by natAddress.
    if (!contact)
        contact = linphone_factory_create_address(factory, "sip:linphone@localhost");
    // guess_hostname is cleared only when the domain was set, so a failed replacement changes no
    // key.
    if (contact && linphone_address_set_domain(contact, settings.natAddress.c_str()) == 0) {
        char *text = linphone_address_as_string(contact);
        keys.set(config, "sip", "contact", text);
        bctbx_free(text);
        // Otherwise liblinphone puts a guessed local host name in its place.
        keys.set(config, "sip", "guess_hostname", "0");
    }
    if (contact)
        linphone_address_unref(contact);
    if (isLocalAddress(settings.natAddress))
        keys.set(config, "rtp", "bind_address", settings.natAddress);
}

void prepareConfig(LinphoneConfig *config)
{
    nameCodecSections(config, "audio_codec_", audioCodecs);
    nameCodecSections(config, "video_codec_", videoCodecs);

    // Without this flag liblinphone 5.1 throws use_ipv6 away at start.
    linphone_config_set_int(config, "sip", "ipv6_migration_done", 1);
    // TCP and TLS are only used when configured; their default 5060 would
    // collide between two engines on one machine.
    setIfMissing(config, "sip", "sip_tcp_port", 0);
    setIfMissing(config, "sip", "sip_tls_port", 0);
}

void closeStreamListeners(LinphoneConfig *config, TransientKeys &keys)
{
    for (const char *key : {"sip_tcp_port", "sip_tls_port"}) {
        // Only the random-port value is rewritten, through keys, so the file keeps its random
        // setting after restore. A fixed port, or the 0 from prepareConfig, stays as it is.
        if (linphone_config_get_int(config, "sip", key, 0) == LC_SIP_TRANSPORT_RANDOM)
            keys.set(config, "sip", key, std::to_string(LC_SIP_TRANSPORT_DONTBIND));
    }
}

EngineSettings readEngineSettings(const LinphoneConfig *config)
{
    EngineSettings settings;
    settings.sipPort = linphone_config_get_int(config, "sip", "sip_port", 5060);
    const bool useInfo = linphone_config_get_int(config, "sip", "use_info", 0) != 0;
    const bool useRfc2833 = linphone_config_get_int(config, "sip", "use_rfc2833", 1) != 0;
    // use_rfc2833 defaults to 1, so a file without that key never yields in-band DTMF; both keys
    // must read 0.
    settings.inBandDtmf = !useInfo && !useRfc2833;
    settings.useNat = linphone_config_get_int(config, "net", "use_nat", 0) != 0;
    settings.natAddress = linphone_config_get_string(config, "net", "nat_address", "");
    settings.useStun = linphone_config_get_int(config, "net", "use_stun", 0) != 0;
    settings.stunServer = linphone_config_get_string(config, "net", "stun_server", "");
    settings.useIce = linphone_config_get_int(config, "net", "use_ice", 0) != 0;
    return settings;
}

void applyNatSettings(LinphoneCore *core, const EngineSettings &settings)
{
    // Nothing is set unless STUN is on with a server named. ICE is enabled only through this
    // policy, so use_ice alone has no effect.
    if (settings.useStun && !settings.stunServer.empty()) {
        LinphoneNatPolicy *policy = linphone_core_create_nat_policy(core);
        linphone_nat_policy_set_stun_server(policy, settings.stunServer.c_str());
        linphone_nat_policy_enable_stun(policy, TRUE);
        linphone_nat_policy_enable_ice(policy, settings.useIce);
        linphone_core_set_nat_policy(core, policy);
        linphone_nat_policy_unref(policy);
    }
}

std::string engineDataFolder()
{
    std::string base;
    // XDG_DATA_HOME wins when set and non-empty, then HOME/.local/share, then /tmp. With
    // HOME=/home/u the result is /home/u/.local/share/linphone/.
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    const std::string folder = base + "/linphone";
    makeFolders(folder);
    return folder + "/";
}

} // namespace Engine
