// The main window's side of telephony, driven through its handlers, with a
// stand-in engine that records what the window sends: the choice of the
// caller's door, the call button, the ring flasher, door opening with its
// spacing and focus, and the states that lock them.

#include "support/cameraserver.h"
#include "support/mainwindowparts.h"
#include "windowfixture.h"

#include "app/historywindow.h"
#include "app/ringdesk.h"
#include "l10n/messages.h"
#include "sip/linphonecontrol.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

using namespace SipTest;

namespace {

// Three doors: the first answers to 301 although it is called as 101, the
// third answers to 101.
QList<DoorSetup> threeDoors()
{
    // Address, call number and incoming number of each door; the second door has no incoming
    // number.
    return {{QStringLiteral("127.0.0.2"), QStringLiteral("101"), QStringLiteral("301")},
            {QStringLiteral("127.0.0.3"), QStringLiteral("102"), {}},
            {QStringLiteral("127.0.0.4"), QStringLiteral("103"), QStringLiteral("101")}};
}

// Full text "number@address", then the number and the address on their own.
TIncommingPhoneNumber caller(const QString &number, const QString &address)
{
    return {number + QLatin1Char('@') + address, number, address};
}

// Shown and started, with the stand-in engine registered (or in
// peer-to-peer mode) and the program ready.
bool startReady(Program &program)
{
    // Shown before the engine starts, since the start-up ends with the window's geometry and first
    // picture.
    TForm_Main &w = *program.main;
    w.show();
    // Started at once instead of after the window's own delay.
    w.InitLinphone(); // rather than 2 s later
    // Then the end of the start-up (the stored geometry, the first picture).
    return QTest::qWaitFor([] { return Global::ProgramReady; }, 20000)
        && QTest::qWaitFor([&w] { return !ui(w).ProgramReadyTimer->isActive(); }, 10000);
}

QStringList linesAfter(const Program &program, qsizetype count)
{
    return program.input().mid(count);
}

// Keeps the lines that begin with the given text, in their order.
QStringList logLinesStartingWith(const QStringList &lines, const QString &start)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(start))
            found.append(line);
    }
    return found;
}

// The log line of a second program start, which restoring the window for a ring must not write.
const QString SecondStartLine
    = QStringLiteral("INFO: Another start of Tivok brings this window to the front");
// The start of every video stream log line; counting them shows how often a picture was started.
const QString VideoStart = QStringLiteral("INFO: VIDEO: Starting Video stream");

// What the window shows of the "no door" state: the caller on the status
// line, no door name, no door or camera button to use.
void verifyUnknownCallerShown(const TForm_Main &w, const TIncommingPhoneNumber &who)
{
    // No door is selected; the caller's full text follows the unknown-number message on the status
    // line. Panel5 is empty, every door button is disabled and every camera button hidden.
    QCOMPARE(w.selectedDoor(), -1);
    QVERIFY(!ui(w).Label1->isHidden());
    QCOMPARE(ui(w).Label1->text(),
             TMessages::item(TMessages::UnknownPhoneNumber) + QLatin1Char(' ') + who.FullString);
    QCOMPARE(ui(w).Panel5->text(), QString());
    for (const TagButton *button : ui(w).BtnDoor)
        QVERIFY(!button->isEnabled());
    for (const TagButton *button : ui(w).BtnCam)
        QVERIFY(button->isHidden());
}

} // namespace

class TestCallHandling : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void selectCallerDoor_data();
    void selectCallerDoor();
    void callerDoorNotChangedDuringACall();
    void openDoorSendsByCallState_data();
    void openDoorSendsByCallState();
    void otherCommandsWaitBehindAnOpening();
    void doorButtonLocksAndFocus();
    void openingSwitchesToTheAuxiliaryCamera();
    void callButton();
    void ringFlasher();
    void minimiseDuringACallAndRestoreOnTheNextCall();
    void minimiseOnStartAndRingWhileMinimised_data();
    void minimiseOnStartAndRingWhileMinimised();
    void ringBeforeTheStartUpEnds_data();
    void ringBeforeTheStartUpEnds();
    void knownDoorRingsBeforeTheStartUpEnds();
    void videoOverSip();
    void secondReadyRegistersAgain();
    void unregisteredReleasesTheEngineAndCloses();
    void unwritableEngineConfigurationStartsNoEngine();
    void keyboardAndTray();
};

// Each test starts from reset globals and no files from earlier tests. linphonerc is removed both
// as a folder and as a file, since the configuration-failure test puts a folder at its path.
void TestCallHandling::init()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    QDir(linphonercPath()).removeRecursively();
    QFile::remove(linphonercPath());
}

