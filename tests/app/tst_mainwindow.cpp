// The main window's life: the start-up, the first-run path, the start-up
// block of the log, closing with and without the question, and a restart's
// order of saving.
#include "app/mainform.h"
#include "diagnostics/diagnosticsform.h"
#include "help/aboutform.h"
#include "help/documentation.h"
#include "l10n/messages.h"
#include "settings/settingsform.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"
#include "support/programwindows.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using TestSupport::Program;
using TestSupport::QuestionAnswerer;

// QtTest runs each private slot below as one test function, in declaration order, and calls init()
// before every one of them.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstRunOpensTheSettingsAfterTwoSeconds();
    void noDoorsIsAFirstRunToo();
    void startupBlockOfTheLog();
    void closingAsksAndNoKeepsRunning();
    void closingWhileHiddenAsksNothing();
    void restartSavesBeforeTheWindowGoes();
};

// Runs before each test so that no global value, such as Global::Config or Global::ProgramReady,
// and no file from an earlier test leaks in. The first-run test writes no INI file at all and
// relies on this to start as a first run.
void TestMainWindow::init()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
}

// The window's start-up happens in show(), not in the constructor. Before show() the label holds
// the form's own text and the bar is at 0. After it the bar is at 30 and the first-run timer, not
// the engine timer, is armed.
void TestMainWindow::firstRunOpensTheSettingsAfterTwoSeconds()
{
    Program program;
    TForm_Main &w = *program.main;
    QCOMPARE(ui(w).Label1->text(), QStringLiteral("Program startuje ..."));
    QCOMPARE(ui(w).ProgressBar1->value(), 0);
    // Without an INI file the configuration holds a single default door, and the window builds one
    // door tab for it.
    QCOMPARE(Global::Config.Doors, 1);
    QCOMPARE(ui(w).TabDoors->count(), 1);

    w.show();
    QCOMPARE(ui(w).Label1->text(), TMessages::item(TMessages::ProgramStarting));
    QCOMPARE(ui(w).ProgressBar1->value(), 30);
    QVERIFY(ui(w).FirstRunTimer->isActive());
    QVERIFY(!ui(w).InitLinphoneTimer->isActive());
    QVERIFY(!program.settings->isVisible());

    // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop turning so the first-run timer can fire; the
    // 15000 ms only bounds the wait.
    QTRY_VERIFY_WITH_TIMEOUT(program.settings->isVisible(), 15000);
    QCOMPARE(program.settings->windowTitle(), QStringLiteral("Tivok - První nastavení"));
    QCOMPARE(ui(w).Label1->text(), TMessages::item(TMessages::FirstSetup));
    // On the first-run path the start-up ends at the settings dialog: no engine, the engine timer
    // still idle and the program not marked ready.
    QVERIFY(!w.hasEngine());
    QVERIFY(!ui(w).InitLinphoneTimer->isActive());
    QVERIFY(!Global::ProgramReady);
    // Not ready: the minimise button does nothing.
    ui(w).BtnMinimize->click();
    QVERIFY(!w.isMinimized());
    // The log records which path the start-up took.
    QVERIFY(TestSupport::logMessages().contains(QStringLiteral("---------- THE FIRST RUN")));
}

void TestMainWindow::noDoorsIsAFirstRunToo()
{
    // FirstRun=0 alone is not enough: a count of zero doors also sends the start-up down the
    // first-run path, and no door tab is built.
    TestSupport::writeIni("[Application]\nFirstRun=0\n[Register]\nDoors=0\n");
    Program program;
    program.main->show();
    QVERIFY(ui(*program.main).FirstRunTimer->isActive());
    QVERIFY(!ui(*program.main).InitLinphoneTimer->isActive());
    QCOMPARE(ui(*program.main).TabDoors->count(), 0);
}

