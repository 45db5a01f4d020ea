#include "framedecoding.h"

#include "jpegdecoder.h"

#include <QThreadPool>

namespace {

QThreadPool &decodingPool()
{
    // As many threads as cores (the pool's default).
    static QThreadPool pool;
    return pool;
}

} // namespace

namespace FrameDecoding {

int threads()
{
    return decodingPool().maxThreadCount();
}

void checkLater(const QByteArray &frame, QSize atLeast, std::function<void(CheckedFrame)> done)
{
    decodingPool().start([frame, atLeast, done = std::move(done)] {
        // Each decoding thread keeps its own decoder, with the pictures it
        // decodes into, for as long as the thread lives.
        thread_local JpegDecoder decoder;
        done(checkFrame(frame, decoder, atLeast));
    });
}

} // namespace FrameDecoding
