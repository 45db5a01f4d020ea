/*
 * Builds the camera's GET request, reads the status and header values of the response, decides
 * what kind of response it is, and finds the part bodies in the stream. Header lists hold the
 * status line first, then one "name:value" line per entry. PartFramer keeps one pending size
 * between calls: a content-length line stores it and the next blank line releases it, so lines
 * must be fed in stream order.
 */
#include "mjpegprotocol.h"

namespace MjpegProtocol {

namespace {

bool isBlankOrControl(QChar c)
{
    // Every code point up to the space counts, so tabs, CR and LF are trimmed along with blanks.
    return c.unicode() <= ' ';
}

} // namespace

QByteArray requestText(const QString &path, const QString &host, const QString &port,
                       const QString &userAgent, const QString &authString)
{
    return requestWithAuthorization(path, host, port, userAgent,
                                    authString.isEmpty() ? QString()
                                                         : QStringLiteral("Basic ") + authString);
}

QByteArray requestWithAuthorization(const QString &path, const QString &host, const QString &port,
                                    const QString &userAgent, const QString &authorization)
{
    QString text = QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.1\r\n")
        + QStringLiteral("Host: ") + host + QLatin1Char(':') + port + QStringLiteral("\r\n")
        + QStringLiteral("Connection: Keep-Alive\r\n") + QStringLiteral("User-Agent: ") + userAgent
        + QStringLiteral("\r\n");
    // An empty value leaves out the whole line rather than sending an empty Authorization header.
    if (!authorization.isEmpty())
        text += QStringLiteral("Authorization: ") + authorization + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    // The wire is 7-bit: what does not fit becomes "?".
    QByteArray bytes = text.toLatin1();
    // toLatin1 already turns characters outside Latin-1 into "?"; this also replaces the accented
    // Latin-1 bytes, so the request is pure ASCII.
    for (char &c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7f)
            c = '?';
    }
    return bytes;
}

quint16 PortFromText(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok, 10);
    // "8080" gives 8080, while "abc", "" and "70000" all give 80.
    if (!ok || port < 0 || port > 65535)
        return 80;
    return quint16(port);
}

QString headerValue(const QStringList &headers, const QString &name)
{
    for (const QString &line : headers) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        // Only the text before the first colon is compared, so "Host: a:1" yields " a:1" with its
        // leading blank kept.
        if (QStringView(line).left(colon).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1);
    }
    return {};
}

QStringList headerValues(const QStringList &headers, const QString &name)
{
    QStringList values;
    for (const QString &line : headers) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0 && QStringView(line).left(colon).compare(name, Qt::CaseInsensitive) == 0)
            values << line.mid(colon + 1).trimmed();
    }
    return values;
}

int statusCode(const QStringList &headers)
{
    if (headers.isEmpty() || !headers.first().startsWith(QLatin1String("HTTP/")))
        return 0;
    // "HTTP/1.1 401 Unauthorized" splits into three words, and the second, "401", is the code;
    // with no second word, toInt fails and the result is 0.
    const QStringList words = headers.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const int code = words.value(1).toInt(&ok);
    return ok ? code : 0;
}

bool IsMultipartContentType(const QString &value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlankOrControl(value.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(value.at(end - 1)))
        --end;
    QStringView type = QStringView(value).mid(begin, end - begin);
    const qsizetype semicolon = type.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        type = type.left(semicolon);
    return type == QLatin1String("multipart/x-mixed-replace");
}

QString headerText(const QStringList &headers)
{
    QString text;
    for (const QString &line : headers)
        text += line + QStringLiteral("\r\n");
    return text;
}

Response classify(const QStringList &headers)
{
    // The Content-Type is checked first, so a multipart type counts as a stream whatever the
    // status says.
    if (IsMultipartContentType(headerValue(headers, QStringLiteral("Content-Type"))))
        return Response::Stream;
    const QString text = headerText(headers);
    // The status is found by plain text search over all lines, so the phrase matches in any header
    // line, not only the first.
    if (text.contains(QLatin1String("503 Service Unavailable")))
        return Response::NoCamera;
    if (text.contains(QLatin1String("401 Unauthorized")))
        return Response::Unauthorized;
    return Response::Invalid;
}

QByteArray trimmed(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text.at(begin)) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text.at(end - 1)) <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

qint64 PartFramer::takeLine(const QByteArray &line)
{
    static const QByteArray name = QByteArrayLiteral("content-length:");
    const QByteArray text = trimmed(line).toLower();
    if (text.startsWith(name)) {
        bool ok = false;
        // "Content-Length: 1234" stores 1234; text that is not a number stores 0, which later
        // releases no body.
        const int length = trimmed(text.mid(name.size())).toInt(&ok, 10);
        m_pending = ok ? length : 0;
        return 0;
    }
    // A stored size of zero or less is dropped by the blank line without starting a body.
    if (text.isEmpty() && m_pending > 0) {
        const qint64 length = m_pending;
        m_pending = 0;
        // Clearing the size means a second blank line, such as the line end after the body,
        // returns 0.
        return length;
    }
    return 0;
}

} // namespace MjpegProtocol
