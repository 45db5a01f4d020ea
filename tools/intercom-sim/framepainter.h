// The picture of a simulated camera: what a person at the door would want
// to check in the video, the intercom's name, the time and its relays.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

struct FrameContent
{
    QString intercom; // the intercom's name
    QString view; // which camera: "door camera", "auxiliary camera 1", ...
    std::array<bool, 4> relays {}; // on or off
    bool inCall = false;
};

namespace FramePainter {

inline constexpr int Width = 640;
inline constexpr int Height = 480;

QImage paint(const FrameContent &content);
QByteArray jpeg(const QImage &image);

} // namespace FramePainter
