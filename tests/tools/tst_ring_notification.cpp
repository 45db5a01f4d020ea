// A ring seen on the desktop without the window, with the real programs
// only: the intercom simulator, Tivok, a session bus and Debian's
// notification daemon (dunst) on an X display of the test's own. A ring
// shows a notice naming the door with the camera's first picture; its
// "Answer" answers the call; on the next ring "Open door 1" reaches the
// simulator's relay 1; a ring nobody answers is counted as missed; the
// History window lists the three rings with their pictures and outcomes.
//
// The daemon is driven as a user would: its context menu (dunstctl
// context) through a menu program of the test's that picks the button, and
// a script of the test's that the daemon runs for each notice it shows.
// Screenshots of the notice and the History window are saved in the test's
// home (notification.png, history.png).
#include "platform/staleprocesses.h"
#include "support/ports.h"
#include "support/stagedprogram.h"
#include "support/virtualdisplay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {

constexpr int Deadline = 60000; // generous: two cores shared with other work

using TestSupport::readWholeFile;
using TestSupport::stopProcess;
using TestSupport::writeWholeFile;

constexpr QFileDevice::Permissions Executable
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

class TestRingNotification : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ringsOnTheDesktop();

private:
    QProcessEnvironment environment() const;
    void startBusAndDaemon();
    void startSimulatorAndTivok();
    // The next notice the daemon shows, as the daemon's script saw it.
    QByteArray waitForNotice(int number);
    // Picks the notice's button whose caption the menu line holds.
    void choose(const QByteArray &caption);
    int noticesShown();
    int noticesSeen() { return readWholeFile(m_home + "/seen.log").split('\n').count("---"); }
    void simCommand(const QByteArray &line);
    QByteArray simOutput();
    QByteArray log() const { return readWholeFile(m_home + "/.config/Tivok/Tivok.log"); }
    QString windowNamed(const QString &name);

    VirtualDisplay m_display;
    QString m_home;
    QString m_program;
    QString m_busAddress;
    QString m_tivokAddress;
    QString m_doorAddress;
    QProcess m_bus;
    QProcess m_dunst;
    QProcess m_sim;
    QProcess m_tivok;
    QByteArray m_simOutput;
};

void TestRingNotification::initTestCase()
{
    if (!QDir::homePath().contains(QStringLiteral("/testhome/")))
        QSKIP("run through ctest, which gives the test a home of its own");
    if (!VirtualDisplay::toolsAvailable())
        QSKIP("Xvfb, xdotool and ImageMagick are needed to drive and see the program");
    for (const char *tool : {"dunst", "dunstctl", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("dunst and dbus-daemon are needed (tools/packages.txt)");
    }
    m_home = QDir::homePath() + QStringLiteral("/desktop");
    QDir(m_home).removeRecursively();
    for (const char *folder : {"/.config/Tivok", "/.local/share", "/run", "/tmp"})
        QVERIFY(QDir().mkpath(m_home + QLatin1String(folder)));
    QFile::setPermissions(m_home + "/run", Executable);
    m_program = m_home + QStringLiteral("/program");
    QVERIFY2(TestSupport::stageProgram(QStringLiteral(TIVOK_PROGRAM_DIR), m_program),
             "cannot stage the program");
    QVERIFY2(m_display.start(), "no virtual X display could be started");
    startBusAndDaemon();
}

void TestRingNotification::cleanupTestCase()
{
    stopProcess(m_tivok);
    if (!m_program.isEmpty())
        StaleProcesses::kill(m_program + "/bin/linphonec");
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.write("quit\n");
        m_sim.closeWriteChannel();
        if (!m_sim.waitForFinished(20000))
            stopProcess(m_sim);
    }
    stopProcess(m_dunst);
    stopProcess(m_bus);
    m_display.stop();
}

QProcessEnvironment TestRingNotification::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_FONT_DPI"));
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    environment.insert(QStringLiteral("HOME"), m_home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + "/.config");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + "/.local/share");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + "/run");
    environment.insert(QStringLiteral("TMPDIR"), m_home + "/tmp");
    return environment;
}

