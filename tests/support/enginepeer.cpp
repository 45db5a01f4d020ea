/*
 * Drives one linphonec process for tests. start writes a linphonerc into a private temporary home,
 * points HOME and the XDG folders at it and launches the engine with that file. send writes
 * command lines to its standard input, and every read or wait helper appends standard output to
 * m_output, the one buffer that waitFor, occurrences, received and lines search. start comes
 * before the rest; the destructor kills a process still running.
 */
#include "enginepeer.h"

#include "support/ports.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QUdpSocket>

EnginePeer::EnginePeer(const QString &name)
    : m_name(name)
{ }

// Kills rather than asks; call quit() first for an orderly end.
EnginePeer::~EnginePeer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// TIVOK_PROGRAM_DIR is pasted in as a string literal at build time.
QString EnginePeer::enginePath()
{
    return QStringLiteral(TIVOK_PROGRAM_DIR "/bin/linphonec");
}

// Binds port 0, rounds the system's choice down to even, and keeps it only if that even port and
// the odd one above it are both held; if the system gives 40000, rtp already holds it and only
// 40001 must bind. All sockets close on return, so the pair was only free a moment ago; 0 after 50
// failed attempts.
int EnginePeer::freeRtpPort()
{
    // An even port whose odd neighbour (RTCP) is free as well.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QUdpSocket rtp;
        if (!rtp.bind(QHostAddress::LocalHost, 0))
            continue;
        // Clearing the lowest bit gives the even port at or below the chosen one.
        const quint16 port = rtp.localPort() & ~1u;
        QUdpSocket even;
        QUdpSocket odd;
        if (port >= 1024 && (port == rtp.localPort() || even.bind(QHostAddress::LocalHost, port))
            && odd.bind(QHostAddress::LocalHost, port + 1))
            return port;
    }
    return 0;
}

QString EnginePeer::configPath() const
{
    return m_home.filePath(QStringLiteral("linphonerc"));
}

QString EnginePeer::sipAddress(const QString &user) const
{
    return QStringLiteral("sip:%1@%2:%3").arg(user, m_address).arg(m_sipPort);
}

// sipPort 0 picks a free UDP port now, and any other value, -1 included, is written as given;
// returns false if the file is not written whole or the process has not started within 10 s.
bool EnginePeer::start(const Settings &settings, const QStringList &arguments, int debugLevel)
{
    m_sipPort = settings.sipPort == 0 ? TestSupport::freeUdpPort() : settings.sipPort;
    m_address = QString::fromLatin1(settings.address);
    const QByteArray &a = settings.address;
    // At most one of use_info and use_rfc2833 becomes 1; InBand leaves both 0.
    const bool info = settings.dtmf == DtmfMode::SipInfo;
    const bool rfc2833 = settings.dtmf == DtmfMode::Rfc2833;
    // The keys and values the program itself writes, with the loopback
    // address pinned so that calls never leave the machine.
    QByteArray rc;
    rc += "[sound]\nplayback_dev_id=ALSA: default device\nringer_dev_id=ALSA: default device\n"
          "capture_dev_id=ALSA: default device\n";
    rc += "[sip]\nuse_info=" + QByteArray::number(info) + "\nuse_rfc2833="
        + QByteArray::number(rfc2833) + "\nuse_ipv6=0\nsip_port=" + QByteArray::number(m_sipPort)
        + "\nsip_tcp_port=-1\nsip_tls_port=-1\nbind_address=" + a + "\nguess_hostname=0\n"
        + "contact=\"" + m_name.toUtf8() + "\" <sip:" + m_name.toUtf8() + "@" + a + ">\n";
    // Media ports of its own, free now: engines of tests running side by
    // side would otherwise draw the same port from one range.
    rc += "[rtp]\naudio_rtp_port=" + QByteArray::number(freeRtpPort())
        + "\nvideo_rtp_port=" + QByteArray::number(freeRtpPort())
        + "\ntext_rtp_port=" + QByteArray::number(freeRtpPort()) + "\nbind_address=" + a + "\n";
    // use_nat is 1 exactly when natAddress is non-empty; nat_address is written even when empty.
    rc += "[net]\nnat_address=" + settings.natAddress + "\nstun_server=\nuse_nat="
        + QByteArray::number(!settings.natAddress.isEmpty()) + "\nuse_stun=0\nuse_ice=0\n";
    // Writes an enabled key for audio_codec_0 through audio_codec_10, set to 1 only for indices 3
    // and 4.
    for (int i = 0; i <= 10; ++i) {
        rc += "[audio_codec_" + QByteArray::number(i)
            + "]\nenabled=" + QByteArray::number(i == 3 || i == 4) + "\n";
    }
    rc += "[video_codec_1]\nenabled=" + QByteArray::number(settings.video)
        + "\nrecv_fmtp=profile-level-id=42801E\n[video_codec_0]\nenabled="
        + QByteArray::number(settings.video) + "\n";
    rc += "[video]\nautomatically_accept=1\nautomatically_initiate=1\nself_view=0\nshow_local=0\n"
          "size=qvga\n";
    // extra comes last, after every generated section.
    rc += settings.extra;

    QFile file(configPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(rc) != rc.size())
        return false;
    file.close();

    // Only HOME and the two XDG variables change; removing DISPLAY and WAYLAND_DISPLAY leaves the
    // process no display to use.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_process.setProcessEnvironment(environment);
    // errors() reads this file back.
    m_process.setStandardErrorFile(m_home.filePath(QStringLiteral("stderr.log")));
    // With debugLevel 0 the command is "-d 0 -c <home>/linphonerc" followed by the caller's
    // arguments.
    m_process.start(enginePath(),
                    QStringList {QStringLiteral("-d"), QString::number(debugLevel),
                                 QStringLiteral("-c"), configPath()}
                        + arguments);
    return m_process.waitForStarted(10000);
}

