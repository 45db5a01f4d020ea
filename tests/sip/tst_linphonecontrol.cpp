// The engine control and its thread with a stand-in engine (a script that
// speaks the engine's texts), with copies of a harmless program standing in
// for engines left behind by an earlier run, and with the real engine.

#include "platform/staleprocesses.h"
#include "sip/linphonecontrol.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stand-in engine's input lines from the given one on, with the time
// each arrived in seconds.
QList<QPair<double, QByteArray>> timedInput(const QString &path, qsizetype from)
{
    QList<QPair<double, QByteArray>> result;
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (qsizetype i = from; i < lines.size(); ++i) {
        const qsizetype blank = lines[i].indexOf(' ');
        if (blank > 0)
            result.append({lines[i].left(blank).toDouble(), lines[i].mid(blank + 1)});
    }
    return result;
}

QList<QByteArray> commandsOf(const QList<QPair<double, QByteArray>> &timed)
{
    QList<QByteArray> commands;
    for (const auto &line : timed)
        commands.append(line.second);
    return commands;
}

// A program folder of its own: <folder>/bin/linphonec is a copy of source.
struct ProgramFolder
{
    QTemporaryDir folder;
    QString engine;

    explicit ProgramFolder(const QString &source)
    {
        QDir(folder.path()).mkpath(QStringLiteral("bin"));
        engine = folder.filePath(QStringLiteral("bin/linphonec"));
        QFile::copy(source, engine);
        QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString file(const QString &name) const
    {
        return folder.filePath(QStringLiteral("bin/") + name);
    }
};

// The control with its log and its events recorded in the order they came.
struct Recorder
{
    QStringList log;
    QStringList events;
    QList<TIncommingPhoneNumber> callers;
    QString portText;
    QObject context;
    std::unique_ptr<TLinphoneControl> control;
    QList<int> restartPauses;

