// The simulator's pure parts: which relay a run of digits switches, and the
// bytes its cameras answer with.
#include "tools/intercom-sim/mjpegparts.h"
#include "tools/intercom-sim/relaycodes.h"

#include <QTest>

// QtTest runs each private slot as a test function; every name_data slot fills the table that the
// slot of the same name then reads, once per row, through QFETCH and QTEST.
class TestIntercomSim : public QObject
{
    Q_OBJECT
private slots:
    void relayCodes_data();
    void relayCodes();
    void parseRequest_data();
    void parseRequest();
    void authorization_data();
    void authorization();
    void partFraming();
    void closingAnswers_data();
    void closingAnswers();
};

void TestIntercomSim::relayCodes_data()
{
    // The codes 1..4, then the digits as they arrive, then the relay (1..4)
    // each digit switches, 0 for none.
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QList<int>>("switched");
    const QStringList demo {"1111", "2222", "3333", "4444"};
    // The fourth digit finishes "2222", which belongs to the second code (index 1), so that digit
    // yields 2 and the three before it yield 0.
    QTest::addRow("exact code") << demo << "2222" << QList<int> {0, 0, 0, 2};
    QTest::addRow("digits before the code") << demo << "952222" << QList<int> {0, 0, 0, 0, 0, 2};
    // "22" is broken by the "1"; the following "2222" starts the match again and completes only at
    // the seventh digit.
    QTest::addRow("a code cut short, then whole")
        << demo << "2212222" << QList<int> {0, 0, 0, 0, 0, 0, 2};
    // The fifth 2 leaves the last four digits reading "2222" again, yet nothing switches: digits
    // that already switched a relay are used up.
    QTest::addRow("used up: no second switch from the same digits")
        << demo << "22222" << QList<int> {0, 0, 0, 2, 0};
    QTest::addRow("two codes in a row")
        << demo << "11114444" << QList<int> {0, 0, 0, 1, 0, 0, 0, 4};
    QTest::addRow("no code") << demo << "1212" << QList<int> {0, 0, 0, 0};
    // Empty codes at indexes 0, 2 and 3 never match. The single-digit code "9" is index 1, so '9'
    // yields 2 and '1' yields 0.
    QTest::addRow("empty code switches nothing")
        << QStringList {"", "9", "", ""} << "19" << QList<int> {0, 2};
    // After "312", both "12" (index 0) and "312" (index 1) end at the last digit; the expected 2
    // shows that the longer code is chosen.
    QTest::addRow("the longer of two codes ending alike")
        << QStringList {"12", "312", "", ""} << "312" << QList<int> {0, 0, 2};
    // The code "*A#" is matched by "*a#", so comparison ignores case and accepts non-digit keys.
    QTest::addRow("letters and marks, any case")
        << QStringList {"", "", "*A#", ""} << "*a#" << QList<int> {0, 0, 3};
}

void TestIntercomSim::relayCodes()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, digits);
    QFETCH(QList<int>, switched);
    // A fresh RelayCodes for each row, so no digits carry over from one row to the next.
    RelayCodes relays;
    for (int relay = 0; relay < codes.size(); ++relay)
        relays.setCode(relay, codes.at(relay));
    QList<int> result;
    // feed returns the zero-based relay index, or a value that becomes 0 after adding one when
    // nothing switches, so the list reads 1..4 for relays and 0 for none.
    for (QChar digit : digits)
        result << relays.feed(digit) + 1;
    QCOMPARE(result, switched);
}

void TestIntercomSim::parseRequest_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addRow("Tivok's request")
        << QByteArray("GET /video.mjpg HTTP/1.1\r\nHost: 127.0.0.2\r\n"
                      "Authorization: Basic YWRtaW46ZG9vcjM=\r\n\r\n")
        << true << true << QByteArray("/video.mjpg") << QByteArray("YWRtaW46ZG9vcjM=");
    // The query after '?' is dropped from the path.
    QTest::addRow("query left out") << QByteArray("GET /aux1.mjpg?fps=10 HTTP/1.0\r\n\r\n") << true
                                    << true << QByteArray("/aux1.mjpg") << QByteArray();
    // Without the blank line that ends the header, the request is incomplete and is not yet judged
    // valid.
    QTest::addRow("header not ended yet") << QByteArray("GET /video.mjpg HTTP/1.1\r\nHost: x\r\n")
                                          << false << false << QByteArray() << QByteArray();
    // 9000 bytes with no end of header count as complete and invalid, so such input is rejected
    // instead of being waited on.
    QTest::addRow("header that never ends")
        << QByteArray(9000, 'a') << true << false << QByteArray() << QByteArray();
    QTest::addRow("not a GET") << QByteArray("POST /video.mjpg HTTP/1.1\r\n\r\n") << true << false
                               << QByteArray() << QByteArray();
    // Bytes that are not HTTP but still end in a blank line are complete and invalid.
    QTest::addRow("garbage") << QByteArray("\x16\x03\x01\r\n\r\n") << true << false << QByteArray()
                             << QByteArray();
    // The header name also matches in lower case. Any scheme other than Basic leaves the
    // authorization empty while the request stays valid.
    QTest::addRow("other scheme ignored")
        << QByteArray("GET / HTTP/1.1\r\nauthorization: Digest abc\r\n\r\n") << true << true
        << QByteArray("/") << QByteArray();
}

