// Saving the settings restarts the program: the staged program, on an X
// display of its own, opens its first-run settings; a key press saves
// them; the program must end, start again as a new process that the
// single-instance check lets through, and that new instance must read the
// INI file the old one wrote.
//
// Driven from outside like a user would: Xvfb for the display, xdotool for
// finding the dialog and pressing Enter on its focused save button.
#include "realprogram.h"

#include <QStandardPaths>
#include <QUdpSocket>

#include <csignal>
#include <sys/types.h>

using namespace RealProgram;

namespace {

// A UDP port nobody uses right now: the new instance's engine, should it
// get as far as registering, must not reach another test's SIP peer.
quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

} // namespace

class TestSettingsRestart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void savingRestartsWithTheNewIni();

private:
    RealProgram::ProgramDisplay m_display;
    QString m_home;
};

void TestSettingsRestart::initTestCase()
{
    // The test makes and deletes a home folder for the program below its own.
    if (!QDir::homePath().contains(QStringLiteral("/testhome/")))
        QSKIP("run through ctest, which gives the test a home of its own");
    QVERIFY2(QFileInfo(programPath()).isExecutable(), qPrintable(programPath()));
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()
        || QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("Xvfb and xdotool are needed to drive the program's windows");

    QVERIFY2(m_display.start(), "no virtual X display could be started");
    m_home = QDir::homePath() + QStringLiteral("/restart");
    QVERIFY(m_display.makeHome(m_home));
    QVERIFY(m_display.xdotool({"getdisplaygeometry"}).has_value());
}

void TestSettingsRestart::cleanupTestCase()
{
    if (!m_home.isEmpty()) {
        for (qint64 pid : instancesWithHome(m_home))
            ::kill(pid_t(pid), SIGTERM);
    }
    m_display.stop();
}

void TestSettingsRestart::savingRestartsWithTheNewIni()
{
    const QString configFolder = m_home + QStringLiteral("/.config/Tivok");
    const QString ini = configFolder + QStringLiteral("/Tivok.ini");
    const QString log = configFolder + QStringLiteral("/Tivok.log");
    QByteArray fixture
        = readFile(QStringLiteral(TIVOK_TEST_DATA_DIR "/settings/restart-first-run.ini"));
    const quint16 port = freeUdpPort();
    QVERIFY(port != 0);
    fixture.replace("SIPserverPort=5060", "SIPserverPort=" + QByteArray::number(port));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fixture);
    }

    QProcess first;
    first.setProcessEnvironment(m_display.environment());
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(programPath(), {});
    QVERIFY(first.waitForStarted(20000));
    const qint64 firstPid = first.processId();

    // The first-run settings open 2 s after the start, with the focus on
    // "Uložit a Restartovat".
    QString dialog;
    QDeadlineTimer deadline(60000);
    while (dialog.isEmpty() && first.state() == QProcess::Running && !deadline.hasExpired()) {
        dialog = m_display.xdotool({"search", "--onlyvisible", "--name", "^Tivok - Prv"})
                     .value_or(QString());
        if (dialog.isEmpty())
            QTest::qWait(250);
    }
    QVERIFY2(first.state() == QProcess::Running, "the program ended before its first-run settings");
    QVERIFY2(!dialog.isEmpty(), "the first-run settings did not open");
    dialog = dialog.section(QLatin1Char('\n'), 0, 0);
    // A key pressed before the window has the input focus is lost; on a
    // busy machine that may take a moment, so press again while the old
    // instance is still there.
    for (int attempt = 0; attempt < 3 && first.state() != QProcess::NotRunning; ++attempt) {
        m_display.xdotool({"windowfocus", "--sync", dialog});
        m_display.xdotool({"key", "--clearmodifiers", "Return"});
        first.waitForFinished(20000);
    }

    // The old instance ends on its own ...
    QTRY_VERIFY_WITH_TIMEOUT(first.state() == QProcess::NotRunning, 30000);
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);

    // ... and a new one starts, is not refused as a second instance, and
    // reads what the old one saved.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(log).count("---------- START NEW INSTANCE") == 2, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("INI FILE: Doors= 1"), 30000);
    const QByteArray text = readFile(log);
    const QByteArray second = text.mid(text.lastIndexOf("---------- START NEW INSTANCE"));
    QVERIFY(!second.contains("---------- THE FIRST RUN"));
    QVERIFY(second.contains("INI FILE: FirstRun= 0"));
    QVERIFY(second.contains("INI FILE: SIPserverIP= 127.0.0.1"));
    QVERIFY(second.contains("INI FILE: Door[1].DoorPhoneIP= 127.0.0.10"));
    // The old instance logged the save and switched the autostart entry on
    // (a first run offers it checked).
    const QByteArray firstPart = text.left(text.lastIndexOf("---------- START NEW INSTANCE"));
    QVERIFY(firstPart.contains("SETTINGS_BO: Settings changed"));
    QVERIFY(firstPart.contains("SETTINGS_BO: Write Key: " + programPath().toLocal8Bit()));
    QVERIFY(QFileInfo::exists(m_home + "/.config/autostart/tivok.desktop"));

    const QByteArray saved = readFile(ini);
    QVERIFY(saved.contains("FirstRun=0"));
    QVERIFY(saved.contains("[Door 1]"));
    QVERIFY(saved.contains("DoorName=Vchod A"));
    QVERIFY(!saved.contains("[Door 2]")); // a first run loads and saves one door
    QVERIFY(readFile(configFolder + "/Tivok.conf").contains("Restart=true"));

    QList<qint64> running;
    QTRY_VERIFY_WITH_TIMEOUT(!(running = instancesWithHome(m_home)).isEmpty(), 30000);
    QCOMPARE(running.size(), 1);
    QVERIFY(running.first() != firstPid);
    ::kill(pid_t(running.first()), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(running.first()), 30000);
}

QTEST_GUILESS_MAIN(TestSettingsRestart)
#include "tst_settingsrestart.moc"
