// The engine against hostile peers on its SIP port: single datagrams that
// crash a stock liblinphone 5.1 or make it deaf to their sender, torture
// messages in the spirit of RFC 4475, a second caller while a door rings,
// and caller addresses made up to look like the engine's own messages.

#include "support/enginepeer.h"
#include "protocollines.h"
#include "rawsippeer.h"
#include "support/sipprunner.h"

#include <QTcpSocket>
#include <QtTest>

#include <functional>

namespace {

QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(TIVOK_TEST_DATA_DIR "/engine/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A template for generated cases: INVITE with From taken from the case.
QByteArray inviteFrom(const QByteArray &from)
{
    return "INVITE sip:tivok@[engine_ip]:[engine_port] SIP/2.0\n"
           "Via: SIP/2.0/UDP [peer_ip]:[peer_port];branch=[branch]\n"
           "From: "
        + from
        + ";tag=1\n"
          "To: <sip:tivok@[engine_ip]:[engine_port]>\n"
          "Call-ID: [call_id]\n"
          "CSeq: 1 INVITE\n"
          "Contact: <sip:door@[peer_ip]:[peer_port]>\n"
          "Max-Forwards: 70\n"
          "Content-Type: application/sdp\n"
          "Content-Length: [len]\n"
          "\n"
          "v=0\n"
          "o=door 1 1 IN IP4 [peer_ip]\n"
          "s=-\n"
          "c=IN IP4 [peer_ip]\n"
          "t=0 0\n"
          "m=audio 9 RTP/AVP 0\n"
          "a=rtpmap:0 PCMU/8000\n";
}

// Binds the peer to port 5060, the intercoms' own port, on some loopback
// address that has it free.
bool bindToSipPort(RawSipPeer &peer)
{
    for (int host = 2; host < 64; ++host) {
        if (peer.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(host)), 5060))
            return true;
    }
    return false;
}

// What came of one hostile datagram followed by a well-formed INVITE (the
// probe) from the same socket.
struct Outcome
{
    int probeStatus = 0; // the engine's first answer of 180 or more to the probe
    bool exitedCleanly = false;
    QList<QByteArray> lines;
    QList<QByteArray> ringLines;
    QByteArray errors; // the engine's standard error
    QString report;
};

// finish, when given, reworks the datagram after its template is filled in.
Outcome sendThenProbe(RawSipPeer &peer, const QByteArray &hostile,
                      const std::function<QByteArray(QByteArray)> &finish = {})
{
    Outcome outcome;
    EnginePeer engine(QStringLiteral("tivok"));
    if (!engine.start({}) || !engine.waitFor("Ready")) {
        outcome.report = QStringLiteral("the engine did not start");
        return outcome;
    }
    QByteArray datagram = peer.expand(hostile, engine.sipPort(), "hostile-call");
    if (finish)
        datagram = finish(datagram);
    peer.send(datagram, engine.sipPort());
    peer.send(peer.invite(engine.sipPort(), "probe-call"), engine.sipPort());
    // Long URIs take belle-sip's parser seconds: a generous deadline.
    outcome.probeStatus = peer.waitForResponse("probe-call", 30000, 180);
    if (outcome.probeStatus == 180)
        engine.waitFor("<sip:probe@");
    engine.quit();
    outcome.exitedCleanly = engine.process().state() == QProcess::NotRunning
        && engine.process().exitStatus() == QProcess::NormalExit
        && engine.process().exitCode() == 0;
    outcome.lines = engine.lines();
    outcome.errors = engine.errors();
    for (const QByteArray &line : std::as_const(outcome.lines)) {
        if (line.contains("is contacting you"))
            outcome.ringLines.append(line);
    }
    outcome.report = QStringLiteral("probe status %1, exit status %2 code %3\n--- output\n%4")
                         .arg(outcome.probeStatus)
                         .arg(engine.process().exitStatus())
                         .arg(engine.process().exitCode())
                         .arg(QString::fromUtf8(engine.output().left(3000)));
    return outcome;
}