// Rows: 102 picks the second door; 101 picks the third door through its incoming number, not the
// first door by its call number; 301 picks the first; 103, the third door's call number, picks
// none. In peer-to-peer mode only the exact address counts.
void TestCallHandling::selectCallerDoor_data()
{
    QTest::addColumn<QString>("serverIP");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("door");

    QTest::addRow("second door by its call number") << "127.0.0.1"
                                                    << "102"
                                                    << "127.0.0.9" << 1;
    QTest::addRow("incoming number before the call number") << "127.0.0.1"
                                                            << "101"
                                                            << "127.0.0.9" << 2;
    QTest::addRow("first door by its incoming number") << "127.0.0.1"
                                                       << "301"
                                                       << "127.0.0.9" << 0;
    QTest::addRow("call number of a door with an incoming number: no match") << "127.0.0.1"
                                                                             << "103"
                                                                             << "127.0.0.9" << -1;
    QTest::addRow("unknown number") << "127.0.0.1"
                                    << "999"
                                    << "127.0.0.3" << -1;
    QTest::addRow("peer-to-peer by address") << ""
                                             << "door"
                                             << "127.0.0.3" << 1;
    QTest::addRow("peer-to-peer: exact text, a port is no match") << ""
                                                                  << "door"
                                                                  << "127.0.0.3:5060" << -1;
    QTest::addRow("peer-to-peer unknown address") << ""
                                                  << "102"
                                                  << "127.0.0.9" << -1;
}

void TestCallHandling::selectCallerDoor()
{
    QFETCH(QString, serverIP);
    QFETCH(QString, number);
    QFETCH(QString, address);
    QFETCH(int, door);
    Setup setup;
    setup.serverIP = serverIP;
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    // An empty engine path: choosing a door needs no engine.
    Program program {QString()}; // the choice needs no engine
    TForm_Main &w = *program.main;
    // Starts on the first tab, so a match on a later door visibly switches the tab.
    ui(w).TabDoors->setCurrentIndex(0);
    const TIncommingPhoneNumber who = caller(number, address);
    // A stale value, so the test can see a match clear it and a miss overwrite it with the caller.
    Global::UnknownCaller = QStringLiteral("earlier");
    w.SelectCallerDoor(who);
    QCOMPARE(w.selectedDoor(), door);
    const QString unknownLine
        = QStringLiteral("ERROR: Unknown Incomming Phone Number: ") + who.FullString;
    if (door >= 0) {
        QCOMPARE(ui(w).TabDoors->currentIndex(), door);
        QVERIFY(Global::UnknownCaller.isEmpty());
        QVERIFY(!logHas(unknownLine));
    } else {
        QCOMPARE(Global::UnknownCaller, who.FullString);
        QVERIFY(logHas(unknownLine));
        // A door tab chosen afterwards ends the "no door" state.
        ui(w).TabDoors->setCurrentIndex(1);
        QCOMPARE(w.selectedDoor(), 1);
    }
}

// In a call (CallState 2) a new caller must not move the tab: 301 would pick the first door, yet
// the second stays. An unknown number is still recorded, while the selected door stays 1.
void TestCallHandling::callerDoorNotChangedDuringACall()
{
    Setup setup;
    setup.serverIP = QStringLiteral("127.0.0.1");
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program {QString()};
    TForm_Main &w = *program.main;
    ui(w).TabDoors->setCurrentIndex(1);
    Global::CallState = 2;
    w.SelectCallerDoor(caller(QStringLiteral("301"), QStringLiteral("h")));
    QCOMPARE(ui(w).TabDoors->currentIndex(), 1);
    w.SelectCallerDoor(caller(QStringLiteral("999"), QStringLiteral("h")));
    QCOMPARE(w.selectedDoor(), 1);
    QCOMPARE(Global::UnknownCaller, QStringLiteral("999@h"));
}

// What opening a door sends depends on the call state. Idle: a call to the door first, by number
// at the server in server mode or to the door's address in peer-to-peer mode. Ringing: the answer.
// In a call: the code alone. The code and a terminate always follow.
void TestCallHandling::openDoorSendsByCallState_data()
{
    QTest::addColumn<QString>("serverIP");
    QTest::addColumn<int>("callState");
    QTest::addColumn<QStringList>("commands");
    QTest::addRow("idle, server mode")
        << "127.0.0.1" << 0 << QStringList {"call 102@127.0.0.1 --audio-only", "*2#", "terminate"};
    QTest::addRow("idle, peer-to-peer")
        << "" << 0 << QStringList {"call Tivok@127.0.0.3 --audio-only", "*2#", "terminate"};
    QTest::addRow("ringing") << "" << 1 << QStringList {"answer", "*2#", "terminate"};
    QTest::addRow("in a call") << "" << 2 << QStringList {"*2#", "terminate"};
}

