// The whole system as a user sees it, with the real programs only: the
// intercom simulator and Tivok on an X display of the test's own. An
// intercom rings; Tivok comes forward with the right door and its live
// picture; the call button answers; door button 2 opens; the simulator
// switches relay 2 and the next camera picture in Tivok's window shows it;
// the call ends; an auxiliary camera button shows that camera; a caller
// Tivok does not know gets the unknown-caller treatment.
//
// Once peer to peer (Tivok on 127.0.0.1:5060, as the demo runs), once in
// server mode through a real SIP server on loopback (kamailio).
//
// Tivok is observed through its own log and the screen, the simulator
// through its status lines; both are driven from outside (xdotool clicks,
// the simulator's commands). A screenshot of each step is saved in the
// test's home (e2e_*.png).
#include "platform/staleprocesses.h"
#include "support/ports.h"
#include "support/stagedprogram.h"
#include "support/virtualdisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

namespace {

constexpr int Deadline = 60000; // generous: two cores shared with other work

using TestSupport::readWholeFile;
using TestSupport::writeWholeFile;

// Pixels of the simulator's "open" green in a part of the screen.
int greenPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 90 && c.blue() < 120)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestIntercomEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void peerToPeer();
    void serverMode();

private:
    void prepareHome(const QString &name);
    // The demo's configurations at this test's addresses; registerKeys
    // replace the demo's empty SIP server.
    void writeConfigurations(const QByteArray &registerKeys);
    // Holds Tivok's engine to one loopback address through keys of its
    // configuration that the program keeps: left to itself it listens on
    // every address, and other tests' peers could not take port 5060 on
    // theirs meanwhile.
    void seedEngine(const QString &address);
    void startSimulator(const QStringList &arguments);
    void startTivok();
    // Ring, answer, door button 2, relay 2 switched and shown open, the call
    // ends. Hands on Tivok's window for the steps that follow.
    void ringAnswerOpenDoor(const QString &shots, const QByteArray &caller, QString *window,
                            QRect *geometry);

    QByteArray simOutput();
    void simCommand(const QByteArray &line);
    QByteArray log() const { return readWholeFile(m_home + "/.config/Tivok/Tivok.log"); }
    void screenshot(const QString &name);
    QString tivokWindow();
    QRect windowGeometry(const QString &window);
    void click(const QString &window, int x, int y);

    VirtualDisplay m_display;
    QString m_simulator;
    QString m_program;
    QString m_home;
    QList<QString> m_addresses; // the three intercoms, then the stranger
    quint16 m_cameraPort = 0;
    QProcess m_sim;
    QByteArray m_simOutput;
    QProcess m_tivok;
    QProcess m_server;
};

void TestIntercomEndToEnd::initTestCase()
{
    // The test makes and deletes folders below its home.
    if (!QDir::homePath().contains(QStringLiteral("/testhome/")))
        QSKIP("run through ctest, which gives the test a home of its own");
    if (!VirtualDisplay::toolsAvailable())
        QSKIP("Xvfb, xdotool and ImageMagick are needed to drive and see the program");
    m_simulator = QStringLiteral(TIVOK_BINARY_DIR "/tools/intercom-sim/intercom-sim");
    QVERIFY2(QFileInfo(m_simulator).isExecutable(), qPrintable(m_simulator));
    m_program = QDir::homePath() + QStringLiteral("/program");
    QDir(m_program).removeRecursively();
    QVERIFY2(TestSupport::stageProgram(QStringLiteral(TIVOK_PROGRAM_DIR), m_program),
             "cannot stage the program");
    QVERIFY2(m_display.start(), "no virtual X display could be started");
}

void TestIntercomEndToEnd::cleanup()
{
    TestSupport::stopProcess(m_tivok);
    // Only the staged copy's engine: the other tests' engines run another file.
    if (!m_program.isEmpty())
        StaleProcesses::kill(m_program + "/bin/linphonec");
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.write("quit\n");
        m_sim.closeWriteChannel();
        if (!m_sim.waitForFinished(20000)) {
            m_sim.kill();
            m_sim.waitForFinished(5000);
        }
    }
    TestSupport::stopProcess(m_server);
}

void TestIntercomEndToEnd::cleanupTestCase()
{
    cleanup();
    m_display.stop();
}

