#include "sippeers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <unistd.h>

namespace SipPeers {

QString freeLoopbackAddress()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const quint32 host = QRandomGenerator::global()->bounded(1u, 0xfffeu);
        const QString address = QStringLiteral("127.%1.%2.%3")
                                    .arg(QRandomGenerator::global()->bounded(10, 250))
                                    .arg(host >> 8)
                                    .arg(qMax(1u, host & 0xff));
        QUdpSocket socket;
        if (socket.bind(QHostAddress(address), 5060))
            return address;
    }
    return QString();
}

QList<int> udpPortsOf(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[256] = {};
        const QByteArray link = QFile::encodeName(fds.filePath(fd));
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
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
                ports.append(local.mid(local.indexOf(':') + 1).toInt(nullptr, 16));
            }
        }
    }
    return ports;
}

} // namespace SipPeers

DoorEngine::DoorEngine() = default;

DoorEngine::~DoorEngine()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DoorEngine::start(const QString &enginePath, const QString &address)
{
    const QByteArray a = address.toLatin1();
    // In-band DTMF, as the program sends it; bound to its own address.
    const QByteArray rc = "[sip]\nsip_port=5060\nsip_tcp_port=-1\nsip_tls_port=-1\n"
                          "use_info=0\nuse_rfc2833=0\nuse_ipv6=0\nguess_hostname=0\n"
                          "bind_address="
        + a + "\ncontact=\"Door\" <sip:door@" + a + ">\n[rtp]\nbind_address=" + a
        + "\naudio_rtp_port=7078-7200\n";
    QFile file(m_home.filePath(QStringLiteral("linphonerc")));
    if (!file.open(QIODevice::WriteOnly) || file.write(rc) != rc.size())
        return false;
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("DISPLAY"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardErrorFile(m_home.filePath(QStringLiteral("stderr.log")));
    m_process.start(enginePath,
                    {QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("-c"),
                     file.fileName(), QStringLiteral("-a")});
    return m_process.waitForStarted(10000) && waitFor("Ready");
}

void DoorEngine::send(const QByteArray &line)
{
    m_process.write(line + "\r\n");
    m_process.waitForBytesWritten(5000);
}

QByteArray DoorEngine::output()
{
    m_output += m_process.readAllStandardOutput();
    return m_output;
}

bool DoorEngine::waitFor(const QByteArray &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!output().contains(text)) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return output().contains(text);
        m_process.waitForReadyRead(50);
    }
    return true;
}

bool DoorEngine::quit()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    send("quit");
    return m_process.waitForFinished(15000);
}
