// Decoding of camera frames away from the user-interface thread, on a few
// threads shared by all cameras, one per core: a camera's frames are
// decoded side by side when they come faster than one core decodes them,
// and nine cameras at once keep every core busy rather than one.
#pragma once

#include "framecheck.h"

#include <QByteArray>
#include <QSize>

#include <functional>

namespace FrameDecoding {

// Checks and decodes the frame (see checkFrame) on one of the decoding
// threads and calls done there with the outcome. Frames given one after
// the other may finish in another order.
void checkLater(const QByteArray &frame, QSize atLeast, std::function<void(CheckedFrame)> done);

// How many frames may be decoded at the same time.
int threads();

} // namespace FrameDecoding
