// Decodes one JPEG picture. Where the picture is shown smaller than it was
// taken, the decoder's own scaling (1/2, 1/4, ... done inside the inverse
// DCT) skips most of the work; the result is never smaller than asked for.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class JpegDecoder
{
public:
    // Pictures above this many pixels are refused rather than allocated.
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024;

    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // A null image when the data cannot be decoded. With a valid atLeast the
    // picture is reduced as far as it stays at least that size in both
    // directions; without one it keeps its full size.
    QImage decode(const QByteArray &jpeg, QSize atLeast = QSize());

private:
    QImage decodeOnce(const QByteArray &jpeg, QSize atLeast);

    void *m_handle = nullptr; // the JPEG library's decompressor
};