// The second door gets codes for two relays, so the second door button sends the second relay's
// code, *2#. The code shows only masked in the log, the button shows its opening picture while its
// timer runs, and the commands reach the engine at least 0.9 s apart, so fewer than all have
// arrived just after the click.
void TestCallHandling::openDoorSendsByCallState()
{
    QFETCH(QString, serverIP);
    QFETCH(int, callState);
    QFETCH(QStringList, commands);
    Setup setup;
    setup.serverIP = serverIP;
    setup.doors = threeDoors();
    setup.doors[1].codes = {QStringLiteral("*1#"), QStringLiteral("*2#")};
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    ui(w).TabDoors->setCurrentIndex(1);
    QCOMPARE(w.selectedDoor(), 1);
    Global::CallState = callState;
    const qsizetype before = program.input().size();
    const qsizetype timedBefore = program.timedInput().size();

    ui(w).BtnDoor[1]->click();
    QVERIFY(ui(w).TDoorTimers[1]->isActive());
    QVERIFY(showsPicture(ui(w).BtnDoor[1], QStringLiteral("zamek_okr2_60x60")));
    // The code is logged only as hashes; the check at 1006 proves it never appears in plain text.
    QVERIFY(logHas(QStringLiteral("INFO: Door 2 Open DTMF=\"######\"")));
    // The window is not frozen meanwhile: its events still run.
    bool eventRan = false;
    QTimer::singleShot(100, [&eventRan] { eventRan = true; });
    QTRY_VERIFY(eventRan);
    QVERIFY(linesAfter(program, before).size() < commands.size());

    // Waits up to ten seconds for the whole sequence to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(linesAfter(program, before), commands, 10000);
    const auto timed = program.timedInput().mid(timedBefore);
    QCOMPARE(timed.size(), commands.size());
    for (int i = 1; i < timed.size(); ++i) {
        // One second apart (as the engine receives them, so with a little
        // slack for its reading).
        QVERIFY2(timed[i].first - timed[i - 1].first >= 0.9,
                 qPrintable(QString::number(timed[i].first - timed[i - 1].first)));
    }
    QVERIFY(logHas(QStringLiteral("INFO: Tivok_to_SIP: ######")));
    QVERIFY(!logMentions(QStringLiteral("*2#")));
    // The door's timer ends within six seconds, and the button returns to its idle picture.
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).TDoorTimers[1]->isActive(), 6000);
    QVERIFY(showsPicture(ui(w).BtnDoor[1], QStringLiteral("zamek_cerny2_60x60")));
}

// An opening in a call sends its code and terminate. The call ends while that is under way, and
// the second relay's opening waits behind the first. Because the call is over by then, it dials
// the door again before sending its code, giving five commands in this order.
void TestCallHandling::otherCommandsWaitBehindAnOpening()
{
    Setup setup;
    setup.doors = threeDoors();
    setup.doors[0].codes = {QStringLiteral("*1#"), QStringLiteral("*2#")};
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    Global::CallState = 2;
    const qsizetype before = program.input().size();
    w.OpenDoor1();
    // The far end ends the call meanwhile, and the other relay is opened.
    w.EngineCallEnded();
    w.OpenDoor2();
    QTRY_COMPARE_WITH_TIMEOUT(linesAfter(program, before).size(), 5, 15000);
    QCOMPARE(linesAfter(program, before),
             (QStringList {"*1#", "terminate", "call Tivok@127.0.0.2 --audio-only", "*2#",
                           "terminate"}));
}