void TestMainWindow::startupBlockOfTheLog()
{
    // Two doors on loopback addresses with FirstRun off, so the start-up goes past the first-run
    // path and arms the engine timer.
    TestSupport::writeIni(TestSupport::loopbackIni(2));
    Program program;
    program.main->show();
    // No engine in this test: the start-up stops before it.
    QVERIFY(ui(*program.main).InitLinphoneTimer->isActive());
    // Stopped before the event loop turns again, the timer cannot fire and start an engine
    // process.
    ui(*program.main).InitLinphoneTimer->stop();

    QStringList log = TestSupport::logMessages();
    QVERIFY(log.size() > 40);
    const QStringList banner = {QStringLiteral("----------------------------------------"),
                                QStringLiteral("---------- START NEW INSTANCE"),
                                QStringLiteral("---------- Tivok 1.3.6"),
                                QStringLiteral("----------------------------------------")};
    // The log opens with a four-line banner; removing it lets i count from the first line after
    // it.
    QCOMPARE(log.mid(0, 4), banner);
    log.remove(0, 4);
    // The machine's addresses (or the error), then the machine's facts.
    int i = 0;
    // Counts the lines naming an address of this machine. None gives the error line next, two or
    // more give a warning, and exactly one gives no extra line. For example, three address lines
    // leave i at 3; log[3] must then be the warning, after which i is 4.
    while (i < log.size() && (log[i].startsWith(QStringLiteral("Tivok IP address: "))))
        ++i;
    if (i == 0)
        QCOMPARE(log[i++], QStringLiteral("ERROR: Network not found"));
    else if (i >= 2)
        QCOMPARE(log[i++], QStringLiteral("WARNING: More Networks found"));
    const QStringList facts = {"OS Version = ",   "TotalPhys = ", "AvailPhys = ", "TotalVirtual = ",
                               "AvailVirtual = ", "DiskSize = ",  "DiskFree = "};
    // Seven lines follow in this order, each checked by its prefix; i ends just past the last one.
    for (const QString &fact : facts)
        QVERIFY2(log[i++].startsWith(fact), qPrintable(fact));
    // i - 7 steps back over the seven facts to the OS Version line, which must carry a value after
    // its prefix.
    QVERIFY(log[i - 7].size() > QStringLiteral("OS Version = ").size());

    // The INI dump in the order it is logged: window geometry, then the application, SIP and door
    // keys. The SIP password and the set relay tones show as ######, and an empty value ends with
    // "= " and nothing after it.
    const QStringList expected = {
        "INI FILE: Form_Height= 676",
        "INI FILE: Form_Width= 658",
        "INI FILE: Form_Left= 25",
        "INI FILE: Form_Top= 25",
        "INI FILE: FirstRun= 0",
        "INI FILE: CurrentLanguageISO= cs",
        "INI FILE: LocalRing= sound1.wav",
        "INI FILE: SIPserverIP= 127.0.0.1",
        "INI FILE: SIPserverPort= 5060",
        "INI FILE: SIPregistrarIP= ",
        "INI FILE: SIPregistrarPort= 5060",
        "INI FILE: SIPserverAccount= desk",
        "INI FILE: SIPserverPassword= ######",
        "INI FILE: AuthenticationID= ",
        "INI FILE: SIPproxyIP= ",
        "INI FILE: SIPproxyPort= 5060",
        "INI FILE: OutboundProxyIP= ",
        "INI FILE: NATcase= 0",
        "INI FILE: Public_IP= ",
        "INI FILE: STUN_IP= ",
        "INI FILE: Doors= 2",
        "INI FILE: Door[1].DoorPhoneIP= 127.0.0.1",
        "INI FILE: Door[1].DoorPhonePort= 81",
        "INI FILE: Door[1].DoorPhoneCallNumber= 101",
        "INI FILE: Door[1].ReleTone1= ######",
        "INI FILE: Door[1].CameraRele1= http://127.0.0.1:9/cam1",
        "INI FILE: Door[1].CameraUser1= viewer",
        "INI FILE: Door[1].ReleTone2= ######",
        "INI FILE: Door[1].CameraRele2= ",
        "INI FILE: Door[1].CameraUser2= ",
        "INI FILE: Door[1].ReleTone3= ",
        "INI FILE: Door[1].CameraRele3= ",
        "INI FILE: Door[1].CameraUser3= ",
        "INI FILE: Door[1].ReleTone4= ",
        "INI FILE: Door[1].CameraRele4= ",
        "INI FILE: Door[1].CameraUser4= ",
        "INI FILE: Door[2].DoorPhoneIP= 127.0.0.2",
    };
    QCOMPARE(log.mid(i, expected.size()), expected);
    // Door[2] logs as many lines as Door[1]: 3 phone lines plus 4 relays × 3 lines = 15. Only its
    // first line is in the list above.
    QCOMPARE(log.mid(i).filter(QStringLiteral("INI FILE: Door[2].")).size(), 15);
    // Neither the password nor a door code is anywhere in the log.
    const QString all = log.join(QLatin1Char('\n'));
    QVERIFY(!all.contains(QStringLiteral("s3cr3t")));
    QVERIFY(!all.contains(QStringLiteral("*11#")));
}