    void create(const TLinphoneControl::Launch &launch,
                const EngineWatch::Bounds &bounds = EngineWatch::Bounds {})
    {
        control = std::make_unique<TLinphoneControl>(
            launch, &context, [this](const QString &text) { log.append(text); }, bounds);
        TLinphoneControl *c = control.get();
        auto record = [this, c](void (TLinphoneControl::*signal)(), const char *name) {
            QObject::connect(c, signal, &context,
                             [this, name] { events.append(QString::fromLatin1(name)); });
        };
        record(&TLinphoneControl::OnInitializationSuccesful, "ready");
        record(&TLinphoneControl::OnRegisteredEvent, "registered");
        record(&TLinphoneControl::OnCallConnected, "connected");
        record(&TLinphoneControl::OnUnregisteredEvent, "unregistered");
        record(&TLinphoneControl::OnRegisterTimeoutEvent, "timeout");
        record(&TLinphoneControl::OnRegisterAuthenticateErrorEvent, "forbidden");
        record(&TLinphoneControl::OnCallTerminated, "terminated");
        record(&TLinphoneControl::OnLinphoneTerminatingEvent, "terminating");
        record(&TLinphoneControl::OnLinphoneCallEndedEvent, "ended");
        QObject::connect(c, &TLinphoneControl::OnIncomingCall, &context,
                         [this](const TIncommingPhoneNumber &caller) {
                             events.append(QStringLiteral("incoming"));
                             callers.append(caller);
                         });
        QObject::connect(c, &TLinphoneControl::OnEngineLost, &context,
                         [this](const QString &, int restartMs) {
                             events.append(QStringLiteral("lost"));
                             restartPauses.append(restartMs);
                         });
        QObject::connect(c, &TLinphoneControl::OnOpenPortError, &context,
                         [this](const QString &text) {
                             events.append(QStringLiteral("port"));
                             portText = text;
                         });
    }
    bool logHas(const QString &text) const { return log.contains(text); }
    bool logMentions(const QString &text) const
    {
        for (const QString &line : log) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
};

} // namespace

class TestLinphoneControl : public QObject
{
    Q_OBJECT

private slots:
    void startsTheEngineAndRaisesItsEvents();
    void videoStartsTheEngineWithVideo();
    void missingEngine();
    void commandBeforeTheEngineStarts();
    void sequenceIsSpacedAndOtherCommandsWaitBehindIt();
    void destroyingSendsAWaitingSequenceBeforeQuit();
    void staleEnginesRemovedAndNothingElse();
    void destroyingSendsQuitAndReportsNothingMore();
    void hungEngineIsEndedAfterItsGrace();
    void lostEngineIsReplaced_data();
    void lostEngineIsReplaced();
    void realEngine();
};

void TestLinphoneControl::startsTheEngineAndRaisesItsEvents()
{
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    const QString config = program.folder.filePath(QStringLiteral("linphonerc"));
    Recorder r;
    QElapsedTimer clock;
    clock.start();
    r.create({program.engine, config, false});
    QVERIFY(r.log.isEmpty()); // no stale engine: nothing to say yet
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    QVERIFY(clock.elapsed() >= 700);

    QCOMPARE(r.log.value(0), QStringLiteral("INFO: Starting linphone thread."));
    QCOMPARE(r.log.value(1), QStringLiteral("INFO: Tivok_to_SIP: "));
    QCOMPARE(r.log.value(2),
             QStringLiteral("INFO: starting: ") + program.engine + QStringLiteral(" -d 0 -c ")
                 + config);
    QVERIFY(r.logHas(QStringLiteral("INFO: SIP_to_Tivok:   Ready   ")));
    QCOMPARE(readFile(program.file(QStringLiteral("arguments"))),
             QByteArray("-d 0 -c ") + config.toUtf8() + '\n');
    // The engine's first input is an empty line.
    QTRY_VERIFY(readFile(program.file(QStringLiteral("input"))).startsWith("\n"));

    // The register command reaches the engine whole and the log without its
    // password; the engine's registration line stays out of the log.
    r.control->PSendCommandToLinphone(
        QStringLiteral("register sip:101@127.0.0.1:5060 127.0.0.1:5060 s3cret"));
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("registered")), 10000);
    QVERIFY(r.logHas(
        QStringLiteral("INFO: Tivok_to_SIP: register sip:101@127.0.0.1:5060 127.0.0.1:5060 ")));
    QVERIFY(!r.logMentions(QStringLiteral("s3cret")));
    QVERIFY(!r.logMentions(QStringLiteral("successful")));
    QVERIFY(readFile(program.file(QStringLiteral("input")))
                .contains("register sip:101@127.0.0.1:5060 127.0.0.1:5060 s3cret\n"));

    // A secret goes to the engine as it is and to the log as its mask.
    r.control->sendCommand(QStringLiteral("1234#"), QStringLiteral("######"));
    QTRY_VERIFY(r.logHas(QStringLiteral("INFO: Tivok_to_SIP: ######")));
    QVERIFY(!r.logMentions(QStringLiteral("1234#")));
    QTRY_VERIFY(readFile(program.file(QStringLiteral("input"))).contains("\n1234#\n"));

    // A message cut between two ticks of the poll is recognised whole.
    r.events.clear();
    r.control->PSendCommandToLinphone(QStringLiteral("split"));
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("timeout")), 10000);
    // (The prompt that answers the engine watch's empty line may share the
    // message's tick: it adds blanks at the end.)
    const QString whole
        = QStringLiteral("INFO: SIP_to_Tivok: Registration on sip:127.0.0.1:5060 failed: timeout");
    QVERIFY(std::any_of(r.log.cbegin(), r.log.cend(), [&](const QString &line) {
        return line.startsWith(whole) && line.mid(whole.size()).trimmed().isEmpty()
            && line.size() > whole.size();
    }));

    // Several messages of one text: in the order of the tests.
    r.events.clear();
    r.control->PSendCommandToLinphone(QStringLiteral("several"));
    QTRY_COMPARE_WITH_TIMEOUT(r.events.size(), 3, 10000);
    QCOMPARE(r.events, (QStringList {"ready", "terminating", "ended"}));

    r.events.clear();
    r.control->PSendCommandToLinphone(QStringLiteral("ring"));
    QTRY_COMPARE_WITH_TIMEOUT(r.events, QStringList {QStringLiteral("incoming")}, 10000);
    QCOMPARE(r.callers.value(0).PhoneNumber, QStringLiteral("101"));
    QCOMPARE(r.callers.value(0).IPAddress, QStringLiteral("127.0.0.2"));
    QCOMPARE(r.callers.value(0).FullString, QStringLiteral("101@127.0.0.2"));

    r.events.clear();
    r.control->PSendCommandToLinphone(QStringLiteral("port"));
    QTRY_COMPARE_WITH_TIMEOUT(r.events, QStringList {QStringLiteral("port")}, 10000);
    QVERIFY(r.portText.startsWith(QStringLiteral("Could not start UDP transport on port 5060")));
    QVERIFY(r.logHas(QStringLiteral("INFO: Error: ") + r.portText));

    // A flood of output without line ends is neither stuck nor kept.
    r.events.clear();
    r.control->PSendCommandToLinphone(QStringLiteral("flood"));
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);

    r.control.reset();
    QTRY_VERIFY_WITH_TIMEOUT(readFile(program.file(QStringLiteral("input"))).endsWith("quit\n"),
                             10000);
}

