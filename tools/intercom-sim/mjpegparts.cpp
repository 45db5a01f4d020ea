/*
 * Turns the bytes a camera connection has received into the few request fields a camera checks,
 * and builds every byte sequence it sends back: the multipart stream header, one part per frame,
 * and short plain-text answers that close the connection. Nothing here touches a socket, so the
 * caller passes its whole received buffer again after each read until the request is complete.
 */
#include "mjpegparts.h"

#include <QList>

namespace MjpegParts {

namespace {

// A request header larger than this is no camera client's.
constexpr qsizetype MaxHeader = 8192;

QByteArray closingAnswer(const QByteArray &status, const QByteArray &extraHeaders = {})
{
    // The body is the status line again, so "404 Not Found" gives a 15-byte body with CRLF. Each
    // extra header must bring its own CRLF.
    const QByteArray body = status + "\r\n";
    return "HTTP/1.1 " + status
        + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

} // namespace

Request parseRequest(const QByteArray &received)
{
    Request request;
    const qsizetype end = received.indexOf("\r\n\r\n");
    // With at most MaxHeader bytes and no blank line yet, complete stays false and the caller
    // keeps reading.
    if (end < 0) {
        // A header that never ends is answered as a bad one, not waited for.
        request.complete = received.size() > MaxHeader;
        return request;
    }
    request.complete = true;
    // Split on LF only; trimming each line drops its CR.
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3 || first[0] != "GET" || !first[1].startsWith('/')
        || !first[2].startsWith("HTTP/1."))
        return request;
    request.valid = true;
    // A query is cut off, so "/video.mjpg?x=1" becomes "/video.mjpg".
    request.path
        = first[1].left(first[1].indexOf('?') < 0 ? first[1].size() : first[1].indexOf('?'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Header names match in any case; when several Basic lines are present, the last one wins.
        if (colon < 0 || line.left(colon).trimmed().toLower() != "authorization")
            continue;
        const QList<QByteArray> value = line.mid(colon + 1).simplified().split(' ');
        if (value.size() == 2 && value[0].toLower() == "basic")
            request.authorization = value[1];
    }
    return request;
}

bool authorized(const Request &request, const QByteArray &user, const QByteArray &password)
{
    if (user.isEmpty())
        return true;
    // A request without credentials decodes to empty, which never equals the non-empty
    // "user:password".
    return QByteArray::fromBase64(request.authorization) == user + ':' + password;
}

QByteArray streamHeader()
{
    return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=")
        + Boundary + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
}

QByteArray part(const QByteArray &jpeg)
{
    return QByteArray("--") + Boundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: "
        + QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg + "\r\n";
}

QByteArray unauthorized(const QByteArray &realm)
{
    return closingAnswer("401 Unauthorized", "WWW-Authenticate: Basic realm=\"" + realm + "\"\r\n");
}

QByteArray unavailable()
{
    return closingAnswer("503 Service Unavailable", "Retry-After: 5\r\n");
}

QByteArray notFound()
{
    return closingAnswer("404 Not Found");
}

QByteArray badRequest()
{
    return closingAnswer("400 Bad Request");
}

} // namespace MjpegParts