void TestMainWindow::closingAsksAndNoKeepsRunning()
{
    TestSupport::writeIni(TestSupport::loopbackIni(1));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    ui(w).InitLinphoneTimer->stop();
    QSignalSpy closed(&w, &TForm_Main::closed);
    // Removing the file makes a save visible: after the No the file must still be absent, and
    // after the Yes it must exist again.
    QFile::remove(TestSupport::iniPath());

    // QuestionAnswerer answers the next question box by the text of the button to press.
    QuestionAnswerer no;
    no.answerNext(QStringLiteral("&Ne"));
    // The Exit menu item goes through the same question as closing the window.
    ui(w).MExit->trigger();
    QVERIFY(no.asked);
    QCOMPARE(no.title, QStringLiteral("Potvrzení"));
    QCOMPARE(no.text, QStringLiteral("Ukončit program Tivok ?"));
    QCOMPARE(no.buttons.size(), 2);
    QVERIFY(no.buttons.contains(QStringLiteral("&Ano")));
    QVERIFY(w.isVisible());
    QCOMPARE(closed.size(), 0);
    QVERIFY(!QFile::exists(TestSupport::iniPath()));

    QuestionAnswerer yes;
    yes.answerNext(QStringLiteral("&Ano"));
    // close() asks the same question; this time the Yes lets the window close, emit closed once
    // and write the INI file.
    w.close();
    QVERIFY(yes.asked);
    QVERIFY(!w.isVisible());
    QCOMPARE(closed.size(), 1);
    QVERIFY(QFile::exists(TestSupport::iniPath()));
}

void TestMainWindow::closingWhileHiddenAsksNothing()
{
    TestSupport::writeIni(TestSupport::loopbackIni(1));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    ui(w).InitLinphoneTimer->stop();
    w.hide();
    // The spy is made after hide(), so only the close below is counted.
    QSignalSpy closed(&w, &TForm_Main::closed);
    QuestionAnswerer nobody;
    nobody.answerNext(QStringLiteral("&Ne"));
    w.close();
    QCOMPARE(closed.size(), 1);
    // Gives a question box, if one were shown late, time to appear before asked is checked.
    QTest::qWait(200);
    QVERIFY(!nobody.asked);
    IniFile saved;
    QVERIFY(saved.load(TestSupport::iniPath()));
    // The saved file holds the one door that was loaded; the -1 default would show the key
    // missing.
    QCOMPARE(saved.readInteger(QStringLiteral("Register"), QStringLiteral("Doors"), -1), 1);
}

void TestMainWindow::restartSavesBeforeTheWindowGoes()
{
    TestSupport::writeIni(TestSupport::loopbackIni(1));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    ui(w).InitLinphoneTimer->stop();
    // Removed so that a file found later can only come from the save done by the restart.
    QFile::remove(TestSupport::iniPath());
    // What the settings dialog does on saving: a new configuration, then
    // the restart event.
    Global::Config.Doors = 2;
    // Door[1] is the second slot of the zero-based array and is saved under the one-based section
    // "Door 2", which the check below reads back.
    Global::Config.Door[1].DoorName = QStringLiteral("Garden");
    QSignalSpy closed(&w, &TForm_Main::closed);
    // The settings window is opened first, as when the user saves in it, before its OnRestart is
    // emitted.
    w.ShowSettings();
    emit program.settings->OnRestart();
    // OnRestart sets the restart flag, hides the window and emits closed once, as a normal close
    // does.
    QVERIFY(Global::RestartRequested);
    QVERIFY(!w.isVisible());
    QCOMPARE(closed.size(), 1);
    // The file is written when the window closes, before its destruction
    // starts the new process.
    IniFile saved;
    QVERIFY(saved.load(TestSupport::iniPath()));
    QCOMPARE(saved.readString(QStringLiteral("Door 2"), QStringLiteral("DoorName"), {}),
             QStringLiteral("Garden"));
}

// QTEST_MAIN creates the QApplication the widgets need and runs the slots above.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
