// The main window's telephony with the real engine and real peers on
// loopback: registration on a SIPp registrar, refused and unanswered
// registrations, incoming calls from SIPp and from a second engine, the call
// button, door opening with the code received as in-band DTMF, unknown
// callers, the port error and the engine's end at closing.

#include "sippeers.h"
#include "support/enginepeer.h"
#include "support/mainwindowparts.h"
#include "support/sipprunner.h"
#include "windowfixture.h"

#include "app/mainform.h"
#include "l10n/messages.h"
#include "platform/folders.h"
#include "platform/staleprocesses.h"
#include "support/appfixture.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

#include <signal.h>

namespace {

using namespace SipTest;
// The door code the tests expect the intercom to hear as tones, and that the log must never show;
// it equals the default first relay code that DoorSetup gives every door.
const QString Code = QStringLiteral("159#");

// Fills only the four fields the tests vary. The other Setup fields keep their defaults, so NAT
// case 0, no minimizing at start and no extra Application or Register lines reach the ini text.
Setup setupFor(const QString &serverIP, int serverPort, const QString &password,
               const QList<DoorSetup> &doors)
{
    Setup setup;
    setup.serverIP = serverIP;
    setup.serverPort = serverPort;
    setup.password = password;
    setup.doors = doors;
    return setup;
}

// Shorthand that turns the four values straight into Tivok.ini text through setupFor, so each test
// can pass its doors inline.
QByteArray iniText(const QString &serverIP, int serverPort, const QString &password,
                   const QList<DoorSetup> &doors)
{
    return SipTest::iniText(setupFor(serverIP, serverPort, password, doors));
}

// The engine's SIP port: the one UDP port it holds outside the RTP ranges.
int engineSipPort(const Program &program)
{
    // Returns the first port that udpPortsOf lists outside 7078–7200 and 9078–9200, also skipping
    // 11078. For example, the list {7078, 9078, 45123} gives 45123, while {7078, 11078} gives
    // nothing.
    for (const int port : SipPeers::udpPortsOf(program.enginePid())) {
        if (port < 7078 || (port > 7200 && port < 9078) || (port > 9200 && port != 11078))
            return port;
    }
    // No qualifying port, or no single engine process, ends here with 0, which the caller rejects
    // through its enginePort > 0 check.
    return 0;
}

} // namespace

class TestTelephony : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void serverModeRegistersRingsAnswersAndUnregisters();
    void registrationRefused_data();
    void registrationRefused();
    void peerToPeerRingsAnswersAndOpensTheDoor();
    void portInUseShowsTheEngineText();
    void missingEngineKeepsTheStartingState();
    void lostEngineIsReplaced_data();
    void lostEngineIsReplaced();
};

// Skips the whole test case rather than failing it when either external program is absent. Every
// test here needs the real engine, and most need SIPp as the registrar or caller.
void TestTelephony::initTestCase()
{
    if (!QFile::exists(BuiltEngine))
        QSKIP("bin/linphonec is not built");
    if (QStandardPaths::findExecutable(QStringLiteral("sipp")).isEmpty())
        QSKIP("sipp (Debian package sip-tester) is not installed");
}

// Runs before each test function so no global flag, log line or ini file leaks between them.
// Removing linphonerc matters for the test that seeds none, where the program must start from no
// engine file at all.
void TestTelephony::init()
{
    TestSupport::resetGlobals();
    TestSupport::removeFiles();
    QFile::remove(linphonercPath());
}

