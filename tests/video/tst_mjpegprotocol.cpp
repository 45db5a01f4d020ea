// The text side of the stream: content type, port text, header decision,
// framing of the parts.
#include "video/mjpegprotocol.h"

#include <QTest>

using namespace MjpegProtocol;

class TestMjpegProtocol : public QObject
{
    Q_OBJECT
private slots:
    void contentType_data();
    void contentType();
    void port_data();
    void port();
    void framer_data();
    void framer();
    void requestWithoutCredentials();
};

void TestMjpegProtocol::contentType_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("multipart");
    QTest::newRow("boundary") << " multipart/x-mixed-replace; boundary=--frame" << true;
    QTest::newRow("bare") << "multipart/x-mixed-replace" << true;
    QTest::newRow("control characters") << "\t multipart/x-mixed-replace \r" << true;
    QTest::newRow("capitals") << " Multipart/X-Mixed-Replace" << false;
    QTest::newRow("blank before the semicolon") << " multipart/x-mixed-replace ;b=1" << false;
    QTest::newRow("html") << " text/html" << false;
    QTest::newRow("empty") << "" << false;
}

void TestMjpegProtocol::contentType()
{
    QFETCH(QString, value);
    QTEST(IsMultipartContentType(value), "multipart");
}

void TestMjpegProtocol::port_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("number") << "8080" << 8080;
    QTest::newRow("two colons") << "8080:99" << 80;
    QTest::newRow("letters") << "http" << 80;
    QTest::newRow("empty") << "" << 80;
    QTest::newRow("out of range") << "70000" << 80;
    QTest::newRow("negative") << "-1" << 80;
}

void TestMjpegProtocol::port()
{
    QFETCH(QString, text);
    QTEST(int(PortFromText(text)), "port");
}

void TestMjpegProtocol::framer_data()
{
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QList<qint64>>("lengths");
    QTest::newRow("part") << QByteArrayList {"--b", "Content-Type: image/jpeg",
                                             "Content-Length: 12345", ""}
                          << QList<qint64> {0, 0, 0, 12345};
    QTest::newRow("time-out as blank")
        << QByteArrayList {"content-length:7", ""} << QList<qint64> {0, 7};
    QTest::newRow("no length") << QByteArrayList {"--b", "", ""} << QList<qint64> {0, 0, 0};
    QTest::newRow("zero, negative, text")
        << QByteArrayList {"Content-Length: 0",  "", "Content-Length: -3", "",
                           "Content-Length: x1", ""}
        << QList<qint64> {0, 0, 0, 0, 0, 0};
    QTest::newRow("too big for a number")
        << QByteArrayList {"Content-Length: 99999999999", ""} << QList<qint64> {0, 0};
    QTest::newRow("replaced") << QByteArrayList {"Content-Length: 5", "X: y", "Content-Length: 6",
                                                 " \t "}
                              << QList<qint64> {0, 0, 0, 6};
    QTest::newRow("only once") << QByteArrayList {"Content-Length: 5", "", ""}
                               << QList<qint64> {0, 5, 0};
}

void TestMjpegProtocol::framer()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QList<qint64>, lengths);
    PartFramer framer;
    QList<qint64> got;
    for (const QByteArray &line : lines)
        got << framer.takeLine(line);
    QCOMPARE(got, lengths);
}

void TestMjpegProtocol::requestWithoutCredentials()
{
    const QByteArray text = requestText("/video.mjpg", "192.168.1.250", "80", "Tivok 1.3.6", "");
    QCOMPARE(text,
             QByteArray("GET /video.mjpg HTTP/1.1\r\nHost: 192.168.1.250:80\r\n"
                        "Connection: Keep-Alive\r\nUser-Agent: Tivok 1.3.6\r\n\r\n"));
}

QTEST_APPLESS_MAIN(TestMjpegProtocol)
#include "tst_mjpegprotocol.moc"