void TestIntercomSim::parseRequest()
{
    QFETCH(QByteArray, received);
    const MjpegParts::Request request = MjpegParts::parseRequest(received);
    QTEST(request.complete, "complete");
    QTEST(request.valid, "valid");
    QTEST(request.path, "path");
    QTEST(request.authorization, "authorization");
}

void TestIntercomSim::authorization_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("authorized");
    // An empty user means no credentials are required, so any header, or none, is accepted.
    QTest::addRow("none asked, none given") << QByteArray() << QByteArray() << true;
    QTest::addRow("none asked, some given")
        << QByteArray("Authorization: Basic eDp5\r\n") << QByteArray() << true;
    QTest::addRow("right") << QByteArray("Authorization: Basic YWRtaW46ZG9vcjM=\r\n")
                           << QByteArray("admin") << true;
    QTest::addRow("wrong password")
        << QByteArray("Authorization: Basic YWRtaW46ZG9vcjQ=\r\n") << QByteArray("admin") << false;
    QTest::addRow("missing") << QByteArray() << QByteArray("admin") << false;
}

void TestIntercomSim::authorization()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, user);
    // The row's header sits between the request line and the closing CRLF. The password "door3" is
    // the same for every row.
    const auto request = MjpegParts::parseRequest("GET /video.mjpg HTTP/1.1\r\n" + header + "\r\n");
    QTEST(MjpegParts::authorized(request, user, "door3"), "authorized");
}

void TestIntercomSim::partFraming()
{
    // The shape Tivok's stream client reads: a multipart header naming the
    // boundary, then parts whose Content-Length is the picture's exact size.
    const QByteArray header = MjpegParts::streamHeader();
    QVERIFY(header.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(header.contains("Content-Type: multipart/x-mixed-replace; boundary="
                            + QByteArray(MjpegParts::Boundary) + "\r\n"));
    QVERIFY(header.endsWith("\r\n\r\n"));

    // The picture is 2 start bytes, 1000 filler bytes and 2 end bytes, 1004 in all, which is the
    // Content-Length expected in head.
    const QByteArray jpeg = QByteArray("\xff\xd8") + QByteArray(1000, '\x42') + "\xff\xd9";
    const QByteArray part = MjpegParts::part(jpeg);
    const QByteArray head = "--" + QByteArray(MjpegParts::Boundary)
        + "\r\nContent-Type: image/jpeg\r\nContent-Length: 1004\r\n\r\n";
    QVERIFY(part.startsWith(head));
    QCOMPARE(part.mid(head.size(), jpeg.size()), jpeg);
    // The part is the head, the picture, and a trailing CRLF of 2 bytes.
    QCOMPARE(part.size(), head.size() + jpeg.size() + 2);
    QVERIFY(part.endsWith("\xff\xd9\r\n"));
}

void TestIntercomSim::closingAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("header");
    QTest::addRow("401") << MjpegParts::unauthorized("cam") << QByteArray("401 Unauthorized")
                         << QByteArray("WWW-Authenticate: Basic realm=\"cam\"\r\n");
    QTest::addRow("503") << MjpegParts::unavailable() << QByteArray("503 Service Unavailable")
                         << QByteArray("Retry-After: 5\r\n");
    QTest::addRow("404") << MjpegParts::notFound() << QByteArray("404 Not Found")
                         << QByteArray("Connection: close\r\n");
    QTest::addRow("400") << MjpegParts::badRequest() << QByteArray("400 Bad Request")
                         << QByteArray("Connection: close\r\n");
}

void TestIntercomSim::closingAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, header);
    QVERIFY(answer.startsWith("HTTP/1.1 " + status + "\r\n"));
    QVERIFY(answer.contains(header));
    // The body is as long as announced, so the reader knows it is complete.
    const qsizetype end = answer.indexOf("\r\n\r\n") + 4;
    QVERIFY(answer.contains("Content-Length: " + QByteArray::number(answer.size() - end) + "\r\n"));
}

QTEST_GUILESS_MAIN(TestIntercomSim)
#include "tst_intercomsim.moc"
