/*
 * Decodes through turbojpeg when the build has it, and otherwise through Qt's own JPEG reader. The
 * library path reads the header, refuses oversized pictures, and picks the strongest library
 * scaling that still covers atLeast. It then decodes straight into one of two reused canvases, and
 * a failed decode rebuilds the decompressor. The fallback decodes at full size and halves the
 * picture once at most.
 */
#include "jpegdecoder.h"

#ifdef TIVOK_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

JpegDecoder::JpegDecoder()
{
#ifdef TIVOK_HAVE_TURBOJPEG
    m_handle = tjInitDecompress();
#endif
}

JpegDecoder::~JpegDecoder()
{
#ifdef TIVOK_HAVE_TURBOJPEG
    if (m_handle)
        tjDestroy(m_handle);
#endif
}

#ifdef TIVOK_HAVE_TURBOJPEG

namespace {

// The strongest reduction that keeps the picture at least target-sized.
tjscalingfactor reduction(int width, int height, QSize target)
{
    tjscalingfactor best {1, 1};
    // With no target, or an empty one, the picture keeps its full size.
    if (!target.isValid() || target.isEmpty())
        return best;
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue; // never enlarge
        if (TJSCALED(width, f) < target.width() || TJSCALED(height, f) < target.height())
            continue;
        // Fractions are compared by cross-multiplying num and denom, so 3/8 beats 1/2 because 3*2
        // is less than 1*8.
        if (f.num * best.denom < best.num * f.denom)
            best = f;
    }
    return best;
}

} // namespace

QImage JpegDecoder::decode(const QByteArray &jpeg, QSize atLeast)
{
    QImage image = decodeOnce(jpeg, atLeast);
    if (image.isNull() && m_handle) {
        // After a failure the library's decompressor may be left half-way
        // through a picture and refuse the next one: start afresh.
        tjDestroy(m_handle);
        m_handle = tjInitDecompress();
    }
    return image;
}

QImage JpegDecoder::decodeOnce(const QByteArray &jpeg, QSize atLeast)
{
    if (!m_handle || jpeg.isEmpty())
        return {};
    auto *data = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(m_handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return {};
    // The product is taken in 64 bits so that a huge header cannot overflow int before the limit
    // test.
    if (width <= 0 || height <= 0 || qint64(width) * height > MaxPixels)
        return {};
    const tjscalingfactor factor = reduction(width, height, atLeast);
    const int outWidth = TJSCALED(width, factor);
    const int outHeight = TJSCALED(height, factor);
    // The caller's copy of the result shares the canvas's data. While the caller holds it the
    // canvas is not detached, so the next call picks the other canvas.
    QImage &image = canvas(QSize(outWidth, outHeight));
    if (image.isNull())
        return {};
    // Format_RGB32 is 0xffRRGGBB in native byte order.
    const int pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(m_handle, data, size, image.bits(), outWidth, int(image.bytesPerLine()),
                      outHeight, pixelFormat, 0)
        != 0) {
        // A warning (a cut-off or slightly damaged picture) still gives a
        // picture, as other viewers show it; only errors count as failure.
        if (tjGetErrorCode(m_handle) != TJERR_WARNING)
            return {};
    }
    return image;
}

QImage &JpegDecoder::canvas(QSize size)
{
    for (QImage &kept : m_canvases) {
        if (kept.size() == size && kept.isDetached())
            return kept;
    }
    // When no free canvas has this size, the slots are overwritten in turn. A picture still held
    // elsewhere keeps its own data through sharing.
    QImage &fresh = m_canvases[m_nextCanvas];
    m_nextCanvas = (m_nextCanvas + 1) % m_canvases.size();
    fresh = QImage(size, QImage::Format_RGB32);
    return fresh;
}

#else

QImage JpegDecoder::decode(const QByteArray &jpeg, QSize atLeast)
{
    QImage image;
    if (!image.loadFromData(jpeg, "JPEG"))
        return {};
    // Only a picture at least twice the target in both directions is halved, so it never drops
    // below atLeast. For example, 1280x720 shown at 640x360 becomes 640x360, while 1279x720 stays
    // whole.
    if (atLeast.isValid() && !atLeast.isEmpty() && image.width() >= 2 * atLeast.width()
        && image.height() >= 2 * atLeast.height()) {
        image = image.scaled(image.size() / 2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

#endif