void TestCallHandling::doorButtonLocksAndFocus()
{
    Setup setup;
    setup.doors = threeDoors();
    // Relays 1 and 3 of the first door.
    setup.doors[0].codes = {QStringLiteral("*1#"), QString(), QStringLiteral("*3#")};
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    QApplication::setActiveWindow(&w);
    QVERIFY(ui(w).BtnDoor[0]->isEnabled() && !ui(w).BtnDoor[1]->isEnabled()
            && ui(w).BtnDoor[2]->isEnabled());

    w.OpenDoor1();
    // After opening, the focus moves to the third door button.
    QCOMPARE(w.focusWidget(), ui(w).BtnDoor[2]);
    // The same relay again within four seconds: nothing, not even the
    // focus move.
    ui(w).BtnMinimize->setFocus();
    const QStringList log = TestSupport::logMessages();
    w.OpenDoor1();
    QCOMPARE(w.focusWidget(), ui(w).BtnMinimize);
    QCOMPARE(TestSupport::logMessages(), log);
    // Another relay still works; the last one hands the focus on.
    w.OpenDoor3();
    QCOMPARE(w.focusWidget(), ui(w).BtnMinimize);
    QVERIFY(ui(w).TDoorTimers[2]->isActive());
    // A relay without a code opens nothing but still moves the focus.
    w.OpenDoor2();
    QVERIFY(!ui(w).TDoorTimers[1]->isActive());
    QCOMPARE(w.focusWidget(), ui(w).BtnDoor[2]);
    // While a door is being opened the call button does nothing and a
    // connected call keeps the green handset.
    const qsizetype before = program.input().size();
    w.OpenCall();
    w.EngineCallConnected();
    QCOMPARE(Global::CallState, 2);
    QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_zelena_60x60")));
    // Gives a call command, if one were queued, time to reach the engine.
    QTest::qWait(2500);
    QVERIFY(!linesAfter(program, before).contains(QStringLiteral("call Tivok@127.0.0.2")));
    // Not ready: nothing at all.
    QTRY_VERIFY_WITH_TIMEOUT(!w.doorBeingOpened(), 6000);
    Global::ProgramReady = false;
    const QStringList quiet = TestSupport::logMessages();
    w.OpenDoor1();
    QVERIFY(!ui(w).TDoorTimers[0]->isActive());
    QCOMPARE(TestSupport::logMessages(), quiet);
}

// The first door has an auxiliary camera. The first opening switches its camera button's Tag from
// 0 to 1 and logs the auxiliary stream once; a second opening, with that camera already shown,
// leaves the Tag at 1 and logs nothing more.
void TestCallHandling::openingSwitchesToTheAuxiliaryCamera()
{
    Setup setup;
    setup.doors = threeDoors();
    setup.doors[0].camera1 = QStringLiteral("http://127.0.0.1:9/aux1.mjpg");
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    const QString auxLine
        = QStringLiteral("INFO: VIDEO: Starting Video stream from the auxiliary camera 1: ");
    // The camera buttons' lock-out after the first picture.
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).TCam->isActive(), 10000);
    QCOMPARE(ui(w).BtnCam[0]->Tag, 0);
    w.OpenDoor1();
    QCOMPARE(ui(w).BtnCam[0]->Tag, 1);
    QVERIFY(logMentions(auxLine));
    // Already shown: not switched again at the next opening.
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).TDoorTimers[0]->isActive(), 6000);
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).TCam->isActive(), 6000);
    w.OpenDoor1();
    QCOMPARE(ui(w).BtnCam[0]->Tag, 1);
    int shown = 0;
    for (const QString &line : TestSupport::logMessages())
        shown += line.startsWith(auxLine) ? 1 : 0;
    QCOMPARE(shown, 1);
}

// In server mode the call button dials the selected third door by number, with no --audio-only
// unlike an opening. The call state moves only with the engine's events. In a call the button
// sends terminate and the handset is red; while ringing it answers.
void TestCallHandling::callButton()
{
    Setup setup;
    setup.serverIP = QStringLiteral("127.0.0.1");
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    ui(w).TabDoors->setCurrentIndex(2);
    qsizetype before = program.input().size();
    ui(w).BtnCall->click();
    QTRY_COMPARE(linesAfter(program, before), QStringList {"call 103@127.0.0.1"});
    QCOMPARE(Global::CallState, 0); // the engine's events change it
    w.EngineCallConnected();
    QCOMPARE(Global::CallState, 2);
    QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_cervena_60x60")));
    before = program.input().size();
    ui(w).BtnCall->click();
    QTRY_COMPARE(linesAfter(program, before), QStringList {"terminate"});
    w.EngineCallEnded();
    QCOMPARE(Global::CallState, 0);
    QVERIFY(logHas(QStringLiteral("STATUS: Call closed by Tivok")));
    QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_zelena_60x60")));
    // Ringing: answer.
    w.EngineIncomingCall(caller(QStringLiteral("102"), QStringLiteral("127.0.0.3")));
    before = program.input().size();
    ui(w).BtnCall->click();
    QTRY_COMPARE(linesAfter(program, before), QStringList {"answer"});
}