// Server mode end to end against one SIPp registrar that stays up for the whole test, because
// unregistration at closing is its last expected step.
void TestTelephony::serverModeRegistersRingsAnswersAndUnregisters()
{
    SippRunner registrar;
    QVERIFY(registrar.start(QStringLiteral("sip/registrar.xml")));
    // The second door answers to 101; the first has 101 only as its call
    // number and another incoming number, so it does not match.
    TestSupport::writeIni(
        iniText(QStringLiteral("127.0.0.1"), registrar.port(), QStringLiteral("s3cret"),
                {{QStringLiteral("127.0.0.1"), QStringLiteral("101"), QStringLiteral("301")},
                 {QStringLiteral("127.0.0.1"), QStringLiteral("101"), {}}}));
    // Makes the engine bind to loopback, where the registrar and the SIPp callers listen.
    seedLinphonerc(QStringLiteral("127.0.0.1"));

    Program program;
    TForm_Main &w = *program.main;
    w.show();
    const QString connecting
        = TMessages::item(TMessages::ConnectingToServer) + QStringLiteral(" 127.0.0.1...");
    // Up to 30 s, since the engine has to start and answer before this label appears.
    QTRY_COMPARE_WITH_TIMEOUT(ui(w).Label1->text(), connecting, 30000);
    // Measures the pause between the connecting label and the register command, checked further
    // down.
    QElapsedTimer sinceReady;
    sinceReady.start();
    // The connecting stage shows 60 on the progress bar; later stages reach the maximum when
    // ready, or 0 after a failure.
    QCOMPARE(ui(w).ProgressBar1->value(), 60);
    QVERIFY(logHas(QStringLiteral("INFO SIP Server Mode - random internal SIP port")));
    QVERIFY(logHas(QStringLiteral("STATUS: SIP initialization successful")));

    // linphonerc: the program's rows, and the engine's own keys kept.
    IniFile rc;
    QVERIFY(rc.load(linphonercPath()));
    // Written as -1, matching the log line about a random internal SIP port; engineSipPort later
    // finds the port actually chosen.
    QCOMPARE(rc.readString("sip", "sip_port", {}), QStringLiteral("-1"));
    // The seeded bind address survives the program's update of the file.
    QCOMPARE(rc.readString("sip", "bind_address", {}), QStringLiteral("127.0.0.1"));
    // The username row is checked against Global::VersionText, as the program writes it.
    QCOMPARE(rc.readString("auth_info_0", "username", {}), Global::VersionText);

    const QString server = QStringLiteral("127.0.0.1:%1").arg(registrar.port());
    const QString registerLine = QStringLiteral("INFO: Tivok_to_SIP: register sip:tivok@") + server
        + QLatin1Char(' ') + server + QLatin1Char(' ');
    QTRY_VERIFY_WITH_TIMEOUT(logHas(registerLine), 20000);
    // The register command must not come sooner than about 1.8 s after the connecting label; the
    // elapsed time is printed if it does.
    QVERIFY2(sinceReady.elapsed() >= 1800, qPrintable(QString::number(sinceReady.elapsed())));

    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 30000);
    QCOMPARE(ui(w).Label1->text(), TMessages::item(TMessages::ProgramReady));
    QCOMPARE(ui(w).ProgressBar1->value(), ui(w).ProgressBar1->maximum());
    QVERIFY(logHas(QStringLiteral("STATUS: Tivok registered to: ") + server));
    // A successful registration clears the first-registration flag; the refused cases below keep
    // it set.
    QVERIFY(!Global::FirstRegistration);
    QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_zelena_60x60")));
    QVERIFY(showsPicture(ui(w).BtnMinimize, QStringLiteral("minimalizovat_60x60")));
    QVERIFY(showsPicture(ui(w).BtnDoor[1], QStringLiteral("zamek_cerny2_60x60")));
    QVERIFY(showsPicture(ui(w).BtnCam[3], QStringLiteral("kamera4_30x30")));
    // Neither the password nor the engine's own registration text may appear in any log line.
    QVERIFY(!logMentions(QStringLiteral("s3cret")));
    // The engine's registration line stays out of the log.
    QVERIFY(!logMentions(QStringLiteral("Registration on")));

    // A door calls in: ringing, its tab selected, the panel flashing.
    const int enginePort = engineSipPort(program);
    // The SIPp callers need the engine's real SIP address, which is only known from the process's
    // sockets.
    QVERIFY(enginePort > 0);
    const QString engineAddress = QStringLiteral("127.0.0.1:%1").arg(enginePort);
    {
        // Scoped so this caller's SippRunner is finished and gone before the unknown caller
        // starts.
        SippRunner door;
        QVERIFY(door.start(QStringLiteral("sip/door_call.xml"),
                           {.remote = engineAddress,
                            .keys = {{QStringLiteral("caller"), QStringLiteral("101")}}}));
        // The test reads CallState 1 as ringing, 2 as connected and 0 as idle, matching the status
        // lines it checks.
        QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 1, 20000);
        // Tab 1 is the second door, matched on its incoming number 101. The first door expects
        // 301, so its call number 101 alone does not select it.
        QCOMPARE(ui(w).TabDoors->currentIndex(), 1);
        QCOMPARE(w.selectedDoor(), 1);
        QVERIFY(Global::UnknownCaller.isEmpty());
        QVERIFY(logHas(
            QStringLiteral("INFO: Incomming Phone Number: 101@127.0.0.1:%1").arg(door.port())));
        QVERIFY(logHas(QStringLiteral("STATUS: ringing")));
        QVERIFY(ui(w).RingTimer->isActive());
        // The flashing is seen as the panel turning red and then back again, each within 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(panelIsRed(w), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!panelIsRed(w), 3000);

        // The call button answers; the door hangs up after a while.
        ui(w).BtnCall->click();
        QTRY_VERIFY(logHas(QStringLiteral("INFO: Tivok_to_SIP: answer")));
        QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 2, 20000);
        QVERIFY(logHas(QStringLiteral("STATUS: call connected")));
        QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_cervena_60x60")));
        // The door scenario hangs up by itself; the button turns green again and the ring timer
        // stops.
        QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 0, 20000);
        QVERIFY(logHas(QStringLiteral("STATUS: call terminated")));
        QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_zelena_60x60")));
        QTRY_VERIFY(!ui(w).RingTimer->isActive());
        QVERIFY(!panelIsRed(w));
        // The scenario must also finish without errors on the SIPp side; its report is printed
        // otherwise.
        QVERIFY(door.waitForExit(20000));
        QVERIFY2(door.succeeded(), qPrintable(door.report()));
    }

    // A caller no door knows: no tab, the unknown number shown.
    {
        // The same scenario with caller 999, a number neither door matches by number or address.
        SippRunner stranger;
        QVERIFY(stranger.start(QStringLiteral("sip/door_call.xml"),
                               {.remote = engineAddress,
                                .keys = {{QStringLiteral("caller"), QStringLiteral("999")}}}));
        QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 1, 20000);
        const QString caller = QStringLiteral("999@127.0.0.1:%1").arg(stranger.port());
        QCOMPARE(Global::UnknownCaller, caller);
        // No door is selected, shown as -1, and the full caller address goes to both the label and
        // the error line.
        QCOMPARE(w.selectedDoor(), -1);
        QVERIFY(logHas(QStringLiteral("ERROR: Unknown Incomming Phone Number: ") + caller));
        QCOMPARE(ui(w).Label1->text(),
                 TMessages::item(TMessages::UnknownPhoneNumber) + QLatin1Char(' ') + caller);
        // While ringing the call button answers even without a door.
        ui(w).BtnCall->click();
        QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 0, 20000);
        QVERIFY(stranger.waitForExit(20000));
        QVERIFY2(stranger.succeeded(), qPrintable(stranger.report()));
        // Idle with no door selected: the call button does nothing.
        const qsizetype lines = TestSupport::logMessages().size();
        // With no call and no door selected, the click must add no log line within 300 ms.
        ui(w).BtnCall->click();
        QTest::qWait(300);
        QCOMPARE(TestSupport::logMessages().size(), lines);
    }

    // Closing unregisters; the engine is gone afterwards.
    program.closeAndDestroy();
    // The registrar scenario ends only after the unregister arrives, so its exit proves closing
    // sent it.
    QVERIFY(registrar.waitForExit(30000));
    QVERIFY2(registrar.succeeded(), qPrintable(registrar.report()));
    QVERIFY(logHas(QStringLiteral("INFO: Tivok_to_SIP: unregister")));
    // Closing must also end the engine process in this test's program folder.
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
}

