// Sounds the program plays itself: a short beep and ring-tone previews.
// Both play asynchronously; without an audio device they stay silent and
// raise nothing.
#pragma once

#include <QString>

namespace Sound {

// A 400 Hz tone for 500 ms.
void beep();
// Plays a WAV file once; an empty path or a missing file plays nothing.
void playFile(const QString &path);
// Stops a file that is still playing.
void stop();

} // namespace Sound