// Every line is one the engine may print, and none but the ring lines
// holds a text the program reacts to beyond its own.
void verifyNoFalseMessages(const Outcome &outcome)
{
    QCOMPARE(foreignLines(outcome.lines), QList<QByteArray>());
    int readyLines = 0;
    for (const QByteArray &line : outcome.lines) {
        readyLines += line.contains("Ready");
        QVERIFY2(!line.contains("Connected.") && !line.contains("Call terminated"),
                 line.left(300).constData());
    }
    QCOMPARE(readyLines, 1);
    for (const QByteArray &line : outcome.ringLines)
        QCOMPARE(reactionsIn(line), RingOnly);
}

// The TCP ports a process listens on, from /proc.
QList<int> listeningTcpPorts(qint64 pid)
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (target.contains(QLatin1String("socket:[")))
            inodes.insert(target.section(QLatin1Char('['), 1).chopped(1).toLatin1());
    }
    QList<int> ports;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // local address, state 0A (listening), inode
            if (fields.size() > 9 && fields[3] == "0A" && inodes.contains(fields[9]))
                ports.append(fields[1].split(':').last().toInt(nullptr, 16));
        }
    }
    return ports;
}

} // namespace

class TestEngineHostile : public QObject
{
    Q_OBJECT

private slots:
    void crashingDisplayNames_data();
    void crashingDisplayNames();
    void noStreamPortToReach();
    void brokenDatagramKeepsSenderServed_data();
    void brokenDatagramKeepsSenderServed();
    void tortureMessages_data();
    void tortureMessages();
    void secondCallIsBusy();
    void callerAddressCannotFakeMessages_data();
    void callerAddressCannotFakeMessages();
};

// Display names longer than belle-sip's 1 KiB marshalling buffer lose their
// closing quote inside liblinphone, which then builds the call from an
// address it could not parse and crashes. The message is dropped; the
// next call from the same sender rings.
void TestEngineHostile::crashingDisplayNames_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("rings");
    const QByteArray name(1200, 'A');
    QTest::addRow("the datagram found crashing the engine")
        << readFixture(QStringLiteral("crash_long_display_name.sip")) << false;
    QTest::addRow("unquoted From name")
        << inviteFrom(name + " <sip:101@[peer_ip]:[peer_port]>") << false;
    QTest::addRow("escaped quotes") << inviteFrom("\"" + QByteArray("\\\"").repeated(600)
                                                  + "\" <sip:101@[peer_ip]:[peer_port]>")
                                    << false;
    QTest::addRow("To name")
        << inviteFrom("<sip:101@[peer_ip]:[peer_port]>").replace("To: <", "To: \"" + name + "\" <")
        << false;
    QTest::addRow("long name within bounds still rings")
        << inviteFrom("\"" + QByteArray(300, 'B') + "\" <sip:101@[peer_ip]:[peer_port]>") << true;
}

void TestEngineHostile::crashingDisplayNames()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, rings);
    QVERIFY(!message.isEmpty());
    RawSipPeer peer;
    QVERIFY(peer.bind());
    const Outcome outcome = sendThenProbe(peer, message);
    QVERIFY2(outcome.exitedCleanly, qPrintable(outcome.report));
    QVERIFY2(outcome.probeStatus == (rings ? 486 : 180), qPrintable(outcome.report));
    QCOMPARE(outcome.ringLines.size(), 1);
    verifyNoFalseMessages(outcome);
}