void TestTelephony::registrationRefused_data()
{
    // Each row gives the SIPp scenario, the password written to the ini, the message expected on
    // the label and the log line that ends the wait.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("logLine");
    // The registrar accepted s3cret in server mode, so the wrong password here draws the refusal.
    QTest::addRow("403 Forbidden") << "registrar.xml"
                                   << "guess" << int(TMessages::RegistrationRefused)
                                   << "ERROR: Register on SIP server is not Authenticate";
    // The engine gives up after the SIP transaction time-out (32 s).
    QTest::addRow("no answer") << "registrar_silent.xml"
                               << "s3cret" << int(TMessages::ServerNotFound)
                               << "ERROR: Register on SIP server timeout";
}

void TestTelephony::registrationRefused()
{
    QFETCH(QString, scenario);
    QFETCH(QString, password);
    QFETCH(int, message);
    QFETCH(QString, logLine);
    SippRunner registrar;
    // The scenario file is picked per row from the sip folder.
    QVERIFY(registrar.start(QStringLiteral("sip/") + scenario));
    TestSupport::writeIni(iniText(QStringLiteral("127.0.0.1"), registrar.port(), password,
                                  {{QStringLiteral("127.0.0.1"), QStringLiteral("101"), {}}}));
    seedLinphonerc(QStringLiteral("127.0.0.1"));
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    // 90 s covers the engine's 32 s transaction time-out in the silent row, with room for its
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(logHas(logLine), 90000);
    QCOMPARE(ui(w).Label1->text(), TMessages::item(message));
    // A failed registration drops the progress bar to 0, leaves the program not ready and keeps
    // the first-registration flag.
    QCOMPARE(ui(w).ProgressBar1->value(), 0);
    QVERIFY(!Global::ProgramReady);
    QVERIFY(Global::FirstRegistration);
    QVERIFY(!logMentions(password));
    // Not ready: the buttons do nothing.
    ui(w).BtnCall->click();
    // Both the call button and the first door button are tried while not ready; neither may start
    // a call or send a code.
    ui(w).BtnDoor[0]->click();
    QTest::qWait(300);
    QVERIFY(!logMentions(QStringLiteral("Tivok_to_SIP: call")));
    QVERIFY(!logMentions(QStringLiteral("Open DTMF")));
    program.closeAndDestroy();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
}

