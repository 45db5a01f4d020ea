// The text side of an MJPEG stream over HTTP: the request, the decision on
// the response header, and the framing of the parts by their content-length
// lines. No sockets here; the stream worker feeds it lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace MjpegProtocol {

// The request header, each line ended by CR LF and the whole closed by an
// empty line. No Authorization line when authString is empty; the value is
// sent as it is (it is already the Basic scheme's Base64 text).
QByteArray requestText(const QString &path, const QString &host, const QString &port,
                       const QString &userAgent, const QString &authString);
// The same with the whole Authorization value ("Digest ..."), none when empty.
QByteArray requestWithAuthorization(const QString &path, const QString &host, const QString &port,
                                    const QString &userAgent, const QString &authorization);

// The port as a decimal number, 80 when the text is not one (or out of range).
quint16 PortFromText(const QString &text);

// The value of the first "name:value" line whose name matches without
// regard to case; everything after the first ":" as it stands.
QString headerValue(const QStringList &headers, const QString &name);

// The values of all "name:value" lines whose name matches, trimmed.
QStringList headerValues(const QStringList &headers, const QString &name);

// The status code of the first line ("HTTP/1.1 401 ..."), 0 when it has none.
int statusCode(const QStringList &headers);

// Trimmed, cut at the first ";" (the boundary parameter), then compared
// exactly: the capitalised form is not accepted.
bool IsMultipartContentType(const QString &value);

// All lines, each followed by CR LF.
QString headerText(const QStringList &headers);

enum class Response {
    Stream, // an MJPEG stream: frames follow
    NoCamera, // "503 Service Unavailable"
    Unauthorized, // "401 Unauthorized"
    Invalid, // anything else
};
Response classify(const QStringList &headers);

// Blanks and control characters at both ends removed.
QByteArray trimmed(const QByteArray &text);

// Cuts the parts by their content-length lines: a content-length line
// announces the size, the next blank line says that the body follows.
// Boundary lines, part headers and the line end after a body are passed in
// too; they change nothing.
class PartFramer
{
public:
    // Largest part body that is read; a bigger announcement is refused, so
    // a hostile server cannot make the client allocate without bound.
    static constexpr qint64 MaxFrameSize = 64 * 1024 * 1024;

    // Returns the size of the body that follows this line, 0 when none does.
    // A read time-out is passed as an empty line.
    qint64 takeLine(const QByteArray &line);

private:
    qint64 m_pending = 0;
};

} // namespace MjpegProtocol
