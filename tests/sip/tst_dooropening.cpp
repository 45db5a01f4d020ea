// The steps that open a door, by the call state: the commands the engine
// receives, what the log shows for each and the spacing before each.

#include "sip/dooropening.h"

#include <QtTest>

// A data-driven test of doorOpeningSteps: steps_data gives each row a server IP, call state and
// relay index with the expected command, log text and delay of every step, and steps builds a
// config and door from the row, runs the function and compares the three lists. The relay codes
// are set by the test, so each row's tone follows from its relay index.
class TestDoorOpening : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
};

void TestDoorOpening::steps_data()
{
    QTest::addColumn<QString>("serverIP");
    QTest::addColumn<int>("callState");
    QTest::addColumn<int>("relay");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("logTexts"); // empty: the command's usual form
    QTest::addColumn<QList<int>>("delays");

    const QString server = QStringLiteral("127.0.0.1");
    // The log hides every code behind the same six signs, even the one-character code "4" of relay
    // 3.
    const QString mask = QStringLiteral("######");
    // With a server IP set, the call dials the door's call number at that server.
    QTest::addRow("idle, server mode")
        << server << int(Idle) << 1
        << QStringList {"call 102@127.0.0.1 --audio-only", "*2#", "terminate"}
        << QStringList {"", mask, ""} << QList<int> {0, 1000, 1000};
    // With no server IP, the call goes straight to the door phone's own IP, 127.0.0.3.
    QTest::addRow("idle, peer-to-peer")
        << "" << int(Idle) << 1
        << QStringList {"call Tivok@127.0.0.3 --audio-only", "*2#", "terminate"}
        << QStringList {"", mask, ""} << QList<int> {0, 1000, 1000};
    QTest::addRow("ringing") << "" << int(Ringing) << 1
                             << QStringList {"answer", "*2#", "terminate"}
                             << QStringList {"", mask, ""} << QList<int> {0, 1000, 1000};
    // Already in a call, no call step comes first, so the tone is the first step with no delay.
    QTest::addRow("in a call") << server << int(InCall) << 1 << QStringList {"*2#", "terminate"}
                               << QStringList {mask, ""} << QList<int> {0, 1000};
    QTest::addRow("the relay's own code")
        << "" << int(InCall) << 0 << QStringList {"*1#", "terminate"} << QStringList {mask, ""}
        << QList<int> {0, 1000};
    QTest::addRow("the last relay")
        << "" << int(Ringing) << 3 << QStringList {"answer", "4", "terminate"}
        << QStringList {"", mask, ""} << QList<int> {0, 1000, 1000};
    // Relay 2 has an empty code, so no step at all is made, not even answer or terminate.
    QTest::addRow("a relay without a code")
        << "" << int(Ringing) << 2 << QStringList() << QStringList() << QList<int>();
    // RelayCount is one past the last index, so it is out of range like -1 below.
    QTest::addRow("no such relay")
        << "" << int(Idle) << RelayCount << QStringList() << QStringList() << QList<int>();
    QTest::addRow("no relay") << "" << int(Idle) << -1 << QStringList() << QStringList()
                              << QList<int>();
}

void TestDoorOpening::steps()
{
    QFETCH(QString, serverIP);
    QFETCH(int, callState);
    QFETCH(int, relay);
    TConfig config;
    config.SIPserverIP = serverIP;
    TDoor door;
    door.DoorPhoneIP = QStringLiteral("127.0.0.3");
    door.DoorPhoneCallNumber = QStringLiteral("102");
    // The loop reads codes[r] for every relay, so it needs RelayCount to be at most four.
    const QStringList codes {"*1#", "*2#", "", "4"};
    for (int r = 0; r < RelayCount; ++r)
        door.Rele[r].ReleTone = codes[r];

    QStringList commands;
    QStringList logTexts;
    QList<int> delays;
    // Each step feeds three parallel lists, so every QTEST checks both the order and the count of
    // steps.
    for (const EngineCommands::Step &step : doorOpeningSteps(config, door, relay, callState)) {
        commands.append(step.command);
        logTexts.append(step.logText);
        delays.append(step.delayMs);
    }
    QTEST(commands, "commands");
    QTEST(logTexts, "logTexts");
    QTEST(delays, "delays");
}

QTEST_GUILESS_MAIN(TestDoorOpening)
#include "tst_dooropening.moc"
