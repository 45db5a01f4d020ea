/*
 * Lists the UDP ports bound by a Linux process by joining two /proc views: the socket inodes
 * behind the process's open descriptors, and the rows of the IPv4 and IPv6 UDP tables whose inode
 * column (field 9) is one of them.
 */
#include "sippeers.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace SipPeers {

QList<int> udpPortsOf(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        // On failure readlink returns -1; the length is clamped to 0, so the text is empty.
        const QByteArray text(target, n > 0 ? n : 0);
        if (text.startsWith("socket:["))
            inodes.insert(text.mid(8, text.size() - 9));
    }
    QList<int> ports;
    for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() > 9 && inodes.contains(fields[9])) {
                const QByteArray local = fields[1];
                // The local address is hex "address:port"; "0100007F:13C4" gives 0x13C4 = 5060.
                ports.append(local.mid(local.indexOf(':') + 1).toInt(nullptr, 16));
            }
        }
    }
    return ports;
}

} // namespace SipPeers
