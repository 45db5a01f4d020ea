// The ring history: each ring's outcome from the call's events, the first
// picture kept for the owner alone, the bounds in count and size, a record
// read again after a restart or found damaged, the History window's list
// and the tray icon's tip.
#include "app/historywindow.h"
#include "app/ringdesk.h"
#include "app/ringhistory.h"
#include "platform/folders.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Outcome = RingHistory::Outcome;

// Makes a 64×48 picture of one colour and returns it JPEG-encoded in memory. The size test uses
// the length of one such picture as the unit of its size limit.
QByteArray jpeg(const QColor &colour, int quality = 90)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// Base time of every ring. Rings are placed seconds after it, and its milliseconds since the epoch
// name the first ring's picture file ring-<ms>.jpg.
const QDateTime Start = QDateTime(QDate(2026, 12, 13), QTime(10, 0));

// Every group and other permission bit. Masking a file's permissions with it gives an empty set
// only when the owner alone has rights.
constexpr QFile::Permissions Others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

} // namespace

class TestRingHistory : public QObject
{
    Q_OBJECT
private slots:
    void outcomeOfTheCallsEvents_data();
    void outcomeOfTheCallsEvents();
    void firstPictureKeptForTheOwnerAlone();
    void boundedInCountAndSize();
    void readAgainAfterARestart();
    void damagedRecordIsKeptAsideAndStartsAnew();
    void windowListsNewestFirstWithPictures();
    void trayTip_data();
    void trayTip();
};

// Each row lists the events settled during one ring and the outcome finish() must report. With no
// event at all, the ring counts as missed.
void TestRingHistory::outcomeOfTheCallsEvents_data()
{
    QTest::addColumn<QList<Outcome>>("events");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("nobody answers") << QList<Outcome> {} << Outcome::Missed;
    QTest::newRow("answered") << QList<Outcome> {Outcome::Answered} << Outcome::Answered;
    QTest::newRow("answered, door opened")
        << QList<Outcome> {Outcome::Answered, Outcome::DoorOpened} << Outcome::DoorOpened;
    // The door button answers with the code: the call connects after it.
    QTest::newRow("door opened, then connected")
        << QList<Outcome> {Outcome::DoorOpened, Outcome::Answered} << Outcome::DoorOpened;
}

void TestRingHistory::outcomeOfTheCallsEvents()
{
    QFETCH(QList<Outcome>, events);
    QFETCH(Outcome, outcome);
    QTemporaryDir folder;
    RingHistory history(folder.path());
    // begin() puts a new entry at the front of rings(), in the Ringing state before any event.
    history.begin(0, QStringLiteral("Gate"), Start);
    QCOMPARE(history.rings().first().outcome, Outcome::Ringing);
    for (const Outcome event : events)
        history.settle(event);
    QCOMPARE(history.finish(), outcome);
    QCOMPARE(history.rings().first().outcome, outcome);
    // The next ring starts its own entry.
    history.begin(1, QStringLiteral("Garden"), Start.addSecs(60));
    history.settle(Outcome::Answered);
    QCOMPARE(history.rings().size(), 2);
    QCOMPARE(history.rings().last().outcome, outcome);
}

void TestRingHistory::firstPictureKeptForTheOwnerAlone()
{
    QTemporaryDir folder;
    RingHistory history(folder.path());
    // keepPicture() returns the saved file's path, or an empty string when it keeps nothing. Here
    // nothing is kept because no ring has begun; below, because the ring already has its picture.
    QVERIFY(history.keepPicture(jpeg(Qt::red)).isEmpty()); // no ring under way
    history.begin(0, QStringLiteral("Gate"), Start);
    const QString path = history.keepPicture(jpeg(Qt::red));
    QVERIFY(!path.isEmpty());
    QVERIFY(history.keepPicture(jpeg(Qt::blue)).isEmpty());
    const QImage kept(path);
    QVERIFY(!kept.isNull());
    // The kept file is the red picture, not the blue one offered second.
    QVERIFY(kept.pixelColor(10, 10).red() > 200);
    QCOMPARE(history.picturePath(history.rings().first()), path);
    // Both the picture and the index file exist, and no group or other bit is set on either.
    for (const QString &file : {path, folder.filePath(QLatin1String(RingHistory::IndexName))}) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(QFile::permissions(file) & Others, QFile::Permissions());
    }
    // The folder the program uses is closed to others too.
    QCOMPARE(QFile::permissions(Folders::historyFolder()) & Others, QFile::Permissions());
}

