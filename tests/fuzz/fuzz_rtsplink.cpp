// RTSP camera links as the user types them, with the stored credentials
// put into them; the first line is the link, the next two the credentials.
#include "video/rtsplink.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QStringList lines
        = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))
              .split(QLatin1Char('\n'));
    const QString link = lines.value(0);
    if (RtspLink::isRtsp(link))
        RtspLink::withCredentials(link, lines.value(1), lines.value(2));
    return 0;
}
