// RTSP camera links: which links are RTSP, and the link as FFmpeg opens it,
// with the door's stored credentials in its user information.
#pragma once

#include <QByteArray>
#include <QString>

namespace RtspLink {

// "rtsp://..." in any case of the scheme (also "rtsps://").
bool isRtsp(const QString &link);

// The link with the user information replaced by user and password,
// percent-encoded; the link's own user information stays when user is
// empty. Blanks around the link are dropped.
QByteArray withCredentials(const QString &link, const QString &user, const QString &password);

} // namespace RtspLink
