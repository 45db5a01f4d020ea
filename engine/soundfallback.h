#pragma once

#include <linphone/core.h>

namespace Engine {

// A machine without a capture or playback device (a server, a headless
// test machine) still gets calls that carry RTP: a file of silence stands
// in for the microphone and received audio goes nowhere. In-band DTMF is
// mixed into that stream, so a door still hears its code. With both
// devices present nothing changes and the configured devices are used.
void useSilentFilesWithoutSoundCards(LinphoneCore *core);

} // namespace Engine
