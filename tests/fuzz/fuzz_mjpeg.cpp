// A camera's answer as the stream worker takes it: header lines up to the
// blank line, classified; then the part lines through the framer, bodies
// skipped by the sizes it announces.
#include "video/mjpegprotocol.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype at = 0;
    auto nextLine = [&](QByteArray &line) {
        if (at >= bytes.size())
            return false;
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        line = bytes.mid(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = end + 1;
        return true;
    };
    QStringList headers;
    QByteArray line;
    while (nextLine(line) && !line.isEmpty())
        headers.append(QString::fromLatin1(line));
    MjpegProtocol::classify(headers);
    MjpegProtocol::headerValue(headers, QStringLiteral("Content-Type"));
    MjpegProtocol::headerText(headers);
    MjpegProtocol::PartFramer framer;
    while (nextLine(line)) {
        const qint64 length = framer.takeLine(line);
        if (length > 0)
            at += qsizetype(qMin<qint64>(length, bytes.size() - at));
    }
    return 0;
}
