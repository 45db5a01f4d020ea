// What the camera picture shows. The main window asks for a picture by a
// selector code; this turns a code and the selected door into what to
// connect to and what to log, so the window only carries it out.
#pragma once

#include "model/global.h"

#include <QString>

// The selector codes. Zero and above is a door index: that door's intercom
// camera, chosen anew (a status line on screen goes).
namespace CameraSelector {
// A caller that matched no door: no picture, the caller on the status line.
// The window's "no door selected" index, -1, asks for this.
inline constexpr int UnknownCaller = -1;
// The intercom camera of the selected door (a camera button switched off).
inline constexpr int SelectedDoor = -200;
// Auxiliary camera n (1..RelayCount) of the selected door is this minus n:
// -101..-104.
inline constexpr int AuxiliaryBase = -100;

constexpr int auxiliary(int n)
{
    return AuxiliaryBase - n;
}
} // namespace CameraSelector

struct CameraSource
{
    enum class Kind {
        None, // nothing to do: no such door, or a code without a meaning
        UnknownCaller, // the idle picture and the unknown caller's text
        VideoOverSip, // the intercom has no camera link: the engine shows its video
        Stream, // an MJPEG stream to connect to
    };
    Kind kind = Kind::None;
    QString link;
    QString credentials; // key form, ready-made HTTP Basic credentials
    // The line to log, empty for none; credentials never appear in it.
    QString logLine;
};

// A door index that the configuration holds.
bool isConfiguredDoor(const TConfig &config, int door);

// The link of the intercom's own camera: its own link when one is set,
// otherwise the MJPEG link on the intercom's address and video port.
QString intercomCameraLink(const TDoor &door);

// selectedDoor is the door of the selected tab (-1 while none is).
CameraSource cameraSource(int selector, int selectedDoor, const TConfig &config);
