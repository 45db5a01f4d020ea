/*
 * Tells RTSP links by their scheme and rebuilds a link with the stored user and password in its
 * authority, keeping the scheme, host and path as written.
 */
#include "rtsplink.h"

#include <QUrl>

namespace RtspLink {

bool isRtsp(const QString &link)
{
    const QString text = link.trimmed();
    return text.startsWith(QLatin1String("rtsp://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("rtsps://"), Qt::CaseInsensitive);
}

QByteArray withCredentials(const QString &link, const QString &user, const QString &password)
{
    const QString text = link.trimmed();
    if (user.isEmpty())
        return text.toUtf8();
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return text.toUtf8();
    const qsizetype hostStart = scheme + 3;
    qsizetype authorityEnd = text.indexOf(QLatin1Char('/'), hostStart);
    if (authorityEnd < 0)
        authorityEnd = text.size();
    // The last "@" of the authority ends the user information: a password
    // may hold "@" unencoded.
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    const qsizetype host = at >= hostStart ? at + 1 : hostStart;
    QByteArray userInfo = QUrl::toPercentEncoding(user);
    // An empty password leaves out the colon, so the user information is the user name alone.
    if (!password.isEmpty())
        userInfo += ':' + QUrl::toPercentEncoding(password);
    return text.left(hostStart).toUtf8() + userInfo + '@' + text.mid(host).toUtf8();
}

} // namespace RtspLink
