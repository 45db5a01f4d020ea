// The autostart entry as the settings dialog's save switches it: written,
// removed, or left alone when the check box was not changed, with the log
// lines that say so.
#include "settingsfixture.h"

#include "platform/folders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace SettingsFixture;

namespace {
// An entry the dialog did not write, with an Exec pointing elsewhere; finding it unchanged after a
// save proves the save left an existing entry alone.
const QByteArray HandWritten = "[Desktop Entry]\nType=Application\nExec=\"/somewhere/else\"\n";

// The path the dialog is expected to put in the entry's Exec line and in its "Write Key" log line.
QString programPath()
{
    return Folders::join(Folders::programFolder(), QStringLiteral("tivok"));
}

// Removes the entry and the folder when nothing else is in it, or a file
// standing where the folder should be.
void clearAutoStartFolder()
{
    // Run in both init and cleanup, so each test starts with no entry and no blocker file left by
    // unusableFolderDoesNotStopTheSave.
    QFile::remove(AutoStart::entryPath());
    if (QFileInfo(AutoStart::folder()).isFile())
        QFile::remove(AutoStart::folder());
    else
        QDir().rmdir(AutoStart::folder()); // only when empty
}

QByteArray entryText()
{
    // A missing entry reads as empty.
    QFile file(AutoStart::entryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestAutoStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void switchedOnSave_data();
    void switchedOnSave();
    void unusableFolderDoesNotStopTheSave();
    void deletingAMissingEntryIsLogged();

private:
    void openDialog(bool entryBefore);
    std::unique_ptr<TForm_Settings> m_form;
    QStringList m_log;
};

void TestAutoStart::initTestCase()
{
    if (!inOwnHome())
        QSKIP("run through ctest, which gives the test a home of its own");
}

// The configuration is loaded before the dialog is built, and log lines are gathered from
// construction on, so a test sees every line the dialog emits.
void TestAutoStart::init()
{
    clearAutoStartFolder();
    Global::Config = configFrom("three-doors.ini");
    m_log.clear();
    m_form = std::make_unique<TForm_Settings>();
    connect(m_form.get(), &TForm_Settings::OnLog, this,
            [this](const QString &line) { m_log.append(line); });
}

void TestAutoStart::cleanup()
{
    // The dialog goes first, then its entry and folder.
    m_form.reset();
    clearAutoStartFolder();
}

void TestAutoStart::openDialog(bool entryBefore)
{
    // The entry is written before the dialog is shown, since the box takes its state from the
    // entry's presence at that point.
    if (entryBefore) {
        QVERIFY(QDir().mkpath(AutoStart::folder()));
        QFile file(AutoStart::entryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(HandWritten);
    }
    QVERIFY(showActive(*m_form));
    // Not a first run: the box shows whether the entry exists.
    QCOMPARE(m_form->AfterLaunch->isChecked(), entryBefore);
}

void TestAutoStart::switchedOnSave_data()
{
    QTest::addColumn<bool>("entryBefore");
    QTest::addColumn<bool>("removedOutside"); // while the dialog was open
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("entryAfter");
    QTest::addColumn<QStringList>("log");
    const QString changed = QStringLiteral("SETTINGS_BO: Settings changed");
    // For example, with no entry and the box ticked, the save writes the entry and logs "Write
    // Key" before "Settings changed"; in the last row the entry is deleted outside while the box
    // is cleared, so no delete is tried and no error line appears.
    QTest::newRow("checked: written")
        << false << false << true << true
        << QStringList {"SETTINGS_BO: Write Key: " + programPath(), changed};
    QTest::newRow("cleared: removed") << true << false << false << false << QStringList {changed};
    QTest::newRow("left checked: untouched")
        << true << false << true << true << QStringList {changed};
    QTest::newRow("left clear: untouched")
        << false << false << false << false << QStringList {changed};
    // Box and entry agree again: nothing is attempted, nothing logged.
    QTest::newRow("cleared, removed meanwhile")
        << true << true << false << false << QStringList {changed};
}

void TestAutoStart::switchedOnSave()
{
    QFETCH(bool, entryBefore);
    QFETCH(bool, removedOutside);
    QFETCH(bool, checked);
    QFETCH(bool, entryAfter);
    QFETCH(QStringList, log);
    openDialog(entryBefore);
    if (removedOutside)
        QVERIFY(QFile::remove(AutoStart::entryPath()));
    m_form->AfterLaunch->setChecked(checked);
    QSignalSpy restarts(m_form.get(), &TForm_Settings::OnRestart);
    // Button1 saves; each row expects exactly one restart, whatever happened to the entry.
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);

    QCOMPARE(restarts.count(), 1);
    QCOMPARE(m_log, log);
    QCOMPARE(AutoStart::exists(), entryAfter);
    // An entry present before and after must be the hand-written text; a newly written one must
    // match desktopEntry for programPath and carry the program path quoted in its Exec line.
    if (entryBefore && entryAfter) {
        QCOMPARE(entryText(), HandWritten); // not rewritten
    } else if (entryAfter) {
        QCOMPARE(QString::fromUtf8(entryText()), AutoStart::desktopEntry(programPath()));
        QVERIFY(entryText().contains("\nExec=\"" + programPath().toUtf8() + "\"\n"));
    }
}

void TestAutoStart::unusableFolderDoesNotStopTheSave()
{
    // A file where the autostart folder should be: it cannot be created.
    QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    QFile blocker(AutoStart::folder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    openDialog(false);
    m_form->AfterLaunch->setChecked(true);
    // A changed server address shows that the rest of the save goes on: it lands in the
    // configuration and the restart follows, with the key error logged before "Settings changed".
    m_form->Edit11->setText("127.0.3.3");
    QSignalSpy restarts(m_form.get(), &TForm_Settings::OnRestart);
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCOMPARE(m_log,
             (QStringList {"SETTINGS_BO: ERROR Unable to create key! Exiting.",
                           "SETTINGS_BO: Settings changed"}));
    QCOMPARE(restarts.count(), 1);
    QCOMPARE(Global::Config.SIPserverIP, QStringLiteral("127.0.3.3"));
    QVERIFY(!AutoStart::exists());
}

void TestAutoStart::deletingAMissingEntryIsLogged()
{
    // With no entry, switching off logs an error; in the on-and-off round trip after it, only the
    // write is logged, so deleting an entry that exists logs nothing.
    m_form->SetAutoStart(false);
    QCOMPARE(m_log,
             QStringList {"SETTINGS_BO: ERROR Could not delete Windows Registry Key: Tivok"});
    m_log.clear();
    m_form->SetAutoStart(true);
    QVERIFY(m_form->AutoStartExists());
    m_form->SetAutoStart(false);
    QVERIFY(!m_form->AutoStartExists());
    QCOMPARE(m_log, QStringList {"SETTINGS_BO: Write Key: " + programPath()});
}

// A full application object, since the dialog is a widget.
QTEST_MAIN(TestAutoStart)
#include "tst_autostart.moc"