void TestRingNotification::startBusAndDaemon()
{
    // A session bus of the test's own, on a socket in its home.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1"),
                 QStringLiteral("--address=unix:path=") + m_home + "/run/bus"});
    QVERIFY(m_bus.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning,
                             Deadline);
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY2(m_busAddress.startsWith(QStringLiteral("unix:")), qPrintable(m_busAddress));

    // The menu program answers the daemon's context menu with the line of
    // the chosen button; the script records every notice shown.
    QVERIFY(writeWholeFile(m_home + "/menu.sh",
                           "#!/bin/sh\ncat > \"" + m_home.toUtf8()
                               + "/menu.in\"\ngrep -m1 -F \"$(cat \"" + m_home.toUtf8()
                               + "/choice\")\" \"" + m_home.toUtf8() + "/menu.in\"\n",
                           Executable));
    QVERIFY(writeWholeFile(m_home + "/seen.sh",
                           "#!/bin/sh\n{ env | grep '^DUNST_' | sort; echo ---; } >> \""
                               + m_home.toUtf8() + "/seen.log\"\n",
                           Executable));
    QVERIFY(writeWholeFile(m_home + "/dunstrc",
                           "[global]\n    dmenu = " + m_home.toUtf8()
                               + "/menu.sh\n"
                                 "    show_indicators = false\n    max_icon_size = 128\n"
                                 "[everything]\n    summary = \"*\"\n    script = "
                               + m_home.toUtf8() + "/seen.sh\n"));
    m_dunst.setProcessEnvironment(environment());
    m_dunst.setProcessChannelMode(QProcess::MergedChannels);
    m_dunst.setStandardOutputFile(m_home + "/dunst.log");
    m_dunst.start(QStringLiteral("dunst"), {QStringLiteral("-config"), m_home + "/dunstrc"});
    QVERIFY(m_dunst.waitForStarted(20000));
    // The daemon is up once it answers on the bus.
    QTRY_VERIFY_WITH_TIMEOUT(noticesShown() == 0, Deadline);
}

int TestRingNotification::noticesShown()
{
    QProcess count;
    count.setProcessEnvironment(environment());
    count.start(QStringLiteral("dunstctl"), {QStringLiteral("count"), QStringLiteral("displayed")});
    if (!count.waitForFinished(20000) || count.exitCode() != 0)
        return -1;
    bool ok = false;
    const int shown = count.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? shown : -1;
}

void TestRingNotification::startSimulatorAndTivok()
{
    m_tivokAddress = TestSupport::freeLoopbackAddress();
    m_doorAddress = TestSupport::freeLoopbackAddress();
    QVERIFY(!m_tivokAddress.isEmpty() && !m_doorAddress.isEmpty());
    quint16 cameraPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress(m_doorAddress), 0));
        cameraPort = probe.serverPort();
    }
    // The demo's first intercom at the test's addresses, the others unused.
    QByteArray ini
        = readWholeFile(QStringLiteral(TIVOK_SOURCE_DIR "/tools/intercom-sim/demo/Tivok.ini"));
    QVERIFY(ini.contains("DoorPhoneIP=127.0.0.2"));
    ini.replace("8080", QByteArray::number(cameraPort));
    ini.replace("127.0.0.2", m_doorAddress.toLatin1());
    QVERIFY(writeWholeFile(m_home + "/.config/Tivok/Tivok.ini", ini));
    // Tivok's engine on an address of its own, so tests beside this one
    // may use 5060 on theirs.
    const QByteArray a = m_tivokAddress.toLatin1();
    QVERIFY(writeWholeFile(m_home + "/.config/Tivok/linphonerc",
                           "[sip]\nbind_address=" + a
                               + "\nguess_hostname=0\ncontact=\"Tivok\" <sip:tivok@" + a
                               + ">\n[rtp]\nbind_address=" + a + "\n"));
    QVERIFY(writeWholeFile(m_home + "/intercoms.ini",
                           "[Simulator]\nIntercoms=1\nTivok=" + a
                               + "\n[Intercom 1]\nName=Door 1\nAddress=" + m_doorAddress.toLatin1()
                               + "\nCameraPort=" + QByteArray::number(cameraPort) + "\n"));

    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start(
        QStringLiteral(TIVOK_BINARY_DIR "/tools/intercom-sim/intercom-sim"),
        {QStringLiteral("--no-window"), QStringLiteral("--config"), m_home + "/intercoms.ini"});
    QVERIFY(m_sim.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains(" ready") || simOutput().contains("error"),
                             Deadline);
    QVERIFY2(!simOutput().contains("error"), simOutput().constData());

    m_tivok.setProcessEnvironment(environment());
    m_tivok.setStandardOutputFile(m_home + "/tivok.out");
    m_tivok.setStandardErrorFile(m_home + "/tivok.err");
    m_tivok.start(m_program + "/tivok", {});
    QVERIFY(m_tivok.waitForStarted(20000));
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: Tivok registered to: ")
                                 || m_tivok.state() == QProcess::NotRunning,
                             Deadline);
    QVERIFY2(m_tivok.state() == QProcess::Running, "Tivok ended while starting");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("INFO: Desktop notifications: "), Deadline);
    QVERIFY2(log().contains("actions"), "the daemon offers no buttons on its notices");
}

QByteArray TestRingNotification::simOutput()
{
    m_simOutput += m_sim.readAllStandardOutput();
    return m_simOutput;
}

void TestRingNotification::simCommand(const QByteArray &line)
{
    m_sim.write(line + '\n');
    m_sim.waitForBytesWritten(5000);
}