// The datagram screen cannot see into TCP streams, and nothing calls the
// engine over TCP: a random TCP or TLS port in the configuration is only
// used for connections the engine opens, so the crash packet finds no
// stream port to reach the engine by.
void TestEngineHostile::noStreamPortToReach()
{
    EnginePeer engine(QStringLiteral("tivok"));
    QVERIFY(engine.start({})); // sip_tcp_port=-1 and sip_tls_port=-1, as the program writes
    QVERIFY(engine.waitFor("Ready"));
    const QList<int> ports = listeningTcpPorts(engine.process().processId());
    RawSipPeer peer;
    QVERIFY(peer.bind());
    const QByteArray packet = peer.expand(
        readFixture(QStringLiteral("crash_long_display_name.sip")), engine.sipPort(), "tcp-call");
    for (const int port : ports) {
        QTcpSocket stream;
        stream.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (stream.waitForConnected(5000)) {
            stream.write(packet);
            stream.waitForBytesWritten(5000);
            stream.waitForReadyRead(3000);
        }
    }
    QVERIFY(engine.quit());
    QCOMPARE(engine.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(ports, QList<int>());
}

// belle-sip reads a UDP sender like a stream: a datagram that does not end
// in one whole message leaves the rest of that sender's datagrams waiting
// for the missing bytes. A forged source address silences a real door.
void TestEngineHostile::brokenDatagramKeepsSenderServed_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("fromSipPort");
    QTest::addColumn<bool>("bareLineFeeds"); // CR LF turned into LF once filled in
    const QByteArray invite = inviteFrom("<sip:101@[peer_ip]:[peer_port]>");
    const QByteArray hugeLength = QByteArray(invite).replace("[len]", "99999999");
    QTest::addRow("Content-Length 99999999") << hugeLength << false << false;
    QTest::addRow("Content-Length 99999999 from port 5060") << hugeLength << true << false;
    QByteArray nulls = invite;
    nulls.insert(nulls.indexOf("Max-Forwards"), QByteArray(2000, '\0'));
    QTest::addRow("INVITE full of NUL bytes") << nulls << false << false;
    QTest::addRow("INVITE full of NUL bytes from port 5060") << nulls << true << false;
    QTest::addRow("nothing but NUL bytes") << QByteArray(1500, '\0') << false << false;
    QTest::addRow("header part never ends")
        << invite.left(invite.indexOf("\n\n")) << false << false;
    QTest::addRow("half an INVITE") << invite.left(200) << false << false;
    QTest::addRow("line ends without CR") << invite << false << true;
    QTest::addRow("a whole INVITE and the start of another") << invite
            + "INVITE sip:tivok@[engine_ip]:[engine_port] SIP/2.0\n"
              "Via: SIP/2.0/UDP [peer_ip]:[peer_port];branch=z9hG4bK-rest"
                                                             << false << false;
    QTest::addRow("body without Content-Length")
        << QByteArray(invite).replace("Content-Length: [len]\n", "") << false << false;
    QTest::addRow("text without a line end") << QByteArray("hello") << false << false;
    // Addresses liblinphone would write out cut: the door shown without its
    // address, or with a wrong port or host.
    QTest::addRow("10 KB user part from a known door")
        << inviteFrom("<sip:" + QByteArray(10000, '7') + "@[peer_ip]:[peer_port]>") << false
        << false;
    QTest::addRow("user part long enough to cut the port")
        << inviteFrom("<sip:" + QByteArray(990, '7') + "@[peer_ip]:[peer_port]>") << false << false;
    QTest::addRow("1 KB tag") << inviteFrom("<sip:101@[peer_ip]:[peer_port]>;x="
                                            + QByteArray(1000, 'x'))
                              << false << false;
    QTest::addRow("60 KB datagram") << QByteArray(invite).replace(
        "Max-Forwards: 70\n", "Max-Forwards: 70\nX-Padding: " + QByteArray(60000, 'x') + "\n")
                                    << false << false;
}

void TestEngineHostile::brokenDatagramKeepsSenderServed()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, fromSipPort);
    QFETCH(bool, bareLineFeeds);
    RawSipPeer peer;
    if (fromSipPort)
        QVERIFY2(bindToSipPort(peer), "no loopback address has port 5060 free");
    else
        QVERIFY(peer.bind());
    const Outcome outcome = sendThenProbe(peer, message, [bareLineFeeds](QByteArray datagram) {
        return bareLineFeeds ? datagram.replace("\r\n", "\n") : datagram;
    });
    QVERIFY2(outcome.exitedCleanly, qPrintable(outcome.report));
    QVERIFY2(outcome.probeStatus == 180, qPrintable(outcome.report));
    QCOMPARE(outcome.ringLines.size(), 1);
    const CallerCut caller = callerOf(outcome.ringLines.first());
    QCOMPARE(caller.number, QByteArray("probe"));
    const QByteArray sender
        = peer.address().toString().toLatin1() + ':' + QByteArray::number(peer.port());
    QCOMPARE(caller.host, sender);
    verifyNoFalseMessages(outcome);
    QVERIFY2(outcome.errors.contains("linphonec: dropped a SIP datagram from " + sender + ": "),
             outcome.errors.right(2000).constData());
}