// A ring from the third door's address selects its tab and starts a 500 ms flasher. The bottom
// panel alternates between red with 3-pixel margins and plain with none; a connected call stops
// the flasher and leaves the panel plain.
void TestCallHandling::ringFlasher()
{
    Setup setup;
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    w.EngineIncomingCall(caller(QStringLiteral("door"), QStringLiteral("127.0.0.4")));
    QCOMPARE(Global::CallState, 1);
    QCOMPARE(ui(w).TabDoors->currentIndex(), 2);
    QVERIFY(ui(w).RingTimer->isActive());
    QCOMPARE(ui(w).RingTimer->interval(), 500);
    QTRY_VERIFY_WITH_TIMEOUT(panelIsRed(w), 2000);
    QCOMPARE(ui(w).bottomRowLayout->contentsMargins(), QMargins(3, 3, 3, 3));
    QTRY_VERIFY_WITH_TIMEOUT(!panelIsRed(w), 2000);
    QCOMPARE(ui(w).bottomRowLayout->contentsMargins(), QMargins());
    QTRY_VERIFY_WITH_TIMEOUT(panelIsRed(w), 2000);
    w.EngineCallConnected();
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).RingTimer->isActive(), 2000);
    QVERIFY(!panelIsRed(w));
    QCOMPARE(ui(w).bottomRowLayout->contentsMargins(), QMargins());
}

// Minimising while ringing sends terminate, starts the minimise timer and puts the window in the
// tray; the next ring brings it back.
void TestCallHandling::minimiseDuringACallAndRestoreOnTheNextCall()
{
    Setup setup;
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    w.EngineIncomingCall(caller(QStringLiteral("door"), QStringLiteral("127.0.0.3")));
    const qsizetype before = program.input().size();
    ui(w).BtnMinimize->click();
    QTRY_COMPARE(linesAfter(program, before), QStringList {"terminate"});
    QVERIFY(ui(w).MinimizeTimer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(w.inTray(), 5000);
    QVERIFY(logHas(QStringLiteral("INFO: Minimize Application")));
    w.EngineCallTerminated();
    // The next call brings the window back.
    w.EngineIncomingCall(caller(QStringLiteral("door"), QStringLiteral("127.0.0.3")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.inTray(), 5000);
    QVERIFY(logHas(QStringLiteral("INFO: Restore Application")));
    QVERIFY(w.isVisible());
}

void TestCallHandling::minimiseOnStartAndRingWhileMinimised_data()
{
    QTest::addColumn<QString>("address"); // the caller's
    QTest::addColumn<int>("door");
    QTest::newRow("known door") << "127.0.0.3" << 1;
    QTest::newRow("unknown caller") << "127.0.0.9" << -1;
}

// Minimised at start with a stored geometry, the window goes to the tray without starting a
// picture. A ring restores it: a known door gets its picture started once and its first relay's
// button enabled; an unknown caller gets the "no door" state. When the far end hangs up, the
// window returns to the tray, and the call button stays enabled only when a door was found.
void TestCallHandling::minimiseOnStartAndRingWhileMinimised()
{
    QFETCH(QString, address);
    QFETCH(int, door);
    Setup setup;
    setup.minimizeOnStart = true;
    setup.applicationKeys = "Width=700\nHeight=300\nLeft=40\nTop=30\n";
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    TForm_Main &w = *program.main;
    w.show();
    w.InitLinphone();
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 20000);
    // The stored geometry first (its height follows from its width), then
    // away from the screen, with no picture fetched for it.
    QTRY_VERIFY_WITH_TIMEOUT(w.inTray(), 10000);
    QVERIFY(!w.isVisible() || w.isMinimized());
    // Width 700 as stored; the height is 719 rather than the stored 300.
    QCOMPARE(w.size(), QSize(700, 719));
    QVERIFY(logHas(QStringLiteral("INFO: Minimize Application")));
    QVERIFY(!logMentions(VideoStart));

    // Counted before the ring, so ringLog holds only what the ring and the restore logged.
    const qsizetype before = TestSupport::logMessages().size();
    const TIncommingPhoneNumber who = caller(QStringLiteral("door"), address);
    w.EngineIncomingCall(who);
    QTRY_VERIFY_WITH_TIMEOUT(!w.inTray() && w.isVisible() && !w.isMinimized(), 5000);
    QTest::qWait(100); // anything the restore queued has run
    const QStringList ringLog = TestSupport::logMessages().mid(before);
    QVERIFY(ringLog.contains(QStringLiteral("INFO: Restore Application")));
    const QStringList starts = logLinesStartingWith(ringLog, VideoStart);
    if (door >= 0) {
        QCOMPARE(w.selectedDoor(), door);
        // The caller's door, its picture started once.
        QCOMPARE(starts,
                 QStringList {VideoStart + QStringLiteral(": http://127.0.0.3:9/video.mjpg ")});
        QCOMPARE(ui(w).Panel5->text(), QStringLiteral("Door 2"));
        QVERIFY(ui(w).Label1->isHidden());
        QVERIFY(ui(w).BtnDoor[0]->isEnabled());
    } else {
        QVERIFY(starts.isEmpty());
        verifyUnknownCallerShown(w, who);
    }
    QVERIFY(ui(w).BtnCall->isEnabled()); // it answers the ring
    // That line belongs to a second start of the program.
    QVERIFY(!ringLog.contains(SecondStartLine));

    // The far end hangs up: the window goes away again.
    w.EngineCallTerminated();
    QTRY_VERIFY_WITH_TIMEOUT(w.inTray(), 5000);
    // No button looks usable that would act on nothing.
    QCOMPARE(ui(w).BtnCall->isEnabled(), door >= 0);
    if (door < 0) {
        for (const TagButton *button : ui(w).BtnDoor)
            QVERIFY(!button->isEnabled());
    }
}

// The same case with the window staying on screen and with minimise on start.
void TestCallHandling::ringBeforeTheStartUpEnds_data()
{
    QTest::addColumn<bool>("minimizeOnStart");
    QTest::newRow("window stays") << false;
    QTest::newRow("minimise on start") << true;
}

void TestCallHandling::ringBeforeTheStartUpEnds()
{
    // A caller no door knows rings between the registration and the end of
    // the start-up: the end of the start-up keeps the caller on screen.
    QFETCH(bool, minimizeOnStart);
    Setup setup;
    setup.minimizeOnStart = minimizeOnStart;
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    TForm_Main &w = *program.main;
    w.show();
    w.InitLinphone();
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 20000);
    // The program is ready, but the end of its start-up is still pending when the ring comes.
    QVERIFY(ui(w).ProgramReadyTimer->isActive());
    const TIncommingPhoneNumber who = caller(QStringLiteral("door"), QStringLiteral("127.0.0.9"));
    w.EngineIncomingCall(who);
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).ProgramReadyTimer->isActive(), 10000);
    QTest::qWait(100);
    // A ringing call keeps the window on screen.
    QVERIFY(!w.inTray());
    QVERIFY(w.isVisible() && !w.isMinimized());
    verifyUnknownCallerShown(w, who);
    QVERIFY(!logMentions(VideoStart));
}

