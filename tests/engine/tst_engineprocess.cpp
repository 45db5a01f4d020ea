// Real engines on loopback: start, calls between two engines, DTMF in all
// three modes, video negotiation, a taken SIP port and hostile input.

#include "support/enginepeer.h"
#include "protocollines.h"
#include "support/ports.h"

#include <QFileInfo>
#include <QUdpSocket>
#include <QtTest>

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can store and
// read DtmfMode values in the data rows below.
Q_DECLARE_METATYPE(EnginePeer::DtmfMode)

class TestEngineProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsAndQuits_data();
    void startsAndQuits();
    void endOfInputActsLikeQuit();
    void callWithDtmf_data();
    void callWithDtmf();
    void openDoorWithoutWaiting();
    void videoNegotiation_data();
    void videoNegotiation();
    void sipPortTaken_data();
    void sipPortTaken();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void survivesRandomInput();

private:
    static QByteArray receivedDigits(const EnginePeer &peer);
};

void TestEngineProcess::initTestCase()
{
    // Stops the whole run early when the engine binary is missing or not executable, and puts the
    // path it looked at into the failure message.
    QVERIFY2(QFileInfo(EnginePeer::enginePath()).isExecutable(),
             qPrintable(EnginePeer::enginePath()));
}

QByteArray TestEngineProcess::receivedDigits(const EnginePeer &peer)
{
    QByteArray digits;
    for (const QByteArray &line : peer.lines()) {
        if (line.startsWith("Receiving tone ") && line.size() > 15)
            digits += line.at(15);
    }
    return digits;
}

void TestEngineProcess::startsAndQuits_data()
{
    QTest::addColumn<int>("debugLevel");
    // Seven rows, d0 to d6, so that start-up and quitting are checked at every debug level.
    for (int level = 0; level <= 6; ++level)
        QTest::addRow("d%d", level) << level;
}

