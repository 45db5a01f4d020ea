/*
 * Sorts a frame into one of four verdicts, cheapest test first: its length, then its first two
 * bytes, and only then a full decode. frameWarning gives the log text for the two failing
 * verdicts.
 */
#include "framecheck.h"

#include "jpegdecoder.h"

CheckedFrame checkFrame(const QByteArray &frame, JpegDecoder &decoder, QSize atLeast)
{
    if (frame.size() < MinimumFrameSize)
        return {FrameVerdict::Ignored, {}};
    // The length test above guarantees at least two bytes for these reads.
    if (static_cast<unsigned char>(frame.at(0)) != 0xff
        || static_cast<unsigned char>(frame.at(1)) != 0xd8) {
        return {FrameVerdict::Corrupted, {}};
    }
    QImage picture = decoder.decode(frame, atLeast);
    if (picture.isNull())
        return {FrameVerdict::Defective, {}};
    return {FrameVerdict::Picture, std::move(picture)};
}

QString frameWarning(FrameVerdict verdict)
{
    switch (verdict) {
    case FrameVerdict::Corrupted:
        return QStringLiteral("WARNING: VIDEO: Corrupted image from camera (initial characters)");
    case FrameVerdict::Defective:
        return QStringLiteral("WARNING: VIDEO: Defective image from camera.");
    case FrameVerdict::Ignored:
    case FrameVerdict::Picture:
        break;
    }
    return {};
}