// Each message is sent on its own to a fresh engine, then a well-formed
// call from the same socket: the engine lives, answers that call and
// prints nothing false. Valid INVITEs ring (the probe is then busy).
void TestEngineHostile::tortureMessages_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("rings");
    const struct
    {
        const char *name;
        bool rings;
    } cases[] = {
        // Valid, if unusual. wsinv carries a To tag of a dialog the engine
        // does not have; belle-sip refuses the escaped Contact parameters of
        // esc01 and the INVITE without Max-Forwards of inv2543.
        {"wsinv", false},
        {"intmeth", false},
        {"esc01", false},
        {"escnull", true},
        {"esc02", true},
        {"lwsdisp", true},
        {"longreq", true},
        {"semiuri", true},
        {"transports", true},
        {"mpart01", true},
        {"unreason", false},
        {"noreason", false},
        {"badbranch", true},
        {"zeromf", true},
        {"inv2543", false},
        {"regaut01", false},
        {"escheader", true},
        {"baddate", true},
        {"novelsc", true},
        // Invalid. liblinphone takes some of these INVITEs all the same (an
        // overlarge CSeq, an escaped header in the Request-URI, a CSeq of
        // another method, a Request-URI of an unknown scheme, an unknown
        // required extension, a body of unknown type): the caller is real
        // and shown as it is, so they ring.
        {"dblreq", false},
        {"badinv01", false},
        {"clerr", false},
        {"ncl", false},
        {"scalar02", true},
        {"quotbal", false},
        {"ltgtruri", false},
        {"lwsruri", false},
        {"lwsstart", false},
        {"trws", false},
        {"escruri", true},
        {"baddn", false},
        {"badaspec", false},
        {"badvers", false},
        {"mismatch01", true},
        {"mismatch02", false},
        {"bigcode", false},
        {"insuf", false},
        {"unkscm", true},
        {"multi01", false},
        {"mcl01", false},
        {"bext01", true},
        {"invut", true},
        {"sdp01", false},
    };
    for (const auto &c : cases)
        QTest::addRow("%s", c.name)
            << QStringLiteral("torture/%1.sip").arg(QLatin1String(c.name)) << c.rings;
}

void TestEngineHostile::tortureMessages()
{
    QFETCH(QString, fixture);
    QFETCH(bool, rings);
    const QByteArray message = readFixture(fixture);
    QVERIFY2(!message.isEmpty(), qPrintable(fixture));
    RawSipPeer peer;
    QVERIFY(peer.bind());
    const Outcome outcome = sendThenProbe(peer, message);
    QVERIFY2(outcome.exitedCleanly, qPrintable(outcome.report));
    QVERIFY2(outcome.probeStatus == (rings ? 486 : 180), qPrintable(outcome.report));
    QCOMPARE(outcome.ringLines.size(), 1);
    verifyNoFalseMessages(outcome);
}

