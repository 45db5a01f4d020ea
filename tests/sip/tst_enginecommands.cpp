// The command lines built from the configuration, and the queue that keeps
// the window's commands in order with the spacing of a door opening.

#include "sip/enginecommandqueue.h"
#include "sip/enginecommands.h"

#include <QElapsedTimer>
#include <QtTest>

// Checks the command texts built from a TConfig and how EngineCommandQueue releases commands over
// time; each queue test gives the queue a lambda that records what it was handed, so order and
// timing can be checked afterwards.
class TestEngineCommands : public QObject
{
    Q_OBJECT

private slots:
    void registerCommand_data();
    void registerCommand();
    void callCommand_data();
    void callCommand();
    void queueSendsAtOnceWhenIdle();
    void queueSpacesASequence();
    void queueKeepsOtherCommandsBehindASequence();
    void queueFlush();
};

// Each row overrides registrar and proxy. An empty IP falls back to the server's IP and port, so
// the command reads register sip:101@<registrar> <proxy> <password>. The log form ends just before
// the password and keeps the blank in front of it.
void TestEngineCommands::registerCommand_data()
{
    QTest::addColumn<QString>("registrarIP");
    QTest::addColumn<int>("registrarPort");
    QTest::addColumn<QString>("proxyIP");
    QTest::addColumn<int>("proxyPort");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("logged");

    QTest::addRow("server only") << "" << 0 << "" << 0 << "s3cret"
                                 << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 s3cret"
                                 << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 ";
    QTest::addRow("registrar set") << "10.0.0.2" << 5070 << "" << 0 << "s3cret"
                                   << "register sip:101@10.0.0.2:5070 10.0.0.1:5060 s3cret"
                                   << "register sip:101@10.0.0.2:5070 10.0.0.1:5060 ";
    QTest::addRow("proxy set") << "" << 0 << "10.0.0.3" << 5080 << "s3cret"
                               << "register sip:101@10.0.0.1:5060 10.0.0.3:5080 s3cret"
                               << "register sip:101@10.0.0.1:5060 10.0.0.3:5080 ";
    QTest::addRow("registrar and proxy set")
        << "10.0.0.2" << 5070 << "10.0.0.3" << 5080 << "s3cret"
        << "register sip:101@10.0.0.2:5070 10.0.0.3:5080 s3cret"
        << "register sip:101@10.0.0.2:5070 10.0.0.3:5080 ";
    // The log form is built without the password, so a password with a
    // blank does not leave its first part in the log.
    QTest::addRow("password with a blank")
        << "" << 0 << "" << 0 << "two words"
        << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 two words"
        << "register sip:101@10.0.0.1:5060 10.0.0.1:5060 ";
    QTest::addRow("port of the registrar kept with it")
        << "10.0.0.2" << 0 << "" << 0 << "s3cret"
        << "register sip:101@10.0.0.2:0 10.0.0.1:5060 s3cret"
        << "register sip:101@10.0.0.2:0 10.0.0.1:5060 ";
}

void TestEngineCommands::registerCommand()
{
    TConfig config;
    config.SIPserverIP = QStringLiteral("10.0.0.1");
    config.SIPserverPort = 5060;
    config.SIPserverAccount = QStringLiteral("101");
    QFETCH(QString, registrarIP);
    QFETCH(int, registrarPort);
    QFETCH(QString, proxyIP);
    QFETCH(int, proxyPort);
    QFETCH(QString, password);
    config.SIPregistrarIP = registrarIP;
    config.SIPregistrarPort = registrarPort;
    config.SIPproxyIP = proxyIP;
    config.SIPproxyPort = proxyPort;
    config.SIPserverPassword = password;
    QTEST(EngineCommands::registerCommand(config), "command");
    QTEST(EngineCommands::registerCommandForLog(config), "logged");
}

// An empty server IP means peer-to-peer, and the call goes to Tivok@ the door's IP. Otherwise it
// goes to the door's call number at the server. Audio only appends --audio-only.
void TestEngineCommands::callCommand_data()
{
    QTest::addColumn<QString>("serverIP");
    QTest::addColumn<bool>("audioOnly");
    QTest::addColumn<QString>("command");
    QTest::addRow("server mode") << "10.0.0.1" << false << "call 201@10.0.0.1";
    QTest::addRow("server mode, audio only")
        << "10.0.0.1" << true << "call 201@10.0.0.1 --audio-only";
    QTest::addRow("peer-to-peer") << "" << false << "call Tivok@192.168.1.250";
    QTest::addRow("peer-to-peer, audio only")
        << "" << true << "call Tivok@192.168.1.250 --audio-only";
}

// The door has both a call number and an IP, so each row shows which of the two the mode picks.
void TestEngineCommands::callCommand()
{
    QFETCH(QString, serverIP);
    QFETCH(bool, audioOnly);
    TConfig config;
    config.SIPserverIP = serverIP;
    TDoor door;
    door.DoorPhoneCallNumber = QStringLiteral("201");
    door.DoorPhoneIP = QStringLiteral("192.168.1.250");
    QTEST(EngineCommands::callCommand(config, door, audioOnly), "command");
}