void TestLinphoneControl::videoStartsTheEngineWithVideo()
{
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    const QString config = program.folder.filePath(QStringLiteral("linphonerc"));
    Recorder r;
    r.create({program.engine, config, true});
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    QCOMPARE(readFile(program.file(QStringLiteral("arguments"))),
             QByteArray("-V -d 0 -c ") + config.toUtf8() + '\n');
    QVERIFY(r.logHas(QStringLiteral("INFO: starting: ") + program.engine
                     + QStringLiteral(" -V -d 0 -c ") + config));
}

void TestLinphoneControl::missingEngine()
{
    QTemporaryDir folder;
    const QString engine = folder.filePath(QStringLiteral("bin/linphonec"));
    Recorder r;
    r.create({engine, folder.filePath(QStringLiteral("linphonerc")), false});
    const QString failed = QStringLiteral("INFO: ERROR: exception could not start linphonec");
    QTRY_VERIFY_WITH_TIMEOUT(r.logHas(failed), 10000);
    const qsizetype starting
        = r.log.indexOf(QStringLiteral("INFO: starting: ") + engine + QStringLiteral(" -d 0 -c ")
                        + folder.filePath(QStringLiteral("linphonerc")));
    QVERIFY(starting >= 0);
    QVERIFY(starting < r.log.indexOf(failed));
    // An engine that cannot be started is not tried again: it would fail
    // the same way.
    QTest::qWait(2500);
    QVERIFY(r.events.isEmpty());
    QCOMPARE(r.log.count(QStringLiteral("INFO: Starting linphone thread.")), 1);
    // Commands to an engine that is not there go nowhere, with a line.
    r.control->PSendCommandToLinphone(QStringLiteral("answer"));
    QTRY_VERIFY(r.logMentions(QStringLiteral("command not sent")));
}

void TestLinphoneControl::commandBeforeTheEngineStarts()
{
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    Recorder r;
    r.create({program.engine, program.folder.filePath(QStringLiteral("linphonerc")), false});
    r.control->PSendCommandToLinphone(QStringLiteral("unregister"));
    QCOMPARE(r.log,
             QStringList {QStringLiteral(
                 "INFO: ERROR: command not sent, the engine is not started yet: unregister")});
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    QVERIFY(!readFile(program.file(QStringLiteral("input"))).contains("unregister"));
}

void TestLinphoneControl::sequenceIsSpacedAndOtherCommandsWaitBehindIt()
{
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    Recorder r;
    r.create({program.engine, program.folder.filePath(QStringLiteral("linphonerc")), false});
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    const QString timed = program.file(QStringLiteral("timed"));
    const qsizetype before = readFile(timed).count('\n');

    r.control->sendSequence({{QStringLiteral("answer"), {}, 0},
                             {QStringLiteral("1234#"), QStringLiteral("######"), 1000},
                             {QStringLiteral("terminate"), {}, 1000}});
    r.control->PSendCommandToLinphone(QStringLiteral("pwindow hide"));
    QTRY_COMPARE_WITH_TIMEOUT(timedInput(timed, before).size(), 4, 15000);
    const auto lines = timedInput(timed, before);
    QCOMPARE(commandsOf(lines),
             (QList<QByteArray> {"answer", "1234#", "terminate", "pwindow hide"}));
    for (int i = 1; i < 3; ++i) {
        // One second apart as the engine receives them, with a little slack
        // for its reading.
        QVERIFY2(lines[i].first - lines[i - 1].first >= 0.9,
                 qPrintable(QString::number(lines[i].first - lines[i - 1].first)));
    }
    QTRY_VERIFY(r.logHas(QStringLiteral("INFO: Tivok_to_SIP: pwindow hide")));
    QVERIFY(r.logHas(QStringLiteral("INFO: Tivok_to_SIP: ######")));
    QVERIFY(!r.logMentions(QStringLiteral("1234#")));
}