void TestTelephony::peerToPeerRingsAnswersAndOpensTheDoor()
{
    // Two different free loopback addresses let both engines bind port 5060 without clashing.
    const QString tivokAddress = SipPeers::freeLoopbackAddress();
    const QString doorAddress = SipPeers::freeLoopbackAddress();
    QVERIFY(!tivokAddress.isEmpty() && !doorAddress.isEmpty() && tivokAddress != doorAddress);
    // A second engine as the door intercom at its own address, port 5060,
    // answering calls at once and printing the tones it hears.
    EnginePeer door(QStringLiteral("door"));
    EnginePeer::Settings doorSettings;
    // The door engine takes 5060, the port the program expects a door at in peer-to-peer mode.
    doorSettings.sipPort = 5060;
    doorSettings.address = doorAddress.toLatin1();
    QVERIFY(door.start(doorSettings, {QStringLiteral("-a")}));
    // The door engine must be ready before the program starts, or the later call would find
    // nobody.
    QVERIFY(door.waitFor("Ready"));

    // Door 1 is elsewhere; door 2 is the calling intercom.
    TestSupport::writeIni(iniText(QString(), 5060, QString(),
                                  {{QStringLiteral("127.0.0.254"), QStringLiteral("1"), {}},
                                   {doorAddress, QStringLiteral("2"), {}}}));
    // The program's engine binds to its own loopback address, distinct from the door's.
    seedLinphonerc(tivokAddress);
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(ui(w).Label1->text(), TMessages::item(TMessages::PeerToPeerMode),
                              30000);
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 10000);
    // Without a server the program uses port 5060 and reports itself registered to an empty host,
    // sending no register command.
    QVERIFY(logHas(QStringLiteral("INFO Peer-To-Peer Mode - internal SIP port 5060")));
    QVERIFY(logHas(QStringLiteral("STATUS: Tivok registered to: :5060")));
    QVERIFY(!logMentions(QStringLiteral("Tivok_to_SIP: register")));
    QCOMPARE(Global::CallState, 0);

    // The intercom calls in: recognised by its address.
    door.send("call tivok@" + tivokAddress.toLatin1());
    // The incoming number is empty for both doors, so the second tab can only be chosen by the
    // caller's address.
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 1, 20000);
    QCOMPARE(ui(w).TabDoors->currentIndex(), 1);
    QVERIFY(logHas(QStringLiteral("INFO: Incomming Phone Number: door@") + doorAddress));
    QTRY_VERIFY_WITH_TIMEOUT(panelIsRed(w), 3000);
    ui(w).BtnCall->click();
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 2, 20000);
    door.send("terminate");
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 0, 20000);
    QVERIFY(logHas(QStringLiteral("STATUS: call terminated")));
    QTRY_VERIFY(!panelIsRed(w));

    // Door button 1 while idle: a short audio-only call carries the code.
    QTest::qWait(500);
    // Half a second after the hang-up the door button must be enabled again.
    QVERIFY(ui(w).BtnDoor[0]->isEnabled());
    // Only log lines after this point are searched for the order of the door opening.
    const qsizetype before = TestSupport::logMessages().size();
    ui(w).BtnDoor[0]->click();
    // The door timer starts at once with the click and the button shows the open-lock picture.
    QVERIFY(ui(w).TDoorTimers[0]->isActive());
    QVERIFY(showsPicture(ui(w).BtnDoor[0], QStringLiteral("zamek_okr1_60x60")));
    // The log shows the code masked as six hash signs, never the code itself.
    QVERIFY(logHas(QStringLiteral("INFO: Door 1 Open DTMF=\"######\"")));
    QTRY_VERIFY(logHas(QStringLiteral("INFO: Tivok_to_SIP: call Tivok@") + doorAddress
                       + QStringLiteral(" --audio-only")));
    // The same button again within the four seconds: nothing at all.
    ui(w).BtnDoor[0]->click();
    // Up to 10 s for the short call to send the code and end.
    QTRY_VERIFY_WITH_TIMEOUT(logHas(QStringLiteral("INFO: Tivok_to_SIP: terminate")), 10000);
    const QStringList log = TestSupport::logMessages().mid(before);
    // Exactly one DTMF line shows the second click within the timer was ignored.
    QCOMPARE(log.count(QStringLiteral("INFO: Door 1 Open DTMF=\"######\"")), 1);
    const qsizetype call = log.indexOf(QStringLiteral("INFO: Tivok_to_SIP: call Tivok@")
                                       + doorAddress + QStringLiteral(" --audio-only"));
    const qsizetype code = log.indexOf(QStringLiteral("INFO: Tivok_to_SIP: ######"));
    const qsizetype terminate = log.indexOf(QStringLiteral("INFO: Tivok_to_SIP: terminate"));
    // The order must be call, then code, then terminate; the whole slice is printed on failure.
    QVERIFY2(call >= 0 && call < code && code < terminate, qPrintable(log.join('\n')));
    // The code is a secret: the log never shows it.
    QVERIFY(!logMentions(Code));
    // The intercom heard the code as tones, then the call ended.
    for (const QChar digit : Code) {
        // Each character of Code must show up as a received tone at the door, with the door's
        // output printed if one is missing.
        QTRY_VERIFY2_WITH_TIMEOUT(
            door.received().contains("Receiving tone " + QByteArray(1, digit.toLatin1())),
            door.received().constData(), 10000);
    }
    // The short call ends on the door's side too.
    QTRY_VERIFY_WITH_TIMEOUT(door.received().contains("Call terminated"), 10000);
    // The door timer outlives the call and runs out within another 6 s, after which the lock
    // picture returns.
    QVERIFY(ui(w).TDoorTimers[0]->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).TDoorTimers[0]->isActive(), 6000);
    QVERIFY(showsPicture(ui(w).BtnDoor[0], QStringLiteral("zamek_cerny1_60x60")));
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 0, 10000);

    // Closing must end this program's engine; the door engine must then quit cleanly.
    program.closeAndDestroy();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
    QVERIFY(door.quit());
}