void EnginePeer::send(const QByteArray &line)
{
    // Appends CRLF and waits up to 5 s for the write, without checking its result.
    m_process.write(line + "\r\n");
    m_process.waitForBytesWritten(5000);
}

void EnginePeer::closeInput()
{
    m_process.closeWriteChannel();
}

void EnginePeer::readAvailable()
{
    m_output += m_process.readAllStandardOutput();
}

// Counts over the whole buffer, output from before the call included, so text already seen
// satisfies count 1 at once; to wait for a second "ok" after one has arrived, pass count 2. On
// deadline or process exit it reads once more and rechecks.
bool EnginePeer::waitFor(const QByteArray &text, int timeoutMs, int count)
{
    QDeadlineTimer deadline(timeoutMs);
    readAvailable();
    while (m_output.count(text) < count) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
            readAvailable();
            return m_output.count(text) >= count;
        }
        m_process.waitForReadyRead(50);
        readAvailable();
    }
    return true;
}

void EnginePeer::settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        // The wait is clamped to 1..50 ms, so a remaining time of 0 is never passed on; the loop
        // ends early if the process stops.
        m_process.waitForReadyRead(qMax<qint64>(1, qMin<qint64>(50, deadline.remainingTime())));
        readAvailable();
    }
    readAvailable();
}

// Output is gathered while waiting, so lines written just before exit are kept; returns whether
// the process has ended.
bool EnginePeer::waitForExit(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        m_process.waitForFinished(50);
        readAvailable();
    }
    readAvailable();
    return m_process.state() == QProcess::NotRunning;
}

bool EnginePeer::quit()
{
    // An engine already stopped counts as a successful quit.
    if (m_process.state() == QProcess::NotRunning)
        return true;
    send("quit");
    return waitForExit(15000);
}

// Reads only what is buffered now and never blocks.
QByteArray EnginePeer::received()
{
    readAvailable();
    return m_output;
}

// Being const, it reads nothing new and counts only what earlier calls gathered.
int EnginePeer::occurrences(const QByteArray &text) const
{
    return int(m_output.count(text));
}

QByteArray EnginePeer::errors() const
{
    QFile file(m_home.filePath(QStringLiteral("stderr.log")));
    // Empty when the file cannot be opened, as before start.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Strips any number of leading prompts, so "linphonec> linphonec> abc\r" becomes "abc"; empty
// lines and bare prompts are dropped. Only already-read output is seen.
QList<QByteArray> EnginePeer::lines() const
{
    QList<QByteArray> result;
    for (QByteArray line : m_output.split('\n')) {
        while (line.startsWith("linphonec> "))
            line.remove(0, 11);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && line != "linphonec>")
            result.append(line);
    }
    return result;
}