void TestRingHistory::boundedInCountAndSize()
{
    QTemporaryDir folder;
    // Size of one picture, the unit of the size limit in the second case.
    const qint64 picture = jpeg(Qt::green).size();
    struct Case
    {
        RingHistory::Limits limits;
        int kept;
    };
    // By count; by size, three pictures and a bit.
    for (const Case &c : {Case {{4, 1 << 30}, 4}, Case {{500, picture * 3 + 10}, 3}}) {
        // Each case starts from an empty folder, so pictures from the first case do not count
        // against the second.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        RingHistory history(folder.path(), c.limits);
        for (int n = 0; n < 7; ++n) {
            history.begin(0, QStringLiteral("Ring %1").arg(n), Start.addSecs(n));
            history.keepPicture(jpeg(Qt::green));
            history.finish();
        }
        // Rings are listed newest first and the oldest are dropped. With 4 kept, Ring 6 down to
        // Ring 7 − 4 = Ring 3 remain, and the number of pictures on disk matches the number of
        // rings.
        QCOMPARE(history.rings().size(), c.kept);
        QCOMPARE(history.rings().first().doorName, QStringLiteral("Ring 6"));
        QCOMPARE(history.rings().last().doorName, QStringLiteral("Ring %1").arg(7 - c.kept));
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.jpg")}).size(), c.kept);
    }
}

void TestRingHistory::readAgainAfterARestart()
{
    QTemporaryDir folder;
    {
        RingHistory history(folder.path());
        history.begin(0, QStringLiteral("Gate"), Start);
        history.keepPicture(jpeg(Qt::red));
        history.settle(Outcome::Answered);
        history.finish();
        // The program ends while the second ring rings.
        history.begin(-1, QStringLiteral("Unknown caller 7@127.0.0.9"), Start.addSecs(5));
    }
    // Makes a picture file that no ring in the index names; load() removes it.
    QFile::copy(
        QDir(folder.path()).filePath(QStringLiteral("ring-%1.jpg").arg(Start.toMSecsSinceEpoch())),
        folder.filePath(QStringLiteral("ring-1.jpg"))); // a stray picture
    RingHistory history(folder.path());
    QStringList messages;
    // Collects any message emitted during load(); a sound record must give none.
    connect(&history, &RingHistory::message, this, [&](const QString &m) { messages << m; });
    history.load();
    QCOMPARE(messages, QStringList());
    const QList<RingHistory::Ring> rings = history.rings();
    QCOMPARE(rings.size(), 2);
    QCOMPARE(rings[0].doorName, QStringLiteral("Unknown caller 7@127.0.0.9"));
    QCOMPARE(rings[0].door, -1);
    // A ring that was never finished is read back as missed, without a picture.
    QCOMPARE(rings[0].outcome, Outcome::Missed);
    QVERIFY(rings[0].picture.isEmpty());
    QCOMPARE(rings[1].doorName, QStringLiteral("Gate"));
    QCOMPARE(rings[1].time, Start);
    QCOMPARE(rings[1].outcome, Outcome::Answered);
    QVERIFY(QFile::exists(history.picturePath(rings[1])));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("ring-1.jpg"))));
}

