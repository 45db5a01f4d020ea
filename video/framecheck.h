// The check of a frame from the camera before it is shown: scraps are
// passed over in silence, a frame that does not start as a JPEG picture is
// reported without being decoded, and one that does is decoded no smaller
// than the picture is shown.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class JpegDecoder;

// Frames shorter than this are no picture: the worker's end and a frame
// time-out deliver an empty one, and no camera sends a JPEG this small.
inline constexpr qsizetype MinimumFrameSize = 100;

enum class FrameVerdict {
    Ignored, // empty or a scrap: nothing to show and nothing to report
    Corrupted, // does not begin with the JPEG start-of-image marker FF D8
    Defective, // begins like a JPEG picture but cannot be decoded
    Picture, // decoded: show it
};

struct CheckedFrame
{
    FrameVerdict verdict = FrameVerdict::Ignored;
    QImage picture; // null unless the verdict is Picture
};

// With a valid atLeast the picture is reduced as far as it stays at least
// that size (see JpegDecoder::decode).
CheckedFrame checkFrame(const QByteArray &frame, JpegDecoder &decoder, QSize atLeast = QSize());

// The log line of a verdict; empty for the verdicts that log nothing.
QString frameWarning(FrameVerdict verdict);