// The program handles one call at a time: a second caller is told Busy
// Here and the engine says nothing of it; the ringing door can be answered.
void TestEngineHostile::secondCallIsBusy()
{
    EnginePeer engine(QStringLiteral("tivok"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    const QString remote = QStringLiteral("127.0.0.1:%1").arg(engine.sipPort());
    SippRunner door;
    QVERIFY(door.start(QStringLiteral("engine/invite_answered.xml"), {.remote = remote}));
    QVERIFY2(engine.waitFor("<sip:101@127.0.0.1:" + QByteArray::number(door.port())
                            + "> is contacting you"),
             qPrintable(QString::fromUtf8(engine.output()) + door.report()));

    SippRunner second;
    QVERIFY(second.start(QStringLiteral("engine/invite_busy.xml"), {.remote = remote}));
    QVERIFY(second.waitForExit(30000));
    QVERIFY2(second.succeeded(), qPrintable(second.report() + QString::fromUtf8(engine.output())));

    engine.send("answer");
    QVERIFY2(engine.waitFor("Connected."),
             qPrintable(QString::fromUtf8(engine.output()) + door.report()));
    engine.send("terminate");
    QVERIFY(engine.waitFor("Call ended"));
    QVERIFY(door.waitForExit(20000));
    QVERIFY2(door.succeeded(), qPrintable(door.report()));
    QVERIFY(engine.quit());
    QCOMPARE(engine.occurrences("is contacting you"), 1);
    QCOMPARE(engine.occurrences("Call terminated"), 0);
    QCOMPARE(engine.occurrences("555"), 0);
    QCOMPARE(foreignLines(engine.lines()), QList<QByteArray>());
}

// What the engine prints of a caller is a plain address: a user part of
// safe characters and bounded length, the host and port, no parameters.
// Door numbers and addresses are cut out of it as the program does.
void TestEngineHostile::callerAddressCannotFakeMessages_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("number"); // as cut by the program
    QTest::addColumn<QByteArray>("host"); // [peer]: the sending peer's address and port
    QTest::addRow("door") << QByteArray("<sip:101@[peer_ip]:[peer_port]>") << QByteArray("101")
                          << QByteArray("[peer]");
    QTest::addRow("user part Ready") << QByteArray("<sip:Ready@[peer_ip]:[peer_port]>")
                                     << QByteArray("%52eady") << QByteArray("[peer]");
    QTest::addRow("user part Connected.") << QByteArray("<sip:Connected.@[peer_ip]:[peer_port]>")
                                          << QByteArray("%43onnected.") << QByteArray("[peer]");
    QTest::addRow("user part Terminating...")
        << QByteArray("\"Door\" <sip:Terminating...@[peer_ip]:[peer_port]>")
        << QByteArray("%54erminating...") << QByteArray("[peer]");
    QTest::addRow("escaped words")
        << QByteArray("<sip:x%0ACall%20terminated@[peer_ip]:[peer_port]>")
        << QByteArray("x%0ACall%20%74erminated") << QByteArray("[peer]");
    QTest::addRow("escaped at sign and bracket")
        << QByteArray("<sip:101%40evil%3E@[peer_ip]:[peer_port]>") << QByteArray("101%40evil%3E")
        << QByteArray("[peer]");
    QTest::addRow("URI parameter Connected.")
        << QByteArray("<sip:101@[peer_ip]:[peer_port];x=Connected.;transport=udp>")
        << QByteArray("101") << QByteArray("[peer]");
    QTest::addRow("host Connected.") << QByteArray("<sip:101@Connected.example.com>")
                                     << QByteArray("101") << QByteArray("connected.example.com");
    QTest::addRow("host Ready") << QByteArray("<sip:101@Ready>") << QByteArray("101")
                                << QByteArray("ready");
    QTest::addRow("long user part cut, host kept")
        << "<sip:" + QByteArray(400, '7') + "@[peer_ip]:[peer_port]>" << QByteArray(64, '7') + "..."
        << QByteArray("[peer]");
}

void TestEngineHostile::callerAddressCannotFakeMessages()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, number);
    QFETCH(QByteArray, host);
    RawSipPeer peer;
    QVERIFY(peer.bind());
    if (host == "[peer]")
        host = "127.0.0.1:" + QByteArray::number(peer.port());

    EnginePeer engine(QStringLiteral("tivok"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    peer.send(peer.expand(inviteFrom(from), engine.sipPort(), "caller-call"), engine.sipPort());
    QVERIFY2(peer.waitForResponse("caller-call", 30000, 180) == 180,
             qPrintable(QString::fromUtf8(engine.output())));
    QVERIFY(engine.waitFor("is contacting you"));
    QVERIFY(engine.quit());

    QList<QByteArray> rings;
    for (const QByteArray &line : engine.lines()) {
        if (line.contains("is contacting you"))
            rings.append(line);
    }
    QCOMPARE(rings.size(), 1);
    const QByteArray line = rings.first();
    QCOMPARE(reactionsIn(line), RingOnly);
    QVERIFY2(isProtocolLine(line), line.left(300).constData());
    QVERIFY2(line.size() < 400, line.left(300).constData());
    const CallerCut caller = callerOf(line);
    QCOMPARE(caller.number, number);
    QCOMPARE(caller.host, host);
    QCOMPARE(engine.occurrences("Ready"), 1);
}

QTEST_GUILESS_MAIN(TestEngineHostile)
#include "tst_enginehostile.moc"
