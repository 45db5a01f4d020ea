// Decodes one JPEG picture. Where the picture is shown smaller than it was
// taken, the decoder's own scaling (1/2, 1/4, ... done inside the inverse
// DCT) skips most of the work; the result is never smaller than asked for.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <array>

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
    // A picture of that size to decode into: a kept one that nobody else
    // holds any more, else a new one, which is kept for later.
    QImage &canvas(QSize size);

    void *m_handle = nullptr; // the JPEG library's decompressor
    // Two, as the one shown last is still held while the next is decoded:
    // a camera's pictures then cost no allocation each.
    std::array<QImage, 2> m_canvases;
    size_t m_nextCanvas = 0;
};
