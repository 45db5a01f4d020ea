// The HTTP side of a simulated camera without sockets: the request as far as
// a camera reads it, and the bytes of each answer.
#pragma once

#include <QByteArray>

namespace MjpegParts {

inline constexpr char Boundary[] = "tivoksimframe";

struct Request
{
    bool complete = false; // the header has ended
    bool valid = false; // a GET request line
    QByteArray path; // without a query
    QByteArray authorization; // the Basic credentials' Base64 text, if any
};

// Reads the header of a request received so far.
Request parseRequest(const QByteArray &received);

// Whether the request carries these credentials; no user means none needed.
bool authorized(const Request &request, const QByteArray &user, const QByteArray &password);

// The stream's response header, then one part per JPEG frame, each with its
// Content-Length so a reader never has to search the picture for the
// boundary.
QByteArray streamHeader();
QByteArray part(const QByteArray &jpeg);

// Complete answers that end the connection.
QByteArray unauthorized(const QByteArray &realm);
QByteArray unavailable();
QByteArray notFound();
QByteArray badRequest();

} // namespace MjpegParts