void TestLinphoneControl::destroyingSendsAWaitingSequenceBeforeQuit()
{
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    Recorder r;
    r.create({program.engine, program.folder.filePath(QStringLiteral("linphonerc")), false});
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    r.control->sendSequence({{QStringLiteral("answer"), {}, 0},
                             {QStringLiteral("1#"), QStringLiteral("######"), 1000},
                             {QStringLiteral("terminate"), {}, 1000}});
    r.control->PSendCommandToLinphone(QStringLiteral("unregister"));
    r.control.reset();
    QTRY_VERIFY_WITH_TIMEOUT(readFile(program.file(QStringLiteral("input"))).endsWith("quit\n"),
                             10000);
    QVERIFY(readFile(program.file(QStringLiteral("input")))
                .endsWith("\nanswer\n1#\nterminate\nunregister\nquit\n"));
}

void TestLinphoneControl::staleEnginesRemovedAndNothingElse()
{
    // Engines of this program folder left running, and a program of the
    // same name in another folder that is none of our business.
    ProgramFolder ours(QStringLiteral("/bin/sleep"));
    ProgramFolder other(QStringLiteral("/bin/sleep"));
    QProcess stale1, stale2, foreign;
    stale1.start(ours.engine, {QStringLiteral("600")});
    stale2.start(ours.engine, {QStringLiteral("600")});
    foreign.start(other.engine, {QStringLiteral("600")});
    QVERIFY(stale1.waitForStarted() && stale2.waitForStarted() && foreign.waitForStarted());
    QTRY_COMPARE(StaleProcesses::find(ours.engine).size(), 2);

    Recorder r;
    r.create({ours.engine, ours.folder.filePath(QStringLiteral("linphonerc")), false});
    // Removed before the control's creation returns, so before the start.
    QCOMPARE(r.log,
             (QStringList {QStringLiteral("INFO: linphonec found. try to kill it. "),
                           QStringLiteral("INFO: linphonec succesfuly killed.")}));
    QVERIFY(StaleProcesses::find(ours.engine).isEmpty());
    QVERIFY(stale1.waitForFinished(5000) && stale2.waitForFinished(5000));
    QCOMPARE(foreign.state(), QProcess::Running);
    QCOMPARE(StaleProcesses::find(other.engine), QList<qint64> {foreign.processId()});
    r.control.reset();
    foreign.kill();
    foreign.waitForFinished();
}

void TestLinphoneControl::destroyingSendsQuitAndReportsNothingMore()
{
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    Recorder r;
    r.create({program.engine, program.folder.filePath(QStringLiteral("linphonerc")), false});
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    // Output waiting in the pipe when the control goes is not reported.
    r.control->PSendCommandToLinphone(QStringLiteral("several"));
    QTRY_VERIFY(readFile(program.file(QStringLiteral("input"))).contains("several"));
    r.events.clear();
    const qsizetype logged = r.log.size();
    QElapsedTimer clock;
    clock.start();
    r.control.reset();
    // Well within the engine's grace time: the destruction does not wait.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QTRY_VERIFY(readFile(program.file(QStringLiteral("input"))).endsWith("quit\n"));
    QTest::qWait(1000);
    QVERIFY(r.events.isEmpty());
    QCOMPARE(r.log.size(), logged);
}

void TestLinphoneControl::hungEngineIsEndedAfterItsGrace()
{
    // An engine that no longer reads its input: the control's destruction
    // returns at once, and the engine is ended once its grace time is over.
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    Recorder r;
    r.create({program.engine, program.folder.filePath(QStringLiteral("linphonerc")), false});
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
    r.control->PSendCommandToLinphone(QStringLiteral("hang"));
    QTRY_VERIFY(readFile(program.file(QStringLiteral("input"))).contains("hang"));
    const QString proc = QStringLiteral("/proc/")
        + QString::fromLatin1(readFile(program.file(QStringLiteral("pid"))).trimmed());
    QVERIFY(QFile::exists(proc));
    // Commands to an engine that does not read: the pipe fills up, and then
    // commands are refused rather than holding up the caller.
    for (int i = 0; i < 5000; ++i)
        r.control->PSendCommandToLinphone(QStringLiteral("call 1234567890@127.0.0.1"));
    QTRY_VERIFY(r.logHas(
        QStringLiteral("INFO: ERROR: command not sent to the engine: call 1234567890@127.0.0.1")));
    QElapsedTimer clock;
    clock.start();
    r.control.reset();
    // Well within the engine's grace time: the destruction does not wait.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(1000);
    QVERIFY(QFile::exists(proc));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(proc), 20000);
}

void TestLinphoneControl::lostEngineIsReplaced_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("logLine");
    QTest::addRow("killed") << int(SIGKILL) << "ERROR: The SIP engine ended unexpectedly.";
    QTest::addRow("stopped") << int(SIGSTOP) << "ERROR: The SIP engine has not answered for";
}