namespace {
// atMs is the time since the test's clock started, used to measure the gap between two sends.
struct Sent
{
    QString command;
    QString logText;
    qint64 atMs;
};
} // namespace

// When nothing is waiting, send() hands the command to the sink before it returns, so no event
// loop is needed. A command sent without log text reaches the sink with an empty one.
void TestEngineCommands::queueSendsAtOnceWhenIdle()
{
    QList<Sent> sent;
    QElapsedTimer clock;
    clock.start();
    EngineCommandQueue queue([&](const QString &c, const QString &l) {
        sent.append({c, l, clock.elapsed()});
    });
    queue.send(QStringLiteral("answer"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].command, QStringLiteral("answer"));
    QVERIFY(sent[0].logText.isEmpty());
    QVERIFY(!queue.busy());
}

void TestEngineCommands::queueSpacesASequence()
{
    QList<Sent> sent;
    QElapsedTimer clock;
    clock.start();
    EngineCommandQueue queue([&](const QString &c, const QString &l) {
        sent.append({c, l, clock.elapsed()});
    });
    // Each entry is command, log text and the delay before it. The first, with 0, goes out inside
    // sendSequence. The queue stays busy until its timers have released the other two, no sooner
    // than 2000 ms later.
    queue.sendSequence({{QStringLiteral("answer"), {}, 0},
                        {QStringLiteral("1234"), QStringLiteral("######"), 1000},
                        {QStringLiteral("terminate"), {}, 1000}});
    QCOMPARE(sent.size(), 1);
    QVERIFY(queue.busy());
    // QTRY_ runs the event loop, which is what lets the queue's timers fire.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 3, 10000);
    QVERIFY(!queue.busy());
    QCOMPARE(sent[1].command, QStringLiteral("1234"));
    QCOMPARE(sent[1].logText, QStringLiteral("######"));
    QCOMPARE(sent[2].command, QStringLiteral("terminate"));
    // A lower bound only: the spacing is never shorter than asked.
    QVERIFY2(sent[1].atMs - sent[0].atMs >= 1000, qPrintable(QString::number(sent[1].atMs)));
    QVERIFY2(sent[2].atMs - sent[1].atMs >= 1000, qPrintable(QString::number(sent[2].atMs)));
}

// A send() during a sequence does not jump ahead: it waits until the sequence is done, and a
// second sequence waits behind it in turn.
void TestEngineCommands::queueKeepsOtherCommandsBehindASequence()
{
    QStringList sent;
    EngineCommandQueue queue([&](const QString &c, const QString &) { sent.append(c); });
    queue.sendSequence({{QStringLiteral("call Tivok@127.0.0.2 --audio-only"), {}, 0},
                        {QStringLiteral("1#"), QStringLiteral("######"), 1000},
                        {QStringLiteral("terminate"), {}, 1000}});
    queue.send(QStringLiteral("pwindow hide"));
    queue.sendSequence({{QStringLiteral("2#"), {}, 0}, {QStringLiteral("terminate"), {}, 1000}});
    QCOMPARE(sent, QStringList {QStringLiteral("call Tivok@127.0.0.2 --audio-only")});
    // The three delays of 1000 ms add up to about 3 s, well inside the 15 s allowed.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 6, 15000);
    QCOMPARE(
        sent,
        (QStringList {QStringLiteral("call Tivok@127.0.0.2 --audio-only"), QStringLiteral("1#"),
                      QStringLiteral("terminate"), QStringLiteral("pwindow hide"),
                      QStringLiteral("2#"), QStringLiteral("terminate")}));
}

void TestEngineCommands::queueFlush()
{
    QStringList sent;
    EngineCommandQueue queue([&](const QString &c, const QString &) { sent.append(c); });
    queue.sendSequence({{QStringLiteral("answer"), {}, 0},
                        {QStringLiteral("1#"), {}, 1000},
                        {QStringLiteral("terminate"), {}, 1000}});
    // unregister is queued behind the sequence, so the flush must send it last.
    queue.send(QStringLiteral("unregister"));
    // flush() sends everything still waiting at once and in order, without the delays.
    queue.flush();
    QCOMPARE(sent,
             (QStringList {QStringLiteral("answer"), QStringLiteral("1#"),
                           QStringLiteral("terminate"), QStringLiteral("unregister")}));
    QVERIFY(!queue.busy());
    // Waiting past the 1000 ms delay shows that no timer of the flushed sequence sends anything a
    // second time.
    QTest::qWait(1200);
    QCOMPARE(sent.size(), 4);
}

// No widgets are used, so a core application is enough; its event loop still drives the queue's
// timers.
QTEST_GUILESS_MAIN(TestEngineCommands)
#include "tst_enginecommands.moc"