void TestIntercomEndToEnd::prepareHome(const QString &name)
{
    m_home = QDir::homePath() + QLatin1Char('/') + name;
    QDir(m_home).removeRecursively();
    for (const char *folder : {"/.config/Tivok", "/.local/share", "/run", "/tmp"})
        QVERIFY(QDir().mkpath(m_home + QLatin1String(folder)));
    QFile::setPermissions(m_home + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_addresses.clear();
    for (int n = 0; n < 4; ++n) {
        m_addresses << TestSupport::freeLoopbackAddress();
        QVERIFY(!m_addresses.last().isEmpty());
    }
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress(m_addresses.first()), 0));
    m_cameraPort = probe.serverPort();
    m_simOutput.clear();
}

void TestIntercomEndToEnd::writeConfigurations(const QByteArray &registerKeys)
{
    QByteArray ini
        = readWholeFile(QStringLiteral(TIVOK_SOURCE_DIR "/tools/intercom-sim/demo/Tivok.ini"));
    QVERIFY(ini.contains("DoorPhoneIP=127.0.0.2"));
    QVERIFY(ini.contains("SIPserverIP=\n"));
    ini.replace("8080", QByteArray::number(m_cameraPort));
    for (int n = 2; n >= 0; --n)
        ini.replace("127.0.0." + QByteArray::number(n + 2), m_addresses.at(n).toLatin1());
    if (!registerKeys.isEmpty())
        ini.replace("SIPserverIP=\n", registerKeys);
    QVERIFY(writeWholeFile(m_home + "/.config/Tivok/Tivok.ini", ini));

    QByteArray simIni
        = readWholeFile(QStringLiteral(TIVOK_SOURCE_DIR "/tools/intercom-sim/demo/intercoms.ini"));
    for (int n = 1; n <= 3; ++n) {
        const QByteArray section = "[Intercom " + QByteArray::number(n) + "]";
        QVERIFY(simIni.contains(section));
        simIni.replace(section,
                       section + "\nAddress=" + m_addresses.at(n - 1).toLatin1()
                           + "\nCameraPort=" + QByteArray::number(m_cameraPort));
    }
    QVERIFY(writeWholeFile(m_home + "/intercoms.ini", simIni));
}

void TestIntercomEndToEnd::seedEngine(const QString &address)
{
    const QByteArray a = address.toLatin1();
    QVERIFY(writeWholeFile(m_home + "/.config/Tivok/linphonerc",
                           "[sip]\nbind_address=" + a
                               + "\nguess_hostname=0\ncontact=\"Tivok\" <sip:tivok@" + a
                               + ">\n[rtp]\nbind_address=" + a + "\n"));
}

void TestIntercomEndToEnd::startSimulator(const QStringList &arguments)
{
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(m_simulator,
                QStringList {QStringLiteral("--no-window"), QStringLiteral("--config"),
                             m_home + "/intercoms.ini"}
                    + arguments);
    QVERIFY(m_sim.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().count(" ready") == 3 || simOutput().contains("error"),
                             Deadline);
    QVERIFY2(!simOutput().contains("error"), simOutput().constData());
}

void TestIntercomEndToEnd::startTivok()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_FONT_DPI"));
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + "/.config");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + "/.local/share");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + "/run");
    environment.insert(QStringLiteral("TMPDIR"), m_home + "/tmp");
    m_tivok.setProcessEnvironment(environment);
    m_tivok.setStandardOutputFile(m_home + "/tivok.out");
    m_tivok.setStandardErrorFile(m_home + "/tivok.err");
    m_tivok.start(m_program + "/tivok", {});
    QVERIFY(m_tivok.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: SIP initialization successful")
                                 || m_tivok.state() == QProcess::NotRunning,
                             Deadline);
    QVERIFY2(m_tivok.state() == QProcess::Running, "Tivok ended while starting");
}

QByteArray TestIntercomEndToEnd::simOutput()
{
    m_simOutput += m_sim.readAllStandardOutput();
    return m_simOutput;
}

void TestIntercomEndToEnd::simCommand(const QByteArray &line)
{
    m_sim.write(line + '\n');
    m_sim.waitForBytesWritten(5000);
}

void TestIntercomEndToEnd::screenshot(const QString &name)
{
    const QString path = m_home + QLatin1Char('/') + name;
    QVERIFY2(m_display.screenshot(path), qPrintable(path));
    qInfo("screenshot %s", qPrintable(path));
}

QString TestIntercomEndToEnd::tivokWindow()
{
    const QString found = m_display
                              .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Tivok$")})
                              .value_or(QString());
    return found.section(QLatin1Char('\n'), 0, 0);
}

