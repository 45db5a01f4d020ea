/*
 * Splits a camera link into scheme, user information, host, port, path and query by plain text
 * search, with defaults for whatever is missing, and masks a password for logging. The two
 * SplitURL overloads give the same result, one as a struct and one through out-parameters.
 * URLForLog works on the raw link by itself and does not use SplitURL.
 */
#include "urlsplit.h"

#include "model/global.h"

namespace {

// Only ASCII letters change: a scheme with other characters keeps them, so
// the comparisons below stay exact.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return upper;
}

} // namespace

TURLParts SplitURL(const QString &URL)
{
    const QString scheme = QStringLiteral("://");
    const QLatin1Char slash('/');
    const QLatin1Char at('@');
    const QLatin1Char colon(':');

    TURLParts parts;
    // These are the defaults for a link without a scheme or port. An "https" or "ftp" scheme later
    // changes only the port default.
    parts.Protocol = QStringLiteral("http");
    parts.Port = QStringLiteral("80");

    // The scheme separator is looked for in the whole link, first of all.
    QString rest = URL;
    if (URL.contains(scheme)) {
        parts.Protocol = TextBefore(URL, scheme);
        rest = TextAfter(URL, scheme);
    }

    // Only ASCII letters are compared without regard to case, so "HTTPS" and "https" both give
    // 443. A port written in the link replaces it below.
    const QString upper = asciiUpper(parts.Protocol);
    if (upper == QLatin1String("HTTPS"))
        parts.Port = QStringLiteral("443");
    if (upper == QLatin1String("FTP"))
        parts.Port = QStringLiteral("21");

    // User information only counts when its "@" comes before the path.
    const qsizetype atPos = rest.indexOf(at);
    const qsizetype slashPos = rest.indexOf(slash);
    // Example: in "u:p@cam:554/x" the "@" at 3 comes before the "/" at 11, giving user "u",
    // password "p" and rest "cam:554/x". In "cam/a@b" nothing is taken.
    if (atPos >= 0 && (slashPos < 0 || atPos < slashPos)) {
        const QString userInfo = rest.left(atPos);
        rest = rest.mid(atPos + 1);
        // Without a colon the whole user information is the user name and the password stays
        // empty.
        if (userInfo.contains(colon)) {
            parts.User = TextBefore(userInfo, QString(colon));
            parts.Password = TextAfter(userInfo, QString(colon));
        } else {
            parts.User = userInfo;
        }
    }

    QString hostPart = rest;
    QString pathPart;
    if (rest.contains(slash)) {
        hostPart = TextBefore(rest, QString(slash));
        pathPart = TextAfter(rest, QString(slash));
    }

    // A bracketed IPv6 host holds colons itself, so a port is read only from a ":" right after
    // "]". Example: "[::1]:8554" gives host "::1" and port "8554". Without a closing "]" the rest
    // is the host and the default port stays.
    if (hostPart.startsWith(QLatin1Char('['))) {
        const qsizetype close = hostPart.indexOf(QLatin1Char(']'));
        if (close < 0) {
            parts.Host = hostPart.mid(1);
        } else {
            parts.Host = hostPart.mid(1, close - 1);
            const QString after = hostPart.mid(close + 1);
            if (after.startsWith(colon))
                parts.Port = after.mid(1);
        }
    } else if (!hostPart.contains(colon)) {
        parts.Host = hostPart;
    } else {
        // Example: "cam:554" gives host "cam" and port "554", replacing the scheme's default.
        parts.Host = TextBefore(hostPart, QString(colon));
        parts.Port = TextAfter(hostPart, QString(colon));
    }

    // FullPath is at least "/", even for a link with no path.
    parts.FullPath = slash + pathPart;

    if (pathPart.contains(QLatin1Char('?'))) {
        parts.Path = slash + TextBefore(pathPart, QStringLiteral("?"));
        parts.Parameters = TextAfter(pathPart, QStringLiteral("?"));
    } else {
        parts.Path = slash + pathPart;
    }

    if (parts.Host.isEmpty())
        parts.Host = QStringLiteral("localhost");
    return parts;
}

void SplitURL(const QString &URL, QString &Protocol, QString &User, QString &Password,
              QString &Host, QString &Port, QString &Path, QString &Parameters, QString &FullPath)
{
    TURLParts parts = SplitURL(URL);
    Protocol = std::move(parts.Protocol);
    User = std::move(parts.User);
    Password = std::move(parts.Password);
    Host = std::move(parts.Host);
    Port = std::move(parts.Port);
    Path = std::move(parts.Path);
    Parameters = std::move(parts.Parameters);
    FullPath = std::move(parts.FullPath);
}

QString URLForLog(const QString &URL)
{
    const QString scheme = QStringLiteral("://");
    const qsizetype schemeAt = URL.indexOf(scheme);
    const qsizetype restAt = schemeAt < 0 ? 0 : schemeAt + scheme.size();
    const qsizetype atPos = URL.indexOf(QLatin1Char('@'), restAt);
    const qsizetype slashPos = URL.indexOf(QLatin1Char('/'), restAt);
    // There is nothing to mask when there is no "@", or when it lies after the first "/" in the
    // path.
    if (atPos < 0 || (slashPos >= 0 && slashPos < atPos))
        return URL;
    const qsizetype colon = URL.indexOf(QLatin1Char(':'), restAt);
    // Only a ":" before the "@" marks a password; a ":" after it belongs to the host's port.
    if (colon < 0 || colon > atPos)
        return URL; // a user name alone is no secret
    return URL.left(colon + 1) + SecretMask + URL.mid(atPos);
}

QString URLPartsForLog(const TURLParts &parts)
{
    return QStringLiteral("INFO: VIDEO: Parse URL: Protocol: ") + parts.Protocol
        + QStringLiteral(" Host: ") + parts.Host + QStringLiteral(" Port: ") + parts.Port
        + QStringLiteral(" Path: ") + parts.Path + QStringLiteral(" Parameters: ")
        + parts.Parameters;
}
