// The real program asked to end by a signal, as a desktop session's logout
// (SIGTERM) or a terminal (SIGINT) asks it: it closes the normal way without
// its close question, unregisters on a SIPp registrar and saves its INI file.

#include "settings/realprogram.h"
#include "support/sipprunner.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <signal.h>

using namespace RealProgram;

class TestSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signalClosesTheNormalWay_data();
    void signalClosesTheNormalWay();

private:
    bool stageProgramFolder();

    ProgramDisplay m_display;
    QString m_home;
    QString m_program;
};

void TestSessionEnd::initTestCase()
{
    if (!QDir::homePath().contains(QStringLiteral("/testhome/")))
        QSKIP("run through ctest, which gives the test a home of its own");
    QVERIFY2(QFileInfo(programPath()).isExecutable(), qPrintable(programPath()));
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp (Debian package sip-tester) is not installed");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()
        || QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("Xvfb and xdotool are needed to find the program's window");
    QVERIFY2(m_display.start(), "no virtual X display could be started");
    m_home = QDir::homePath() + QStringLiteral("/session");
    QVERIFY(m_display.makeHome(m_home));
    QVERIFY(stageProgramFolder());
}

void TestSessionEnd::cleanupTestCase()
{
    if (!m_home.isEmpty()) {
        for (qint64 pid : instancesWithHome(m_home, programPath(m_program)))
            ::kill(pid_t(pid), SIGKILL);
    }
    m_display.stop();
}

bool TestSessionEnd::stageProgramFolder()
{
    // The engine is a copy of its own: the removal of stale engines at the
    // start concerns this test's engine alone.
    const QDir shipped(QStringLiteral(TIVOK_PROGRAM_DIR));
    m_program = m_home + QStringLiteral("/program");
    if (!QDir().mkpath(m_program + QStringLiteral("/bin"))
        || !QFile::copy(programPath(), programPath(m_program))
        || !QFile::copy(shipped.filePath(QStringLiteral("bin/linphonec")),
                        m_program + QStringLiteral("/bin/linphonec")))
        return false;
    for (const char *name : {"res", "doc", "lang", "factory.ini"}) {
        if (!QFile::link(shipped.filePath(QLatin1String(name)),
                         m_program + QLatin1Char('/') + QLatin1String(name)))
            return false;
    }
    return true;
}

void TestSessionEnd::signalClosesTheNormalWay_data()
{
    QTest::addColumn<int>("signal");
    QTest::addRow("SIGTERM") << int(SIGTERM);
    QTest::addRow("SIGINT") << int(SIGINT);
}

void TestSessionEnd::signalClosesTheNormalWay()
{
    QFETCH(int, signal);
    SippRunner registrar;
    QVERIFY(registrar.start(QStringLiteral("sip/registrar.xml")));
    const QString config = m_home + QStringLiteral("/.config/Tivok");
    const QString iniPath = config + QStringLiteral("/Tivok.ini");
    const QString logPath = config + QStringLiteral("/Tivok.log");
    QFile::remove(logPath);
    QFile::remove(config + QStringLiteral("/linphonerc"));
    {
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // "tivok" / "s3cret" in the key form of the INI file.
        ini.write("[Application]\nFirstRun=0\nMinimizeOnStart=0\nCurrentLanguageISO=cs\n"
                  "[Register]\nSIPserverIP=127.0.0.1\nSIPserverPort="
                  + QByteArray::number(registrar.port())
                  + "\nSIPserverKey=dGl2b2s6czNjcmV0\nDoors=1\n"
                    "[Door 1]\nDoorName=Door 1\nDoorPhoneIP=127.0.0.1\nDoorPhonePort=9\n"
                    "DoorPhoneCallNumber=101\n");
    }
    QVERIFY(!readFile(iniPath).contains("LocalRing"));

    QProcess program;
    program.setProcessEnvironment(m_display.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath(m_program), {});
    QVERIFY(program.waitForStarted(20000));
    QVERIFY(!m_display.waitForWindow(QStringLiteral("^Tivok$"), program, 90000).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(readFile(logPath).contains("STATUS: Tivok registered to: 127.0.0.1"),
                             60000);

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    // No question holds it up: it ends by itself.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(registrar.waitForExit(30000));
    QVERIFY2(registrar.succeeded(), qPrintable(registrar.report()));
    const QByteArray log = readFile(logPath);
    QVERIFY(log.contains("INFO: Tivok is asked to end: closing"));
    QVERIFY(log.contains("Tivok_to_SIP: unregister"));
    // The settings were saved: the file now holds every field.
    QVERIFY(readFile(iniPath).contains("LocalRing"));
}

QTEST_GUILESS_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
