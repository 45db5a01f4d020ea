// Which door an incoming call comes from: by number in SIP server mode, by
// address in peer-to-peer mode, the first configured door that matches.

#include "sip/callerdoor.h"

#include <QtTest>

namespace {

// Four doors: the first answers to 301 although it is called as 101, the
// third answers to 101, the fourth has the second's number and address.
TConfig fourDoors(const QString &serverIP, int doors)
{
    // One door's address, call number and incoming number as the test writes them into the
    // configuration.
    struct Door
    {
        const char *ip;
        const char *number;
        const char *incomingNumber;
    };
    // The fourth door repeats the second's address and number, so a match on either must pick the
    // earlier door. The third door's incoming number is the first door's call number.
    const Door table[] = {{"127.0.0.2", "101", "301"},
                          {"127.0.0.3", "102", ""},
                          {"127.0.0.4", "103", "101"},
                          {"127.0.0.3", "102", ""}};
    TConfig config;
    config.SIPserverIP = serverIP;
    config.Doors = doors;
    // All four doors are filled whatever the door count, so a row with a smaller count shows that
    // doors beyond the count are not searched.
    for (int d = 0; d < 4; ++d) {
        config.Door[d].DoorPhoneIP = QString::fromLatin1(table[d].ip);
        config.Door[d].DoorPhoneCallNumber = QString::fromLatin1(table[d].number);
        config.Door[d].DoorPhoneIncommingCallNumber = QString::fromLatin1(table[d].incomingNumber);
    }
    return config;
}

} // namespace

class TestCallerDoor : public QObject
{
    Q_OBJECT

private slots:
    void callerDoor_data();
    void callerDoor();
};

void TestCallerDoor::callerDoor_data()
{
    QTest::addColumn<QString>("serverIP");
    QTest::addColumn<int>("doors"); // the configured door count
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("door");

    const QString server = QStringLiteral("127.0.0.1");
    QTest::addRow("server: a door by its call number") << server << 4 << "102"
                                                       << "127.0.0.9" << 1;
    QTest::addRow("server: a door by its incoming number") << server << 4 << "301"
                                                           << "127.0.0.9" << 0;
    // 103 is the third door's call number, but that door has an incoming number, so 103 matches no
    // door.
    QTest::addRow("server: an incoming number hides the call number") << server << 4 << "103"
                                                                      << "127.0.0.4" << -1;
    // 101 is the first door's call number, yet only the third door answers to it, through its
    // incoming number.
    QTest::addRow("server: the incoming number of a later door, not the call number of an earlier")
        << server << 4 << "101"
        << "127.0.0.2" << 2;
    QTest::addRow("server: two doors of one number, the first") << server << 4 << "102"
                                                                << "127.0.0.3" << 1;
    QTest::addRow("server: the address does not count") << server << 4 << "999"
                                                        << "127.0.0.3" << -1;
    // A trailing space is enough to miss: the number must equal the door's text exactly.
    QTest::addRow("server: exact text") << server << 4 << "102 "
                                        << "127.0.0.9" << -1;
    // With a count of 2, 101 would match only the third door, which is outside the count.
    QTest::addRow("server: a door beyond the count") << server << 2 << "101"
                                                     << "127.0.0.9" << -1;
    // An empty server address means peer-to-peer mode, where the number "door" counts for nothing.
    QTest::addRow("peer-to-peer: a door by its address") << "" << 4 << "door"
                                                         << "127.0.0.4" << 2;
    QTest::addRow("peer-to-peer: two doors of one address, the first") << "" << 4 << "door"
                                                                       << "127.0.0.3" << 1;
    QTest::addRow("peer-to-peer: the number does not count") << "" << 4 << "102"
                                                             << "127.0.0.9" << -1;
    // The address must equal the door's exactly, so an appended port misses.
    QTest::addRow("peer-to-peer: a port is no match") << "" << 4 << "door"
                                                      << "127.0.0.3:5060" << -1;
    QTest::addRow("peer-to-peer: a door beyond the count") << "" << 2 << "door"
                                                           << "127.0.0.4" << -1;
    // A damaged file's door count reads no door that is not there.
    QTest::addRow("a count above the doors there are") << "" << MaxDoors + 50 << "door"
                                                       << "127.0.0.4" << 2;
    // A negative count matches no door, even the first, whose address the caller has.
    QTest::addRow("a count below zero") << "" << -1 << "door"
                                        << "127.0.0.2" << -1;
    QTest::addRow("no doors") << server << 0 << "101"
                              << "127.0.0.2" << -1;
}

void TestCallerDoor::callerDoor()
{
    QFETCH(QString, serverIP);
    QFETCH(int, doors);
    QFETCH(QString, number);
    QFETCH(QString, address);
    // The caller's full text is "number@address", the form the caller's parts are taken from.
    const TIncommingPhoneNumber caller {number + QLatin1Char('@') + address, number, address};
    // QTEST compares with the row's "door" column; -1 means no door.
    QTEST(::callerDoor(fourDoors(serverIP, doors), caller), "door");
}

QTEST_GUILESS_MAIN(TestCallerDoor)
#include "tst_callerdoor.moc"
