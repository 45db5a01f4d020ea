/*
 * Runs one intercom's SIP engine as a child process. start writes a private configuration into a
 * temporary home and launches the engine with it. The public methods turn requests into command
 * lines on its standard input, and readOutput splits its standard output into lines that evaluate
 * turns into signals. Call state is known only from those lines, and m_stopping, set by the
 * destructor, tells an intended end of the process from a crash.
 */
#include "engineline.h"

#include <QFile>

#include <QUdpSocket>
#include <algorithm>

namespace {

// An even media port on the address whose odd neighbour (RTCP) is free as
// well: several intercoms on one machine must not draw the same port.
int freeRtpPort(const QHostAddress &address)
{
    // Each try asks the system for any free port and rounds it down to even, giving up with 0
    // after 50 tries. For example, a probe on 40000 already holds 40000, so only 40001 needs
    // binding and 40000 is returned. Every probing socket closes when the function returns.
    for (int attempt = 0; attempt < 50; ++attempt) {
        QUdpSocket probe;
        if (!probe.bind(address, 0))
            continue;
        const quint16 port = probe.localPort() & ~1u;
        QUdpSocket even;
        QUdpSocket odd;
        if (port >= 1024 && (port == probe.localPort() || even.bind(address, port))
            && odd.bind(address, port + 1))
            return port;
    }
    return 0;
}

// Drops every leading engine prompt, 11 characters each, then surrounding white space: "linphonec>
// linphonec> Ready" becomes "Ready".
QByteArray stripPrompt(QByteArray line)
{
    while (line.startsWith("linphonec> "))
        line.remove(0, 11);
    return line.trimmed();
}

} // namespace

EngineLine::EngineLine(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &EngineLine::readOutput);
    connect(&m_process, &QProcess::finished, this, [this] {
        if (!m_stopping)
            emit problem(QStringLiteral("the engine ended unexpectedly"));
    });
}