QRect TestIntercomEndToEnd::windowGeometry(const QString &window)
{
    const QString shell
        = m_display
              .xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
              .value_or(QString());
    QMap<QString, int> values;
    for (const QString &line : shell.split(QLatin1Char('\n')))
        values.insert(line.section(QLatin1Char('='), 0, 0),
                      line.section(QLatin1Char('='), 1).toInt());
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
}

void TestIntercomEndToEnd::click(const QString &window, int x, int y)
{
    QVERIFY(m_display
                .xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                          QString::number(x), QString::number(y), QStringLiteral("click"),
                          QStringLiteral("1")})
                .has_value());
}

void TestIntercomEndToEnd::ringAnswerOpenDoor(const QString &shots, const QByteArray &caller,
                                              QString *windowFound, QRect *geometryFound)
{
    const QByteArray door1 = m_addresses.at(0).toLatin1();
    const QByteArray camera = "http://" + door1 + ":" + QByteArray::number(m_cameraPort);

    // The intercom rings: Tivok knows it as door 1 and starts its camera.
    simCommand("ring 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: ringing"), Deadline);
    QVERIFY(log().contains("INFO: Incomming Phone Number: " + caller));
    QVERIFY(!log().contains("ERROR: Unknown Incomming Phone Number"));
    QTRY_VERIFY_WITH_TIMEOUT(
        log().contains("INFO: VIDEO: Starting Video stream: " + camera + "/video.mjpg"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("INFO: VIDEO: Connected to " + door1), Deadline);

    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = tivokWindow()).isEmpty(), Deadline);
    const QRect geometry = windowGeometry(window);
    QVERIFY2(geometry.width() > 300 && geometry.height() > 300, "Tivok's window has no size");
    // The camera picture between the title row and the button row.
    const QRect picture = geometry.adjusted(0, 60, 0, -110);
    QTest::qWait(1500); // a few pictures for the screenshot
    screenshot(shots + "1_ring.png");
    QVERIFY2(greenPixels(QImage(m_home + "/" + shots + "1_ring.png"), picture) < 500,
             "a relay shows open before any code was sent");

    // The bottom row: the call button, then the door buttons, each about
    // as wide as the row is high.
    const int row = geometry.height() - 66;
    const int button = 105;
    const int callX = 58;
    click(window, callX, row);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: call connected"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("call 1 connected"), Deadline);
    screenshot(shots + "2_connected.png");

    // Door button 2: the code goes down the call, the intercom switches
    // relay 2, and the camera shows it open.
    click(window, callX + 2 * button, row);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("INFO: Door 2 Open DTMF=\"######\""), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("relay 1.2 on"), Deadline);
    QVERIFY(!simOutput().contains("relay 1.1 on"));
    int green = 0;
    for (int attempt = 0; attempt < 5 && green < 2000; ++attempt) {
        QTest::qWait(500);
        screenshot(shots + "3_door_open.png");
        green = greenPixels(QImage(m_home + "/" + shots + "3_door_open.png"), picture);
    }
    QVERIFY2(green >= 2000,
             qPrintable(QStringLiteral("the picture shows no open relay (%1 green "
                                       "pixels)")
                            .arg(green)));

    // The opening ends the call; the relay drops by itself.
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("call 1 ended"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("relay 1.2 off"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: Call closed by Tivok")
                                 || log().contains("STATUS: call terminated"),
                             Deadline);
    *windowFound = window;
    *geometryFound = geometry;
}