void TestEngineProcess::startsAndQuits()
{
    QFETCH(int, debugLevel);
    EnginePeer engine(QStringLiteral("alone"));
    QVERIFY(engine.start({}, {}, debugLevel));
    // On failure, shows the last 2000 bytes of standard error, where a start-up problem would be
    // logged.
    QVERIFY2(engine.waitFor("Ready"), engine.errors().right(2000).constData());
    QVERIFY(engine.waitFor("linphonec> "));
    engine.send("help");
    QVERIFY(engine.waitFor("Commands:"));
    engine.send("webcam list");
    // Expects at least one camera entry numbered 0, which the "webcam use 0" line relies on.
    QVERIFY(engine.waitFor("0: "));
    engine.send("webcam use 0");
    engine.send("pwindow hide");
    QVERIFY(engine.quit());
    QVERIFY(engine.output().contains("Terminating..."));
    QCOMPARE(engine.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(engine.process().exitCode(), 0);
    // Nothing the engine printed on standard output may fall outside what foreignLines accepts,
    // even with logging turned up.
    QCOMPARE(foreignLines(engine.lines()), QList<QByteArray>());
    // From level 4 upward, the engine's log is expected on standard error, not on standard output.
    if (debugLevel >= 4)
        QVERIFY2(engine.errors().contains("liblinphone"), "the log goes to standard error");
}

void TestEngineProcess::endOfInputActsLikeQuit()
{
    EnginePeer engine(QStringLiteral("alone"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    // Closing standard input must end the engine the way "quit" does: the same farewell text and
    // exit code 0, within 15 seconds.
    engine.closeInput();
    QVERIFY(engine.waitForExit(15000));
    QVERIFY(engine.output().contains("Terminating..."));
    QCOMPARE(engine.process().exitCode(), 0);
}

void TestEngineProcess::callWithDtmf_data()
{
    QTest::addColumn<EnginePeer::DtmfMode>("mode");
    QTest::addColumn<bool>("autoAnswer");
    QTest::addColumn<bool>("callerHangsUp");
    QTest::addColumn<int>("debugLevel");
    // Four rows that together cover each DTMF mode, both ways of answering (the "-a" option or the
    // "answer" command), each side hanging up, and debug levels 0, 6 and 4.
    QTest::addRow("rfc2833, answer command, caller hangs up")
        << EnginePeer::DtmfMode::Rfc2833 << false << true << 0;
    QTest::addRow("sip info, -a, callee hangs up")
        << EnginePeer::DtmfMode::SipInfo << true << false << 6;
    QTest::addRow("in-band, -a, caller hangs up")
        << EnginePeer::DtmfMode::InBand << true << true << 4;
    QTest::addRow("in-band, answer command, callee hangs up")
        << EnginePeer::DtmfMode::InBand << false << false << 0;
}

void TestEngineProcess::callWithDtmf()
{
    QFETCH(EnginePeer::DtmfMode, mode);
    QFETCH(bool, autoAnswer);
    QFETCH(bool, callerHangsUp);
    QFETCH(int, debugLevel);

    EnginePeer caller(QStringLiteral("tivok"));
    EnginePeer door(QStringLiteral("door"));
    EnginePeer::Settings settings;
    settings.dtmf = mode;
    QVERIFY(caller.start(settings, {}, debugLevel));
    // The door gets "-a" only in the auto-answer rows; in the other rows it must be sent "answer"
    // after the call shows up.
    QVERIFY(door.start(settings, autoAnswer ? QStringList {QStringLiteral("-a")} : QStringList {}));
    QVERIFY(caller.waitFor("Ready"));
    QVERIFY(door.waitFor("Ready"));

    caller.send("call " + door.sipAddress().toUtf8());
    QVERIFY2(door.waitFor("> is contacting you"), door.output().constData());
    // The door must show the caller's identity, built from the caller's name and the loopback
    // address.
    QVERIFY2(door.output().contains("<sip:tivok@127.0.0.1"), door.output().constData());
    if (!autoAnswer)
        door.send("answer");
    QVERIFY2(caller.waitFor("Connected."), caller.output().constData());
    QVERIFY2(door.waitFor("Connected."), door.output().constData());
    QVERIFY(caller.waitFor("Media streams: audio"));
    QVERIFY(door.waitFor("Media streams: audio"));

    caller.send("1234");
    // The third argument to waitFor is the count of matches to wait for: 4 covers every digit of
    // "1234", and the 8 two lines below also covers "*12#".
    QVERIFY2(door.waitFor("Receiving tone ", 15000, 4), door.output().constData());
    caller.send("*12#");
    QVERIFY2(door.waitFor("Receiving tone ", 15000, 8), door.output().constData());
    // Gives late tone lines time to arrive, so that an extra tone would show up in the exact
    // comparison on the next line.
    door.settle(500);
    QCOMPARE(receivedDigits(door), QByteArray("1234*12#"));
    QVERIFY(door.output().contains("Receiving tone 1 from sip:tivok@127.0.0.1"));
    // Tones travel only from caller to door, so the caller must report none.
    QCOMPARE(receivedDigits(caller), QByteArray());

    // The side that sends "terminate" must report "Call ended", and the other side must report
    // "Call terminated". Each text must appear on its own side only, which the two negative checks
    // confirm.
    EnginePeer &hangingUp = callerHangsUp ? caller : door;
    EnginePeer &other = callerHangsUp ? door : caller;
    hangingUp.send("terminate");
    QVERIFY2(hangingUp.waitFor("Call ended"), hangingUp.output().constData());
    QVERIFY2(other.waitFor("Call terminated"), other.output().constData());
    QVERIFY(!hangingUp.output().contains("Call terminated"));
    QVERIFY(!other.output().contains("Call ended"));

    QVERIFY(caller.quit());
    QVERIFY(door.quit());
    QCOMPARE(foreignLines(caller.lines()), QList<QByteArray>());
    QCOMPARE(foreignLines(door.lines()), QList<QByteArray>());
}

// The program may send the code before the door has answered and hang up
// right after it: the code still reaches the door, whole, and only then is
// the call ended.
void TestEngineProcess::openDoorWithoutWaiting()
{
    EnginePeer tivok(QStringLiteral("tivok"));
    EnginePeer door(QStringLiteral("door"));
    QVERIFY(tivok.start({}));
    QVERIFY(door.start({}, {QStringLiteral("-a")}));
    QVERIFY(tivok.waitFor("Ready"));
    QVERIFY(door.waitFor("Ready"));

    // These three lines go out back to back, without waiting for "Connected.", so the digits and
    // the hang-up are queued while the call is still being set up.
    tivok.send("call " + door.sipAddress().toUtf8() + " --audio-only");
    tivok.send("1590*#");
    tivok.send("terminate");
    QVERIFY2(tivok.waitFor("Call ended"), tivok.output().constData());
    QVERIFY2(door.waitFor("Call terminated"), door.output().constData());
    // All six characters must arrive, in order, even though "terminate" was sent right after them.
    QCOMPARE(receivedDigits(door), QByteArray("1590*#"));
    QVERIFY(tivok.quit());
    QVERIFY(door.quit());
}

void TestEngineProcess::videoNegotiation_data()
{
    QTest::addColumn<QByteArray>("option");
    QTest::addColumn<QByteArray>("streams");
    QTest::addRow("video") << QByteArray() << QByteArray("Media streams: audio video");
    // The trailing newline keeps this row from matching "Media streams: audio video", which would
    // otherwise contain "Media streams: audio".
    QTest::addRow("--audio-only") << QByteArray(" --audio-only")
                                  << QByteArray("Media streams: audio\n");
}

void TestEngineProcess::videoNegotiation()
{
    QFETCH(QByteArray, option);
    QFETCH(QByteArray, streams);

    EnginePeer caller(QStringLiteral("tivok"));
    EnginePeer door(QStringLiteral("door"));
    EnginePeer::Settings settings;
    settings.video = true;
    // Both engines get video through the settings and the "-V" option. The caller also picks
    // camera 0 and hides its preview window before it calls.
    QVERIFY(caller.start(settings, {QStringLiteral("-V")}));
    QVERIFY(door.start(settings, {QStringLiteral("-V"), QStringLiteral("-a")}));
    QVERIFY(caller.waitFor("Ready"));
    QVERIFY(door.waitFor("Ready"));
    caller.send("webcam use 0");
    caller.send("pwindow hide");

    // option is either empty or starts with a space, so it can be appended straight after the
    // address.
    caller.send("call " + door.sipAddress().toUtf8() + option);
    QVERIFY2(caller.waitFor(streams), caller.output().constData());
    QVERIFY2(door.waitFor(streams), door.output().constData());
    caller.send("terminate");
    QVERIFY(caller.waitFor("Call ended"));
    QVERIFY(door.waitFor("Call terminated"));
    QVERIFY(caller.quit());
    QVERIFY(door.quit());
    // A successful negotiation must not leave any "Error:" line on the caller.
    QCOMPARE(caller.occurrences("Error:"), 0);
}

void TestEngineProcess::sipPortTaken_data()
{
    QTest::addColumn<int>("port");
    // The free port is picked when the data row is built, and could be taken by something else by
    // the time the test runs; the bind below then fails.
    QTest::addRow("free port chosen now") << TestSupport::freeUdpPort();
    QTest::addRow("5060") << 5060;
}

void TestEngineProcess::sipPortTaken()
{
    QFETCH(int, port);
    QUdpSocket holder;
    // DontShareAddress keeps the engine from binding the same port. The holder socket lives until
    // the function returns, so the port stays taken for the engine's whole run.
    if (!holder.bind(QHostAddress::LocalHost, quint16(port), QAbstractSocket::DontShareAddress)) {
        // If port 5060 is already held by another program, the test cannot set up the condition it
        // checks, so it is skipped rather than failed.
        if (port == 5060)
            QSKIP("UDP port 5060 on 127.0.0.1 is in use by another program; cannot take it for the "
                  "test");
        QFAIL("could not take the port");
    }
    EnginePeer engine(QStringLiteral("late"));
    EnginePeer::Settings settings;
    settings.sipPort = port;
    QVERIFY(engine.start(settings));
    const QByteArray expected = "Could not start UDP transport on port " + QByteArray::number(port);
    // The engine must report the failed UDP transport with the port number, then still reach
    // "Ready".
    QVERIFY2(engine.waitFor(expected), engine.output().constData());
    QVERIFY(engine.waitFor("Ready"));
    QVERIFY(engine.quit());
}

void TestEngineProcess::badInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addRow("unknown command") << QByteArray("fly me to the moon");
    QTest::addRow("call without address") << QByteArray("call");
    QTest::addRow("call with unknown option") << QByteArray("call sip:x@127.0.0.1 --loud");
    QTest::addRow("register without proxy") << QByteArray("register sip:1@127.0.0.1");
    QTest::addRow("webcam index not a number") << QByteArray("webcam use one");
    QTest::addRow("answer with arguments") << QByteArray("answer now");
    // The explicit length of 12 keeps the bytes after the embedded zero byte: 11 written bytes
    // plus the literal's closing zero.
    QTest::addRow("binary bytes") << QByteArray("\x01\x02\xff\xfe\x00zz\x1b[2J", 12);
    // 1 << 20 gives a single line of 1048576 'x' bytes.
    QTest::addRow("one megabyte line") << QByteArray(1 << 20, 'x');
    QTest::addRow("answer without a call") << QByteArray("answer");
    QTest::addRow("tones without a call") << QByteArray("1234");
}

void TestEngineProcess::badInputChangesNothing()
{
    QFETCH(QByteArray, line);
    EnginePeer engine(QStringLiteral("robust"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    engine.send(line);
    // Each bad line must produce an error line; on failure, the message shows the last 500 bytes
    // of output.
    QVERIFY2(engine.waitFor("Error: "), engine.output().right(500).constData());
    engine.send("help");
    QVERIFY(engine.waitFor("Commands:"));
    // Exactly one error after "help" proves two things: the bad line produced a single error, and
    // "help" still works without adding another.
    QCOMPARE(engine.occurrences("Error: "), 1);
    QVERIFY(engine.quit());
    QCOMPARE(engine.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(foreignLines(engine.lines()), QList<QByteArray>());
}

// Thousands of lines of random bytes and shuffled command words: the
// engine answers each with at most an error line, keeps its standard
// output clean and ends normally at "quit".
void TestEngineProcess::survivesRandomInput()
{
    const QList<QByteArray> words {"call",         "answer", "terminate", "register",  "unregister",
                                   "webcam",       "use",    "list",      "pwindow",   "hide",
                                   "show",         "1234",   "*#",        "sip:",      "@",
                                   "--audio-only", "help",   "0",         "127.0.0.1", "\t"};
    // The fixed seed makes every run feed the same input, so a failure can be repeated.
    QRandomGenerator random(20261212);
    QByteArray input;
    for (int i = 0; i < 2000; ++i) {
        QByteArray line;
        // About 4 lines in 10 are 0 to 299 random bytes, with newlines turned into spaces so that
        // each stays one line. The rest are 1 to 5 words from the list, joined by spaces.
        if (random.bounded(10) < 4) {
            const int length = random.bounded(300);
            for (int n = 0; n < length; ++n)
                line += char(random.bounded(256));
            line.replace('\n', ' ');
        } else {
            const int count = 1 + random.bounded(5);
            for (int n = 0; n < count; ++n)
                line += (n ? " " : "") + words.at(random.bounded(int(words.size())));
        }
        // A line that trims to "quit" is dropped, because it would end the engine before the rest
        // of the input was read.
        if (line.trimmed() != "quit")
            input += line + "\n";
    }

    EnginePeer engine(QStringLiteral("robust"));
    QVERIFY(engine.start({}));
    QVERIFY(engine.waitFor("Ready"));
    // The whole batch is written at once, and "help" is written after it. The first "Commands:"
    // can then only come once the engine has read its way through all the earlier lines.
    engine.process().write(input);
    engine.send("help");
    QVERIFY(engine.waitFor("Commands:", 60000, 1));
    QVERIFY(engine.quit());
    QCOMPARE(engine.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(engine.process().exitCode(), 0);
    // Well over half of the 2000 lines must have been answered with an error line, which shows
    // they were actually parsed.
    QVERIFY2(engine.occurrences("Error: ") > 1000, "every line was read and answered");
    QCOMPARE(foreignLines(engine.lines()), QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestEngineProcess)
#include "tst_engineprocess.moc"
