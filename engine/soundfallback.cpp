/*
 * When the media factory has no default capture card or no default playback card, the linphone
 * core is switched to file media. A one-second silent WAV file in the engine's data folder becomes
 * the outgoing audio, and nothing is recorded. writeSilenceFile writes that file once and reuses
 * it afterwards. With both cards present the core is left untouched.
 */
#include "soundfallback.h"

#include "engineconfig.h"

#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace Engine {

namespace {

// One second of 8 kHz 16-bit mono silence: the capture "device" of an
// engine on a machine without sound cards, so calls still send RTP.
bool writeSilenceFile(const std::string &path)
{
    std::ifstream existing(path, std::ios::binary);
    // An existing file is accepted as it is, without checking its contents.
    if (existing.good())
        return true;
    constexpr std::uint32_t rate = 8000;
    constexpr std::uint32_t dataSize = rate * 2;
    auto le32 = [](std::uint32_t v) {
        return std::string {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                            char((v >> 24) & 0xff)};
    };
    auto le16 = [](std::uint16_t v) { return std::string {char(v & 0xff), char((v >> 8) & 0xff)}; };
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus 16000 data
    // bytes gives 16036.
    std::string wav = "RIFF" + le32(36 + dataSize) + "WAVEfmt " + le32(16) + le16(1) + le16(1)
        + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(dataSize);
    wav.append(dataSize, '\0');
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    return file.good();
}

} // namespace

void useSilentFilesWithoutSoundCards(LinphoneCore *core)
{
    MSSndCardManager *cards = ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core));
    const bool capture = ms_snd_card_manager_get_default_capture_card(cards) != nullptr;
    const bool playback = ms_snd_card_manager_get_default_playback_card(cards) != nullptr;
    if (capture && playback)
        return;
    const std::string silence = engineDataFolder() + "silence.wav";
    // A failed write is only reported; the core is still switched to file media.
    if (!writeSilenceFile(silence))
        std::fprintf(stderr, "linphonec: cannot write %s\n", silence.c_str());
    std::fprintf(stderr, "linphonec: no sound card, calls use silent file media\n");
    linphone_core_set_use_files(core, TRUE);
    linphone_core_set_play_file(core, silence.c_str());
    linphone_core_set_record_file(core, nullptr);
}

} // namespace Engine