void TestIntercomEndToEnd::peerToPeer()
{
    {
        // Tivok's peer-to-peer engine listens on this port, and the
        // intercoms call it there.
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 5060))
            QSKIP("UDP port 5060 on 127.0.0.1 is in use (another SIP program or Tivok itself): "
                  "Tivok's peer-to-peer engine needs it");
    }
    prepareHome(QStringLiteral("p2p"));
    seedEngine(QStringLiteral("127.0.0.1"));
    writeConfigurations({});
    startSimulator({});
    startTivok();
    QString window;
    QRect geometry;
    const QByteArray door1 = m_addresses.at(0).toLatin1();
    const QByteArray camera = "http://" + door1 + ":" + QByteArray::number(m_cameraPort);
    // Peer to peer, a door is known by its address.
    ringAnswerOpenDoor(QStringLiteral("e2e_"), "101@" + door1, &window, &geometry);
    if (QTest::currentTestFailed())
        return;

    // Camera button 3 of door 1, at the right end of the title row: the
    // first auxiliary camera of the intercom.
    click(window, geometry.width() - 84, 38);
    QTRY_VERIFY_WITH_TIMEOUT(
        log().contains("INFO: VIDEO: Starting Video stream from the auxiliary camera 3: " + camera
                       + "/aux1.mjpg"),
        Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(log().count("INFO: VIDEO: Connected to " + door1) >= 2, Deadline);
    QTest::qWait(1500); // a few pictures for the screenshot
    screenshot(QStringLiteral("e2e_4_auxiliary_camera.png"));

    // The same intercom's name and number from an address Tivok does not
    // know: no door is chosen and the caller is shown as unknown.
    const QByteArray stranger = m_addresses.at(3).toLatin1();
    simCommand("ring 1 from " + stranger);
    QTRY_VERIFY_WITH_TIMEOUT(
        log().contains("ERROR: Unknown Incomming Phone Number: 101@" + stranger), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(log().count("STATUS: ringing") == 2, Deadline);
    QTest::qWait(1500); // the window comes forward
    screenshot(QStringLiteral("e2e_5_unknown_caller.png"));
    simCommand("hangup 1");
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("call 1 from " + stranger + " ended"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(log().count("STATUS: call terminated") >= 1, Deadline);
}

void TestIntercomEndToEnd::serverMode()
{
    const QString kamailio = QStandardPaths::findExecutable(
        QStringLiteral("kamailio"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (kamailio.isEmpty())
        QSKIP("kamailio is needed as the SIP server (apt-get install kamailio, then stop its "
              "system service, which takes port 5060 on every address)");
    prepareHome(QStringLiteral("server"));
    // The SIP server and Tivok's engine (a random port in server mode) on
    // addresses of their own.
    const QString serverAddress = TestSupport::freeLoopbackAddress();
    const QString tivokAddress = TestSupport::freeLoopbackAddress();
    QVERIFY(!serverAddress.isEmpty() && !tivokAddress.isEmpty());
    quint16 port = 0;
    {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress(serverAddress), 0));
        port = probe.localPort();
    }
    const QString server = serverAddress + QLatin1Char(':') + QString::number(port);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(m_home + "/kamailio.log");
    m_server.start(kamailio,
                   {QStringLiteral("-f"), QStringLiteral(TIVOK_TEST_DATA_DIR "/tools/kamailio.cfg"),
                    QStringLiteral("-DD"), QStringLiteral("-E"), QStringLiteral("-l"),
                    QStringLiteral("udp:") + server, QStringLiteral("-Y"), m_home + "/run",
                    QStringLiteral("-P"), m_home + "/run/kamailio.pid"});
    QVERIFY(m_server.waitForStarted(20000));

    seedEngine(tivokAddress);
    // Tivok's account: tivok, password "secret" (user:password in Base64).
    const QByteArray portText = QByteArray::number(port);
    writeConfigurations("SIPserverIP=" + serverAddress.toLatin1() + "\nSIPserverPort=" + portText
                        + "\nSIPregistrarPort=" + portText + "\nSIPproxyPort=" + portText
                        + "\nSIPserverKey=dGl2b2s6c2VjcmV0\n");
    // The intercoms register as 101, 102 and 103 and call Tivok's number.
    startSimulator({QStringLiteral("--registrar"), server, QStringLiteral("--tivok-number"),
                    QStringLiteral("tivok")});
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().count("register ") == 3, Deadline);
    QVERIFY2(simOutput().count(" ok\n") == 3, simOutput().constData());
    startTivok();
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: Tivok registered to: " + server.toLatin1()),
                             Deadline);

    // Through a server, a door is known by its number.
    QString window;
    QRect geometry;
    ringAnswerOpenDoor(QStringLiteral("e2e_server_"), "101@" + serverAddress.toLatin1(), &window,
                       &geometry);

    // The log file is what a support mail attaches: after a registration, a
    // call, an opened door and intercom 3's camera account in the settings,
    // it holds none of the accounts' secrets, in plain or in key form.
    for (const QByteArray &secret : {QByteArray("secret"), QByteArray("dGl2b2s6c2VjcmV0"),
                                     QByteArray("door3"), QByteArray("YWRtaW46ZG9vcjM=")})
        QVERIFY2(!log().contains(secret), secret.constData());
}

QTEST_GUILESS_MAIN(TestIntercomEndToEnd)
#include "tst_intercom_e2e.moc"