void TestTelephony::portInUseShowsTheEngineText()
{
    // Another program holds the SIP port of peer-to-peer mode.
    const QString address = SipPeers::freeLoopbackAddress();
    // Holding address:5060 is what makes the engine fail, because linphonerc binds it to the same
    // address.
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress(address), 5060));
    TestSupport::writeIni(iniText(QString(), 5060, QString(),
                                  {{QStringLiteral("127.0.0.254"), QStringLiteral("1"), {}}}));
    seedLinphonerc(address);
    Program program;
    program.main->show();
    QMessageBox *box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (box = program.main->findChild<QMessageBox *>(QStringLiteral("EnginePortError"))), 30000);
    // The box carries the engine's own text, which is also logged after an "INFO: Error: " prefix.
    QVERIFY(box->text().startsWith(QStringLiteral("Could not start UDP transport on port 5060")));
    QVERIFY(box->isModal());
    QVERIFY(logMentions(QStringLiteral("INFO: Error: ") + box->text()));
    // The modal box has to be dismissed before the window can close.
    box->button(QMessageBox::Ok)->click();
    program.closeAndDestroy();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
}

void TestTelephony::missingEngineKeepsTheStartingState()
{
    TestSupport::writeIni(iniText(QStringLiteral("127.0.0.1"), 5060, QStringLiteral("s3cret"),
                                  {{QStringLiteral("127.0.0.1"), QStringLiteral("101"), {}}}));
    // An empty source leaves bin/linphonec missing, so starting it fails.
    Program program {QString()}; // no engine in the program folder
    TForm_Main &w = *program.main;
    w.show();
    const QString failed = QStringLiteral("INFO: ERROR: exception could not start linphonec");
    QTRY_VERIFY_WITH_TIMEOUT(logHas(failed), 15000);
    // The start command line is logged with "-d 0 -c" and the linphonerc path, and must come
    // before the failure line.
    const qsizetype starting = logIndex(QStringLiteral("INFO: starting: ") + program.engine
                                        + QStringLiteral(" -d 0 -c ") + linphonercPath());
    QVERIFY(starting >= 0 && starting < logIndex(failed));
    // Waits 2.5 s to show the starting state stays: starting label, progress 30, not ready and no
    // registration timer.
    QTest::qWait(2500);
    QCOMPARE(ui(w).Label1->text(), TMessages::item(TMessages::ProgramStarting));
    QCOMPARE(ui(w).ProgressBar1->value(), 30);
    QVERIFY(!Global::ProgramReady);
    QVERIFY(!ui(w).RegisterLinphoneTimer->isActive());
    program.closeAndDestroy();
}

