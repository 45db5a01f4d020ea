// Hostile configuration files against the real main window: over-long
// values, a door count out of range and a file that cannot be read. The
// window keeps its designed size, no door of the file is lost, and the log
// says what really happened to the file.
#include "app/mainform.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The main window built from the INI file as the program builds it; shown
// on request, then held still: no engine, no first-run settings.
struct Window
{
    std::unique_ptr<TForm_Main> main;

    explicit Window(bool show)
    {
        TestSupport::resetGlobals();
        main = std::make_unique<TForm_Main>();
        if (show) {
            main->show();
            hold();
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        }
    }
    ~Window()
    {
        Global::RestartRequested = false;
        hold();
        main->hide();
        main.reset();
    }
    void hold()
    {
        for (QTimer *timer : {ui(*main).FirstRunTimer, ui(*main).InitLinphoneTimer,
                              ui(*main).RegisterLinphoneTimer, ui(*main).ProgramReadyTimer})
            timer->stop();
    }
};

QString damagedPath()
{
    return TestSupport::iniPath() + QStringLiteral(".damaged");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool logged(const QString &text)
{
    for (const QString &message : TestSupport::logMessages()) {
        if (message.contains(text))
            return true;
    }
    return false;
}

QByteArray withDoorName(const QByteArray &name)
{
    QByteArray ini = TestSupport::loopbackIni(2);
    ini.replace("DoorName=Door 1\n", "DoorName=" + name + "\n");
    return ini;
}

// For as long as it lives, this thread is held to the files' access rights
// even when it runs as root: without these capabilities a file of mode 000
// is as unreadable to root as to anyone.
class AccessRightsEnforced
{
public:
    AccessRightsEnforced()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~AccessRightsEnforced()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    AccessRightsEnforced(const AccessRightsEnforced &) = delete;
    AccessRightsEnforced &operator=(const AccessRightsEnforced &) = delete;

private:
    __user_cap_header_struct m_header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

} // namespace

class TestConfigInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void longDoorNameKeepsTheWindowSize_data();
    void longDoorNameKeepsTheWindowSize();
    void doorCountOutOfRangeKeepsTheDoors_data();
    void doorCountOutOfRangeKeepsTheDoors();
    void unreadableFileIsReportedAsItIs_data();
    void unreadableFileIsReportedAsItIs();
};

void TestConfigInput::init()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    QFile::remove(damagedPath());
    QDir(damagedPath()).removeRecursively();
    QDir(TestSupport::iniPath()).removeRecursively();
}

void TestConfigInput::cleanup()
{
    QFile::setPermissions(TestSupport::iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    init();
}

void TestConfigInput::longDoorNameKeepsTheWindowSize_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("cut");
    QTest::newRow("120 characters") << 120 << false;
    QTest::newRow("300 characters") << 300 << false;
    QTest::newRow("100,000 characters") << 100000 << true;
    QTest::newRow("10 MB") << 10 * 1024 * 1024 << true;
}

void TestConfigInput::longDoorNameKeepsTheWindowSize()
{
    QFETCH(int, length);
    QFETCH(bool, cut);
    const QByteArray name = "Front gate " + QByteArray(length, 'W');
    TestSupport::writeIni(withDoorName(name));

    Window w(true);
    TForm_Main &main = *w.main;
    main.LayoutDoorButtons(0);
    QCoreApplication::processEvents();

    // Shown as designed, whatever the name: the text is elided instead.
    QCOMPARE(main.size(), QSize(658, 676));
    QVERIFY(main.minimumSizeHint().width() <= 658);
    QVERIFY(ui(main).Panel5->width() <= main.width());
    QVERIFY(ui(main).TabDoors->tabRect(0).width() < main.width() / 2);
    QVERIFY(ui(main).TabDoors->tabRect(1).right() < main.width());
    QVERIFY(ui(main).TabDoors->tabText(0).startsWith(QLatin1String("Front gate")));
    QCOMPARE(ui(main).TabDoors->tabText(1), QStringLiteral("Door 2"));

    const QString stored = Global::Config.Door[0].DoorName;
    if (!cut) {
        QCOMPARE(stored, QString::fromLatin1(name));
        QVERIFY(!logged(QStringLiteral("DoorName")));
        return;
    }
    // A value that long is no name: it is cut when read, and the log names
    // the key; the file as it was is kept.
    QVERIFY(stored.size() <= 4096);
    QVERIFY(stored.startsWith(QLatin1String("Front gate WWW")));
    QVERIFY(logged(QStringLiteral("DoorName")));
    QVERIFY(logged(QStringLiteral("Door 1")));
    QVERIFY(QFile::exists(damagedPath()));
    // The other door is read whole.
    QCOMPARE(Global::Config.Doors, 2);
    QCOMPARE(Global::Config.Door[1].DoorPhoneIP, QStringLiteral("127.0.0.2"));
}