void TestLinphoneControl::lostEngineIsReplaced()
{
    // An engine that is killed, or stops answering, is noticed and replaced
    // by a new one; what was meant for the old one never reaches anyone
    // late. Twice in a row: the second pause before the new engine is longer.
    QFETCH(int, signal);
    QFETCH(QString, logLine);
    ProgramFolder program(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/fake-linphonec.sh"));
    const QString pidFile = program.file(QStringLiteral("pid"));
    EngineWatch::Bounds bounds;
    bounds.probeMs = 200;
    bounds.quietMs = 1000;
    bounds.stallMs = 3000;
    Recorder r;
    r.create({program.engine, program.folder.filePath(QStringLiteral("linphonerc")), false},
             bounds);
    for (int round = 1; round <= 2; ++round) {
        QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
        r.events.clear();
        const QByteArray pid = readFile(pidFile).trimmed();
        QVERIFY(!pid.isEmpty());
        const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(pid);
        // Probes are answered: the engine is left alone while it answers.
        QTest::qWait(1500);
        QVERIFY(r.events.isEmpty());
        const qsizetype logged = r.log.size();
        auto logMentionsSince = [&](const QString &text) {
            return r.log.mid(logged).join(QLatin1Char('\n')).contains(text);
        };
        QVERIFY(!logMentionsSince(logLine));

        QCOMPARE(::kill(pid.toInt(), signal), 0);
        // A door code meant for the engine that stopped: sent at once into
        // its input, or refused once it is plainly not answering.
        r.control->sendSequence({{QStringLiteral("answer"), {}, 0},
                                 {QStringLiteral("1234#"), QStringLiteral("######"), 1000},
                                 {QStringLiteral("terminate"), {}, 1000}});
        QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("lost")), 20000);
        QVERIFY(logMentionsSince(logLine));
        QCOMPARE(r.restartPauses.size(), round);
        QCOMPARE(r.restartPauses.last(), 1000 * round);
        // The old engine is gone, a new one runs.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(proc), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(pidFile).trimmed() != pid, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 20000);
        QVERIFY(!readFile(program.file(QStringLiteral("input"))).contains("1234#"));
        QVERIFY(!readFile(program.file(QStringLiteral("input"))).contains("terminate"));
    }
    if (signal == SIGSTOP)
        QVERIFY(
            r.logMentions(QStringLiteral("ERROR: command not sent, the engine does not answer: ")));
    // The new engine takes commands as the first did.
    r.control->sendCommand(QStringLiteral("1234#"), QStringLiteral("######"));
    QTRY_VERIFY(readFile(program.file(QStringLiteral("input"))).contains("\n1234#\n"));
    QVERIFY(!r.logMentions(QStringLiteral("1234#")));
    r.control.reset();
}

void TestLinphoneControl::realEngine()
{
    const QString built = QStringLiteral(TIVOK_PROGRAM_DIR "/bin/linphonec");
    if (!QFile::exists(built))
        QSKIP("bin/linphonec is not built");
    ProgramFolder program(built);
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("linphonerc"));
    {
        QFile rc(config);
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("[sip]\nsip_port=-1\nsip_tcp_port=-1\nsip_tls_port=-1\nbind_address=127.0.0.1\n"
                 "[rtp]\nbind_address=127.0.0.1\n");
    }
    // One engine of ours left running by a program that was killed.
    QProcess stale;
    stale.start(program.engine,
                {QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("-c"), config});
    QVERIFY(stale.waitForStarted());
    QByteArray staleOutput;
    QTRY_VERIFY_WITH_TIMEOUT((staleOutput += stale.readAllStandardOutput()).contains("Ready"),
                             20000);

    Recorder r;
    r.create({program.engine, config, false});
    QVERIFY(r.logHas(QStringLiteral("INFO: linphonec succesfuly killed.")));
    QVERIFY(stale.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(r.events.contains(QStringLiteral("ready")), 30000);
    QCOMPARE(StaleProcesses::find(program.engine).size(), 1);
    r.control->PSendCommandToLinphone(QStringLiteral("unregister"));
    r.control.reset();
    // The engine ends by itself after "quit".
    QTRY_VERIFY_WITH_TIMEOUT(!StaleProcesses::exists(program.engine), 20000);
}

QTEST_GUILESS_MAIN(TestLinphoneControl)
#include "tst_linphonecontrol.moc"