QByteArray TestRingNotification::waitForNotice(int number)
{
    // The script's blocks, each closed by a line "---".
    const QDeadlineTimer deadline(Deadline);
    QList<QByteArray> blocks;
    do {
        blocks = readWholeFile(m_home + "/seen.log").split('\n');
        if (blocks.count("---") >= number)
            break;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    QByteArray block;
    int n = 0;
    for (const QByteArray &line : std::as_const(blocks)) {
        if (line == "---") {
            if (++n == number)
                return block;
            block.clear();
            continue;
        }
        block += line + '\n';
    }
    return {};
}

void TestRingNotification::choose(const QByteArray &caption)
{
    QVERIFY(writeWholeFile(m_home + "/choice", caption));
    QProcess menu;
    menu.setProcessEnvironment(environment());
    menu.start(QStringLiteral("dunstctl"), {QStringLiteral("context")});
    QVERIFY(menu.waitForFinished(20000));
}

QString TestRingNotification::windowNamed(const QString &name)
{
    return m_display
        .xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), name})
        .value_or(QString())
        .section(QLatin1Char('\n'), 0, 0);
}

void TestRingNotification::ringsOnTheDesktop()
{
    startSimulatorAndTivok();
    if (QTest::currentTestFailed())
        return;
    const QString history = m_home + "/.local/share/Tivok/history";

    // A ring: a notice naming the door, with the camera's first picture,
    // kept in the history.
    simCommand("ring 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: ringing"), Deadline);
    QByteArray notice = waitForNotice(1);
    QVERIFY2(notice.contains("DUNST_SUMMARY=Door 1\n"), notice.constData());
    // A notice may show before the picture came; the picture replaces it.
    for (int shown = 2;
         !notice.isEmpty() && !notice.contains("DUNST_ICON_PATH=" + history.toUtf8()); ++shown)
        notice = waitForNotice(shown);
    QVERIFY2(!notice.isEmpty(), "no notice with the camera's picture");
    const QString picture = QString::fromUtf8(notice.mid(notice.indexOf("DUNST_ICON_PATH=") + 16))
                                .section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(!QImage(picture).isNull(), qPrintable(picture));
    QTest::qWait(1000); // the notice drawn for the screenshot
    QVERIFY(m_display.screenshot(m_home + "/notification.png"));

    // "Answer" answers; the notice goes.
    choose("Answer");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: call connected"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("call 1 connected"), Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(noticesShown(), 0, Deadline);
    simCommand("hangup 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("STATUS: call terminated"), Deadline);

    // The next ring: "Open door 1" sends the code; the simulator's relay 1
    // switches.
    int seen = noticesSeen();
    simCommand("ring 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().count("STATUS: ringing") == 2, Deadline);
    QVERIFY(!waitForNotice(seen + 1).isEmpty());
    choose("Open door 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("INFO: Door 1 Open DTMF=\"######\""), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().contains("relay 1.1 on"), Deadline);
    QTRY_VERIFY_WITH_TIMEOUT(simOutput().count("call 1 ended") >= 2, Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(noticesShown(), 0, Deadline);

    // A ring nobody answers is missed, and counted for the tray.
    QTRY_VERIFY_WITH_TIMEOUT(log().count("STATUS: call terminated") >= 2
                                 || log().contains("STATUS: Call closed by Tivok"),
                             Deadline);
    seen = noticesSeen();
    simCommand("ring 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().count("STATUS: ringing") == 3, Deadline);
    QVERIFY(!waitForNotice(seen + 1).isEmpty());
    simCommand("hangup 1");
    QTRY_VERIFY_WITH_TIMEOUT(log().contains("INFO: Missed rings: 1"), Deadline);
    QTRY_COMPARE_WITH_TIMEOUT(noticesShown(), 0, Deadline);

    // The record: three rings, newest first in the window, each with its
    // picture and outcome.
    const QJsonArray rings
        = QJsonDocument::fromJson(readWholeFile(history + "/rings.json")).array();
    QCOMPARE(rings.size(), 3);
    const QStringList outcomes = {"answered", "door opened", "missed"};
    for (int n = 0; n < 3; ++n) {
        const QJsonObject ring = rings.at(n).toObject();
        QCOMPARE(ring.value("name").toString(), QStringLiteral("Door 1"));
        QCOMPARE(ring.value("outcome").toString(), outcomes.at(n));
        const QString file
            = history + QStringLiteral("/ring-%1.jpg").arg(qint64(ring.value("id").toDouble()));
        QVERIFY2(!QImage(file).isNull(), qPrintable(file));
    }

    // The History window from the keyboard (Ctrl+H in the main window).
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = windowNamed(QStringLiteral("^Tivok$"))).isEmpty(),
                             Deadline);
    QVERIFY(m_display
                .xdotool({QStringLiteral("windowfocus"), window, QStringLiteral("key"),
                          QStringLiteral("ctrl+h")})
                .has_value());
    QTRY_VERIFY_WITH_TIMEOUT(!windowNamed(QStringLiteral("^Tivok - History$")).isEmpty(), Deadline);
    QTest::qWait(1000); // drawn for the screenshot
    QVERIFY(m_display.screenshot(m_home + "/history.png"));
}

QTEST_GUILESS_MAIN(TestRingNotification)
#include "tst_ring_notification.moc"