// Door 2 is pointed at a local camera server that sends one header and then a JPEG part again and
// again. A ring from its address during the start-up starts the stream; after the start-up ends,
// parts keep flowing on one connection, and only one video start is logged.
void TestCallHandling::knownDoorRingsBeforeTheStartUpEnds()
{
    // The ring shows the door's live picture; the end of the start-up a
    // moment later leaves it running instead of starting it again.
    CameraServer camera;
    QVERIFY(camera.listen());
    // The header at step 0, then a repeating 2000-byte JPEG part with 40 as its repeat setting.
    camera.setScript({CameraServer::Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingPart(CameraServer::part(CameraServer::jpeg(2000)), 40);
    Setup setup;
    setup.doors = threeDoors();
    // The caller's address below must equal this door's address for the peer-to-peer match.
    setup.doors[1].ip = QStringLiteral("127.0.0.1");
    setup.doors[1].port = camera.port();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    TForm_Main &w = *program.main;
    w.show();
    w.InitLinphone();
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 20000);
    QVERIFY(ui(w).ProgramReadyTimer->isActive());
    w.EngineIncomingCall(caller(QStringLiteral("door"), QStringLiteral("127.0.0.1")));
    QCOMPARE(w.selectedDoor(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(camera.partsSent() > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).ProgramReadyTimer->isActive(), 10000);
    const int parts = camera.partsSent();
    // More than five further parts after the start-up ends show the stream kept running.
    QTRY_VERIFY_WITH_TIMEOUT(camera.partsSent() > parts + 5, 10000);
    QCOMPARE(camera.connectionCount(), 1);
    QCOMPARE(logLinesStartingWith(TestSupport::logMessages(), VideoStart).size(), 1);
    QCOMPARE(ui(w).Panel5->text(), QStringLiteral("Door 2"));
}

// With natCase set to 1, the engine is started with -V and this configuration path, and is told to
// use the webcam. Both the terminated and the ended events send "pwindow hide".
void TestCallHandling::videoOverSip()
{
    Setup setup;
    setup.natCase = 1;
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    QFile arguments(program.folder.filePath(QStringLiteral("bin/arguments")));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(arguments.readAll(), "-V -d 0 -c " + linphonercPath().toUtf8() + "\n");
    QVERIFY(program.input().contains(QStringLiteral("webcam use 1")));
    const qsizetype before = program.input().size();
    w.EngineCallTerminated();
    w.EngineCallEnded();
    QTRY_COMPARE(linesAfter(program, before), (QStringList {"pwindow hide", "pwindow hide"}));
}

// The start-up registers once. A second ready event shows the connecting message and registers
// again, but the "registered" status is logged only once. Refresh failures afterwards are logged
// as errors while the program stays ready.
void TestCallHandling::secondReadyRegistersAgain()
{
    Setup setup;
    setup.serverIP = QStringLiteral("127.0.0.1");
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    const QString registerLine
        = QStringLiteral("register sip:tivok@127.0.0.1:5060 127.0.0.1:5060 s3cret");
    QCOMPARE(program.input().count(registerLine), 1);
    w.EngineReady();
    QCOMPARE(ui(w).Label1->text(),
             TMessages::item(TMessages::ConnectingToServer) + QStringLiteral(" 127.0.0.1..."));
    QTRY_COMPARE_WITH_TIMEOUT(program.input().count(registerLine), 2, 10000);
    // Later registrations change nothing on screen.
    QTRY_COMPARE_WITH_TIMEOUT(TestSupport::logMessages().count(
                                  QStringLiteral("STATUS: Tivok registered to: 127.0.0.1:5060")),
                              1, 1000);
    // A refresh that fails says so in the log only.
    w.EngineRegisterTimeout();
    w.EngineRegisterForbidden();
    QVERIFY(logHas(QStringLiteral("ERROR: Refresh SIP server register timeout")));
    QVERIFY(logHas(QStringLiteral("ERROR: Refresh SIP server register is not Authenticate")));
    QVERIFY(Global::ProgramReady);
}

// An unregistered event while hidden logs the status, sends quit and releases the engine. After
// that, SendEngineCommand returns false and sends nothing.
void TestCallHandling::unregisteredReleasesTheEngineAndCloses()
{
    Setup setup;
    setup.serverIP = QStringLiteral("127.0.0.1");
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    // Hidden first, so the window's own closing is not in the way of the checks.
    w.hide();
    w.EngineUnregistered();
    QVERIFY(logHas(QStringLiteral("STATUS: SIP server unregistered")));
    QTRY_VERIFY(!w.hasEngine());
    QTRY_VERIFY(program.input().contains(QStringLiteral("quit")));
    QVERIFY(!w.SendEngineCommand(QStringLiteral("unregister")));
    QVERIFY(!program.input().contains(QStringLiteral("unregister")));
}

void TestCallHandling::unwritableEngineConfigurationStartsNoEngine()
{
    Setup setup;
    setup.doors = threeDoors();
    TestSupport::writeIni(iniText(setup));
    // Something that is no file stands where linphonerc belongs.
    QVERIFY(QDir().mkpath(linphonercPath()));
    Program program(FakeEngine);
    TForm_Main &w = *program.main;
    w.show();
    w.InitLinphone();
    QVERIFY(!w.hasEngine());
    QVERIFY(
        logMentions(QStringLiteral("ERROR: The SIP engine configuration could not be written: ")));
    QMessageBox *box = w.findChild<QMessageBox *>(QStringLiteral("LinphoneConfigError"));
    QVERIFY(box);
    QVERIFY(box->text().contains(linphonercPath()));
    box->button(QMessageBox::Ok)->click();
    // Time for a delayed engine start to have happened, had there been one.
    QTest::qWait(1500);
    QVERIFY(!QFile::exists(program.folder.filePath(QStringLiteral("bin/input"))));
    QVERIFY(!Global::ProgramReady);
    QVERIFY(!w.SendEngineCommand(QStringLiteral("answer")));
    QDir(linphonercPath()).removeRecursively();
}

// The call and the doors from the keyboard, every button reached with Tab,
// the tray's tip through a ring and its menu.
void TestCallHandling::keyboardAndTray()
{
    // The second door has two relay codes and an auxiliary camera, so its camera button takes part
    // in the Tab order.
    Setup setup;
    setup.doors = threeDoors();
    setup.doors[1].codes = {QStringLiteral("*1#"), QStringLiteral("*2#")};
    setup.doors[1].camera1 = QStringLiteral("http://127.0.0.1:9/aux");
    TestSupport::writeIni(iniText(setup));
    // The rings of the tests before this one are not its own.
    QVERIFY(QDir(Folders::historyFolder()).removeRecursively());
    Program program(FakeEngine);
    QVERIFY(startReady(program));
    TForm_Main &w = *program.main;
    QApplication::setActiveWindow(&w);
    const auto *tray = w.findChild<QSystemTrayIcon *>();
    QVERIFY(tray);
    // Peer-to-peer mode, since no server address is set.
    QCOMPARE(tray->toolTip(), QStringLiteral("Tivok\nPeer-To-Peer režim"));

    w.EngineIncomingCall(caller(QStringLiteral("102"), QStringLiteral("127.0.0.3")));
    QCOMPARE(w.selectedDoor(), 1);
    const QString door = Global::Config.Door[1].DoorName;
    // While ringing, the tip names the caller's door.
    QCOMPARE(tray->toolTip(), QStringLiteral("Tivok\nPeer-To-Peer režim\nZvoní: ") + door);
    // No notification service here (the tests have no session bus): one
    // line says so, and the window goes on as ever.
    QTRY_VERIFY(logHas(QStringLiteral("INFO: No desktop notifications: no session bus")));
    qsizetype before = program.input().size();
    // Ctrl+Return answers the ring.
    QTest::keyClick(&w, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(linesAfter(program, before), QStringList {"answer"});
    w.EngineCallConnected();
    before = program.input().size();
    // Ctrl+2 opens the second relay of the selected door: its code, then terminate.
    QTest::keyClick(&w, Qt::Key_2, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(linesAfter(program, before), (QStringList {"*2#", "terminate"}),
                              10000);
    w.EngineCallTerminated();
    // Taken and opened: nothing missed.
    QCOMPARE(tray->toolTip(), QStringLiteral("Tivok\nPeer-To-Peer režim"));
    // The newest ring comes first in the history.
    QCOMPARE(w.ringDesk()->history().rings().first().outcome, RingHistory::Outcome::DoorOpened);

    // Tab reaches every button the user can press, the camera buttons too.
    QList<QWidget *> reached;
    ui(w).BtnCall->setFocus();
    // Twenty Tab presses, recording each focused widget, to cover every button the user can reach.
    for (int n = 0; n < 20; ++n) {
        reached << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QList<QWidget *> buttons {ui(w).BtnCall, ui(w).BtnMinimize, ui(w).TabDoors};
    for (int n = 0; n < RelayCount; ++n) {
        for (QWidget *button :
             {static_cast<QWidget *>(ui(w).BtnDoor[n]), static_cast<QWidget *>(ui(w).BtnCam[n])}) {
            if (button->isVisible() && button->isEnabled())
                buttons << button;
        }
    }
    // The first camera button must be among the visible, enabled buttons here, so the camera
    // buttons are really tested.
    QVERIFY(buttons.contains(ui(w).BtnCam[0]));
    for (QWidget *button : std::as_const(buttons))
        QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
    // And the focus shows: the button looks different while it has it.
    for (QWidget *button : std::as_const(buttons)) {
        // The focus is put on another button first, so the first grab shows the button without
        // focus.
        ui(w).BtnCall->setFocus();
        (button == ui(w).BtnCall ? static_cast<QWidget *>(ui(w).BtnMinimize) : ui(w).BtnCall)
            ->setFocus();
        const QImage without = button->grab().toImage();
        button->setFocus();
        QVERIFY2(button->grab().toImage() != without, qPrintable(button->objectName()));
    }

    // A ring nobody takes counts in the tip until the window is seen.
    w.EngineIncomingCall(caller(QStringLiteral("102"), QStringLiteral("127.0.0.3")));
    w.EngineCallTerminated();
    // The ring taken no one answered counts as missed until the window is seen.
    QCOMPARE(tray->toolTip(), QStringLiteral("Tivok\nPeer-To-Peer režim\nZmeškaná zvonění: 1"));
    QVERIFY(logHas(QStringLiteral("INFO: Missed rings: 1")));

    // The tray's menu; History opens the window of the two rings.
    QStringList captions;
    for (const QAction *action : tray->contextMenu()->actions()) {
        if (!action->isSeparator())
            captions << action->text();
    }
    QCOMPARE(captions,
             (QStringList {QStringLiteral("Zobrazit"), QStringLiteral("Historie"),
                           w.findChild<QAction *>(QStringLiteral("Settings"))->text(),
                           ui(w).MExit->text()}));
    // Opens the history window through the tray menu action's object name.
    tray->contextMenu()->findChild<QAction *>(QStringLiteral("TrayHistory"))->trigger();
    QVERIFY(w.ringDesk()->historyWindow() && w.ringDesk()->historyWindow()->isVisible());
    const auto *list = w.ringDesk()->historyWindow()->findChild<QListWidget *>();
    QCOMPARE(list->count(), 2);
    // Newest first: the missed ring, then the ring where the door was opened.
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("Zmeškané")));
    QVERIFY(list->item(1)->text().endsWith(QStringLiteral("Dveře otevřeny")));
    w.ringDesk()->historyWindow()->close();
}

QTEST_MAIN(TestCallHandling)
#include "tst_callhandling.moc"