void TestTelephony::lostEngineIsReplaced_data()
{
    // SIGKILL ends the engine; SIGSTOP leaves it alive but silent, which the program detects only
    // after its bound.
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("logLine");
    QTest::addRow("killed") << int(SIGKILL) << "ERROR: The SIP engine ended unexpectedly.";
    QTest::addRow("stopped") << int(SIGSTOP) << "ERROR: The SIP engine has not answered for";
}

// Runs in peer-to-peer mode with one door engine so the replaced engine can be tested with a real
// call.
void TestTelephony::lostEngineIsReplaced()
{
    // The engine killed, or stopped past the watch's bound: the window stops
    // looking ready, a new engine comes, and the next call rings and is
    // answered. A door opened meanwhile never reaches the door late.
    QFETCH(int, signal);
    QFETCH(QString, logLine);
    const QString tivokAddress = SipPeers::freeLoopbackAddress();
    const QString doorAddress = SipPeers::freeLoopbackAddress();
    QVERIFY(!tivokAddress.isEmpty() && !doorAddress.isEmpty() && tivokAddress != doorAddress);
    EnginePeer door(QStringLiteral("door"));
    EnginePeer::Settings doorSettings;
    doorSettings.sipPort = 5060;
    doorSettings.address = doorAddress.toLatin1();
    QVERIFY(door.start(doorSettings, {QStringLiteral("-a")}));
    QVERIFY(door.waitFor("Ready"));
    TestSupport::writeIni(
        iniText(QString(), 5060, QString(), {{doorAddress, QStringLiteral("2"), {}}}));
    seedLinphonerc(tivokAddress);
    Program program;
    TForm_Main &w = *program.main;
    w.show();
    // 40 s allows for engine start and readiness.
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 40000);
    // enginePid returns 0 unless exactly one engine runs from the program folder, so the kill
    // below targets the right process.
    const qint64 first = program.enginePid();
    QVERIFY(first > 0);

    QCOMPARE(::kill(pid_t(first), signal), 0);
    // The door button at once: the window still looks ready.
    if (ui(w).BtnDoor[0]->isEnabled() && Global::ProgramReady)
        ui(w).BtnDoor[0]->click();
    // Up to 30 s; the stopped row waits for the program's no-answer bound.
    QTRY_VERIFY_WITH_TIMEOUT(logMentions(logLine), 30000);
    // Losing the engine grays the call button, drops progress to 0 and replaces the ready label.
    QVERIFY(!Global::ProgramReady);
    QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_seda_60x60")));
    QCOMPARE(ui(w).ProgressBar1->value(), 0);
    QVERIFY(ui(w).Label1->isVisible());
    QVERIFY(ui(w).Label1->text() != TMessages::item(TMessages::ProgramReady));
    // The old process must vanish in both rows, so a stopped engine is also ended rather than left
    // behind.
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(first)), 20000);

    // The new engine: ready again by itself.
    QTRY_VERIFY_WITH_TIMEOUT(Global::ProgramReady, 40000);
    // The label returns to ready once the new engine has registered.
    QTRY_COMPARE_WITH_TIMEOUT(ui(w).Label1->text(), TMessages::item(TMessages::ProgramReady),
                              10000);
    const qint64 second = program.enginePid();
    // A second process with a new pid proves the engine was replaced, not resumed.
    QVERIFY(second > 0 && second != first);
    QVERIFY(showsPicture(ui(w).BtnCall, QStringLiteral("sluchatko_zelena_60x60")));
    // Nothing of the door opening reached the door afterwards.
    QTest::qWait(3000);
    // After 3 s the door has seen neither a call nor tones from the click made while the engine
    // was lost.
    QVERIFY2(!door.received().contains("is contacting you"), door.received().constData());
    QVERIFY2(!door.received().contains("Receiving tone"), door.received().constData());

    // The next call rings and is answered.
    door.send("call tivok@" + tivokAddress.toLatin1());
    // The replacement engine must ring, answer and end an ordinary call like the first.
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 1, 20000);
    ui(w).BtnCall->click();
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 2, 20000);
    door.send("terminate");
    QTRY_COMPARE_WITH_TIMEOUT(Global::CallState, 0, 20000);

    // The door engine must still quit cleanly after the program has closed.
    program.closeAndDestroy();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
    QVERIFY(door.quit());
}

// Creates the QApplication the widgets need and runs every private slot as a test function.
QTEST_MAIN(TestTelephony)
#include "tst_telephony.moc"