EngineLine::~EngineLine()
{
    // The engine ends on quit; one that hangs must not outlive the simulator.
    m_stopping = true;
    if (m_process.state() == QProcess::NotRunning)
        return;
    send("quit");
    // Up to three seconds for a clean quit, then a kill and up to three more seconds for the
    // process to go.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool EngineLine::start(QString *error)
{
    const QByteArray address = m_settings.address.toLatin1();
    const QHostAddress host(m_settings.address);
    // Both off: tones in the audio, sent and detected, as Tivok sends them.
    const bool info = m_settings.dtmf == DtmfMode::SipInfo;
    // SipInfo and Rfc4733 each set one of the two flags; InBand leaves both at 0.
    const bool rfc4733 = m_settings.dtmf == DtmfMode::Rfc4733;
    QByteArray rc = "[sound]\nplayback_dev_id=ALSA: default device\n"
                    "ringer_dev_id=ALSA: default device\ncapture_dev_id=ALSA: default device\n"
                    "[sip]\nuse_info="
        + QByteArray::number(info) + "\nuse_rfc2833=" + QByteArray::number(rfc4733)
        + "\nuse_ipv6=0\nsip_port=" + QByteArray::number(m_settings.sipPort)
        + "\nsip_tcp_port=-1\nsip_tls_port=-1\nbind_address=" + address
        + "\nguess_hostname=0\ncontact=\"" + m_settings.name.toUtf8()
        + "\" <sip:" + m_settings.user.toUtf8() + "@" + address + ">\n";
    // Three separate probes, one per media kind; a port of 0 is written as it is when no pair was
    // found.
    rc += "[rtp]\naudio_rtp_port=" + QByteArray::number(freeRtpPort(host))
        + "\nvideo_rtp_port=" + QByteArray::number(freeRtpPort(host))
        + "\ntext_rtp_port=" + QByteArray::number(freeRtpPort(host)) + "\nbind_address=" + address
        + "\n[net]\nuse_nat=0\nuse_stun=0\nuse_ice=0\n";
    // The codecs the program offers (PCMU and PCMA), no video over SIP:
    // the picture comes from the camera over HTTP.
    for (int i = 0; i <= 10; ++i) {
        rc += "[audio_codec_" + QByteArray::number(i)
            + "]\nenabled=" + QByteArray::number(i == 3 || i == 4) + "\n";
    }
    rc += "[video_codec_0]\nenabled=0\n[video_codec_1]\nenabled=0\n";

    // The configuration text is built before this check, but nothing is written or started without
    // the temporary home.
    if (!m_home.isValid()) {
        *error = QStringLiteral("no temporary folder for the engine");
        return false;
    }
    const QString rcPath = m_home.filePath(QStringLiteral("linphonerc"));
    QFile file(rcPath);
    // A short write also counts as a failure, so the engine never reads a truncated configuration.
    if (!file.open(QIODevice::WriteOnly) || file.write(rc) != rc.size()) {
        *error = QStringLiteral("cannot write ") + rcPath;
        return false;
    }
    file.close();

    // A home of its own: the engine keeps data there and must never touch
    // the user's, nor open a window on the user's display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       m_home.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardErrorFile(m_home.filePath(QStringLiteral("engine.log")));
    // -c points the engine at the file just written; -a is added only for auto-answer.
    QStringList arguments {QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("-c"), rcPath};
    if (m_settings.autoAnswer)
        arguments << QStringLiteral("-a");
    m_process.start(m_settings.enginePath, arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = m_settings.enginePath + QStringLiteral(": ") + m_process.errorString();
        return false;
    }
    return true;
}

void EngineLine::send(const QByteArray &line)
{
    // Commands given before start, or after the engine has ended, are dropped without notice.
    if (m_process.state() == QProcess::Running)
        m_process.write(line + '\n');
}

void EngineLine::call(const QString &target)
{
    send("call " + target.toUtf8() + " --audio-only");
}

void EngineLine::hangUp()
{
    send("terminate");
}

bool EngineLine::sendDigits(const QString &digits)
{
    static const QString allowed = QStringLiteral("0123456789*#ABCD");
    // Every character must be a DTMF symbol, compared in upper case, and an empty string is
    // refused. The check runs before toLatin1, so no character outside the set reaches the engine.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return allowed.contains(c.toUpper());
        }))
        return false;
    // The digits go as one line, upper-cased: "12a#" is sent as "12A#".
    send(digits.toUpper().toLatin1());
    return true;
}

void EngineLine::registerAt(const QString &registrar, const QString &password)
{
    send("register sip:" + m_settings.user.toUtf8() + "@" + registrar.toUtf8() + " "
         + registrar.toUtf8() + " " + password.toUtf8());
}

void EngineLine::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // Only complete lines are handled; a trailing part without a line end waits in m_pending for
    // the next read.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        evaluate(stripPrompt(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
    // The engine's prompt stays without a line end; a line never ends in one.
    if (m_pending.size() > 65536)
        m_pending.clear();
}

void EngineLine::evaluate(const QByteArray &line)
{
    // Empty lines, and lines that match none of the patterns below, produce no signal.
    if (line.isEmpty())
        return;
    if (line == "Ready") {
        emit ready();
    } else if (line.endsWith("is contacting you")) {
        // Cuts the 17-character suffix and the space before it: "sip:a@b is contacting you" gives
        // "sip:a@b".
        emit incoming(QString::fromUtf8(line.left(line.size() - 18)));
    } else if (line.startsWith("Calling...")) {
        emit calling();
    } else if (line.startsWith("Connected.")) {
        m_inCall = true;
        emit connected();
    } else if (line.startsWith("Call terminated") || line.startsWith("Call ended")) {
        m_inCall = false;
        emit ended();
    } else if (line.startsWith("Receiving tone ") && line.size() > 15) {
        // The prefix is 15 characters long, so the digit is the character right after it.
        emit tone(QChar::fromLatin1(line.at(15)));
    } else if (line.startsWith("Registration on ")) {
        // Success is read from " successful" anywhere in the line; the full line goes along as
        // text.
        emit registration(line.contains(" successful"), QString::fromUtf8(line));
    } else if (line.startsWith("Error:") || line.startsWith("Could not start")) {
        emit problem(QString::fromUtf8(line));
    }
}