void TestRingHistory::damagedRecordIsKeptAsideAndStartsAnew()
{
    QTemporaryDir folder;
    const QString index = folder.filePath(QLatin1String(RingHistory::IndexName));
    // Three kinds of damage: JSON cut off, bytes that are not text, and valid JSON that is an
    // object instead of a list.
    for (const QByteArray &damage : {QByteArray("[{\"id\": 12"), QByteArray("\x00\xff garbage", 10),
                                     QByteArray("{\"not\": \"a list\"}")}) {
        QFile file(index);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damage);
        file.close();
        // Every round uses the same folder, so the .damaged file is checked against that round's
        // bytes.
        RingHistory history(folder.path());
        QStringList messages;
        connect(&history, &RingHistory::message, this, [&](const QString &m) { messages << m; });
        history.load();
        QCOMPARE(history.rings().size(), 0);
        // Exactly one message, an error, reports the damaged record, and the history starts empty.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("ERROR: The ring history ")),
                 qPrintable(messages[0]));
        QFile aside(index + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damage);
        // begin() alone writes the index again: a second RingHistory on the folder loads that one
        // ring.
        history.begin(0, QStringLiteral("Gate"), Start);
        RingHistory again(folder.path());
        again.load();
        QCOMPARE(again.rings().size(), 1);
    }
}

void TestRingHistory::windowListsNewestFirstWithPictures()
{
    QTemporaryDir folder;
    RingHistory history(folder.path());
    const QStringList names
        = {QStringLiteral("Gate"), QStringLiteral("Garden"), QStringLiteral("Garage")};
    // Gate gets a picture and stays missed. Garden has no picture and is missed. Garage gets a
    // picture and ends with the door opened.
    for (int n = 0; n < names.size(); ++n) {
        history.begin(n, names[n], Start.addSecs(n * 60));
        if (n != 1)
            history.keepPicture(jpeg(Qt::red));
        if (n == 2)
            history.settle(Outcome::DoorOpened);
        history.finish();
    }
    HistoryWindow window(history);
    window.show();
    const auto *list = window.findChild<QListWidget *>(QStringLiteral("HistoryList"));
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    // The newest ring, Garage, comes first. Each item's text starts with the door name and ends
    // with the outcome, each on its own line.
    QVERIFY(list->item(0)->text().startsWith(QStringLiteral("Garage\n")));
    QVERIFY(list->item(0)->text().endsWith(QStringLiteral("\nDveře otevřeny")));
    QVERIFY(list->item(1)->text().endsWith(QStringLiteral("\nZmeškané")));
    QVERIFY(list->item(2)->text().startsWith(QStringLiteral("Gate\n")));
    // A picture shows red in the list; a ring without one shows grey.
    const auto centre = [&](int row) {
        return list->item(row)->icon().pixmap(list->iconSize()).toImage().pixelColor(80, 60);
    };
    QVERIFY(centre(0).red() > 200 && centre(0).green() < 60);
    // Garden had no picture, so its icon is plain dark grey.
    QCOMPARE(centre(1), QColor(Qt::darkGray));
    // A ring begun after the window was built shows up once refresh() is called.
    history.begin(0, QStringLiteral("Gate"), Start.addSecs(600));
    window.refresh();
    QCOMPARE(list->count(), 4);
    // The keyboard closes it.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void TestRingHistory::trayTip_data()
{
    // Columns: the registration text, the ringing door, the number of missed rings and the tip
    // expected from them.
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("door");
    QTest::addColumn<int>("missed");
    QTest::addColumn<QString>("tip");
    // An empty part or a zero count adds no line. Each present part adds one line after "Tivok",
    // in the order registration, ringing door, missed count.
    QTest::newRow("starting") << QString() << QString() << 0 << QStringLiteral("Tivok");
    QTest::newRow("registered") << QStringLiteral("Registered to 127.0.0.1:5060") << QString() << 0
                                << QStringLiteral("Tivok\nRegistered to 127.0.0.1:5060");
    QTest::newRow("ringing, missed before")
        << QStringLiteral("Peer to peer") << QStringLiteral("Gate") << 2
        << QStringLiteral("Tivok\nPeer to peer\nZvoní: Gate\nZmeškaná zvonění: 2");
}

void TestRingHistory::trayTip()
{
    QFETCH(QString, registration);
    QFETCH(QString, door);
    QFETCH(int, missed);
    QFETCH(QString, tip);
    // The brace list fills the tip's input in the order registration, door, missed.
    QCOMPARE(RingDesk::trayTip({registration, door, missed}), tip);
}

// QTEST_MAIN provides the QApplication that the HistoryWindow and its icons need.
QTEST_MAIN(TestRingHistory)
#include "tst_ringhistory.moc"
