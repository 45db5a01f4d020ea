// Saving the settings restarts the program: the staged program, on an X
// display of its own, opens its first-run settings; a key press saves
// them; the program must end, start again as a new process that the
// single-instance check lets through, and that new instance must read the
// INI file the old one wrote.
//
// Driven from outside like a user would: Xvfb for the display, xdotool for
// finding the dialog and pressing Enter on its focused save button.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <optional>
#include <sys/types.h>

namespace {

const QString ProgramDir = QStringLiteral(TIVOK_PROGRAM_DIR);

QString programPath()
{
    return ProgramDir + QStringLiteral("/tivok");
}

bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command name; a zombie has ended.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// A UDP port nobody uses right now: the new instance's engine, should it
// get as far as registering, must not reach another test's SIP peer.
quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

// The processes of this program started with the given home folder: the
// instances of this test, no one else's.
QList<qint64> instancesWithHome(const QString &home)
{
    QList<qint64> pids;
    const QString program = QFileInfo(programPath()).canonicalFilePath();
    const QByteArray marker = "HOME=" + home.toLocal8Bit();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() != program)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(marker) && isRunning(pid))
            pids << pid;
    }
    return pids;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    bool startDisplay();
    void stopDisplay();
    // The tool's output; nothing when it failed or did not finish.
    std::optional<QString> xdotool(const QStringList &arguments,
                                   const QString &display = QString());

    QProcess m_display;
    QString m_displayName;
    QString m_home;
    QProcessEnvironment m_environment;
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

    QVERIFY2(startDisplay(), "no virtual X display could be started");

    m_home = QDir::homePath() + QStringLiteral("/restart");
    QDir(m_home).removeRecursively();
    for (const char *folder : {"/.config/Tivok", "/.local/share", "/run", "/tmp"})
        QVERIFY(QDir().mkpath(m_home + QLatin1String(folder)));
    QFile::setPermissions(m_home + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_environment.remove(QStringLiteral("QT_FONT_DPI"));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    QVERIFY(xdotool({"getdisplaygeometry"}).has_value());
    m_environment.insert(QStringLiteral("HOME"), m_home);
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + "/.config");
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home + "/.local/share");
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + "/run");
    m_environment.insert(QStringLiteral("TMPDIR"), m_home + "/tmp");
}

void TestSettingsRestart::cleanupTestCase()
{
    if (!m_home.isEmpty()) {
        for (qint64 pid : instancesWithHome(m_home))
            ::kill(pid_t(pid), SIGTERM);
    }
    stopDisplay();
}

std::optional<QString> TestSettingsRestart::xdotool(const QStringList &arguments,
                                                    const QString &display)
{
    QProcess tool;
    QProcessEnvironment environment
        = m_environment.isEmpty() ? QProcessEnvironment::systemEnvironment() : m_environment;
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return std::nullopt;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

bool TestSettingsRestart::startDisplay()
{
    // Xvfb chooses a free display itself and reports its number once it
    // is ready. A display that cannot be reached after all (another server
    // coming or going at the same moment) is given up for a new one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_display.setProgram(QStringLiteral("Xvfb"));
        m_display.setArguments(
            {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        m_display.start();
        if (!m_display.waitForStarted(10000))
            continue;
        QDeadlineTimer deadline(30000);
        while (!m_display.canReadLine() && m_display.state() == QProcess::Running
               && !deadline.hasExpired())
            m_display.waitForReadyRead(500);
        if (m_display.canReadLine()) {
            const QString name
                = QLatin1Char(':') + QString::fromLatin1(m_display.readLine().trimmed());
            if (xdotool({"getdisplaygeometry"}, name)) {
                m_displayName = name;
                return true;
            }
            qWarning("display %s cannot be reached; starting another", qPrintable(name));
        }
        stopDisplay();
    }
    return false;
}

void TestSettingsRestart::stopDisplay()
{
    if (m_display.state() == QProcess::NotRunning)
        return;
    m_display.terminate();
    if (!m_display.waitForFinished(10000)) {
        m_display.kill();
        m_display.waitForFinished(5000);
    }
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
    first.setProcessEnvironment(m_environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(programPath(), {});
    QVERIFY(first.waitForStarted(20000));
    const qint64 firstPid = first.processId();

    // The first-run settings open 2 s after the start, with the focus on
    // "Uložit a Restartovat".
    QString dialog;
    QDeadlineTimer deadline(60000);
    while (dialog.isEmpty() && first.state() == QProcess::Running && !deadline.hasExpired()) {
        dialog = xdotool({"search", "--onlyvisible", "--name", "^Tivok - Prv"}).value_or(QString());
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
        xdotool({"windowfocus", "--sync", dialog});
        xdotool({"key", "--clearmodifiers", "Return"});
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