void TestConfigInput::doorCountOutOfRangeKeepsTheDoors_data()
{
    QTest::addColumn<QByteArray>("doors");
    QTest::newRow("100000") << QByteArray("100000");
    QTest::newRow("-1") << QByteArray("-1");
    QTest::newRow("not a number") << QByteArray("many");
}

void TestConfigInput::doorCountOutOfRangeKeepsTheDoors()
{
    QFETCH(QByteArray, doors);
    QByteArray ini = TestSupport::loopbackIni(3);
    ini.replace("Doors=3\n", "Doors=" + doors + "\n");
    TestSupport::writeIni(ini);
    {
        Window w(true);
        // The three doors of the file, and no first-run settings.
        QCOMPARE(Global::Config.Doors, 3);
        QCOMPARE(ui(*w.main).TabDoors->count(), 3);
        QCOMPARE(Global::Config.Door[2].DoorPhoneIP, QStringLiteral("127.0.0.3"));
        QVERIFY(logged(QStringLiteral("Doors=") + QString::fromLatin1(doors)));
        QCOMPARE(fileBytes(damagedPath()), ini);
        w.main->SaveConfig();
    }
    IniFile saved;
    QVERIFY(saved.load(TestSupport::iniPath()));
    QCOMPARE(saved.readInteger(QStringLiteral("Register"), QStringLiteral("Doors"), -1), 3);
    for (int d = 1; d <= 3; ++d)
        QCOMPARE(saved.readString(QStringLiteral("Door %1").arg(d), QStringLiteral("DoorName"), {}),
                 QStringLiteral("Door %1").arg(d));
    // The copy is still the file as it was.
    QCOMPARE(fileBytes(damagedPath()), ini);
}

void TestConfigInput::unreadableFileIsReportedAsItIs_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("mode 000") << false;
    QTest::newRow("a folder in its place") << true;
}

void TestConfigInput::unreadableFileIsReportedAsItIs()
{
    QFETCH(bool, folder);
    const QByteArray ini = TestSupport::loopbackIni(2);
    const QString path = TestSupport::iniPath();
    if (folder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        TestSupport::writeIni(ini);
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
    }
    {
        AccessRightsEnforced rights;
        if (!folder && QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this test cannot take the right to read every file");
        Window w(false);
        QCOMPARE(Global::Config.Doors, 1); // defaults: a first run
        const QString kept = QStringLiteral("the file is kept as ") + damagedPath();
        const bool claimsCopy = logged(kept);
        QVERIFY2(claimsCopy || logged(QStringLiteral("no copy")),
                 qPrintable(TestSupport::logMessages().join(QLatin1Char('\n'))));
        if (claimsCopy) {
            QVERIFY(QFileInfo::exists(damagedPath()));
            QCOMPARE(QFileInfo(damagedPath()).isDir(), folder);
        }
        // Whatever was said, what the user had is still somewhere: a save
        // never overwrites the only copy of it.
        w.main->SaveConfig();
    }
    const QString original = QFileInfo(damagedPath()).exists() ? damagedPath() : path;
    if (folder) {
        QVERIFY(QFileInfo(original).isDir());
    } else {
        QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(fileBytes(original), ini);
    }
}

QTEST_MAIN(TestConfigInput)
#include "tst_configinput.moc"
