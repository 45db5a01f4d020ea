// The simulator's camera as Tivok meets it: a real HTTP server on loopback,
// its answers to each kind of request, and a stream whose pictures show a
// relay switched by the intercom while it runs.
#include "tools/intercom-sim/framepainter.h"
#include "tools/intercom-sim/mjpegcamera.h"
#include "tools/intercom-sim/relayboard.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

// Reads what a camera answers on one connection, with the event loop
// running so the server in this thread can answer.
class Viewer
{
public:
    // The request is written straight after connectToHost; QTcpSocket keeps the bytes in its write
    // buffer and sends them once the connection is made, so no wait for connected is needed here.
    Viewer(quint16 port, const QByteArray &request)
    {
        // Bytes pile up in m_received as they come, so received() and frames() always see the
        // whole answer so far, headers included.
        QObject::connect(&m_socket, &QTcpSocket::readyRead,
                         [this] { m_received += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.write(request);
    }
    QByteArray received() const { return m_received; }
    // Goes true once the server's close has been processed by the event loop, which is how the
    // refusal cases see that the camera ended the connection.
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    // The JPEG bodies of the complete parts so far, cut by Content-Length.
    QList<QByteArray> frames() const
    {
        QList<QByteArray> result;
        // Parsing starts after the first blank line, which skips the HTTP response header; each
        // pass then takes the next part header's Content-Length and the blank line that ends that
        // part header.
        qsizetype at = m_received.indexOf("\r\n\r\n");
        while (at >= 0) {
            const qsizetype length = m_received.indexOf("Content-Length: ", at);
            const qsizetype body = m_received.indexOf("\r\n\r\n", length);
            if (length < 0 || body < 0)
                break;
            // The number sits between the 16 characters of "Content-Length: " and the blank line;
            // toInt gives 0 on any junk.
            const int size = m_received.mid(length + 16, body - length - 16).toInt();
            // A part counts only once its body and the two bytes after it are in: with the blank
            // line at 300 and Content-Length 5000, 5306 bytes are needed, so a half-received last
            // picture is never handed out.
            if (m_received.size() < body + 4 + size + 2)
                break;
            result << m_received.mid(body + 4, size);
            // The next search starts after this body, so JPEG bytes that happen to contain the
            // header text are never read as a header.
            at = body + 4 + size;
        }
        return result;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// Pixels of the "open" green in the box of relay n (0-based) at the foot
// of a picture.
int greenInRelayBox(const QImage &image, int relay)
{
    // The foot of the picture is read as four equal boxes: the width less 40 and three 12-pixel
    // gaps, split by four.
    const int box = (FramePainter::Width - 40 - 3 * 12) / 4;
    // Box n starts at x 20 and steps by box+12; the rectangle is pulled in by 4 pixels at each
    // side so edges and JPEG blur around the border are not counted.
    const QRect r(20 + relay * (box + 12) + 4, FramePainter::Height - 82, box - 8, 58);
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Loose thresholds on each channel, since JPEG compression shifts colours; the bool
            // adds 1 per matching pixel.
            count += c.green() > 150 && c.red() < 90 && c.blue() < 120;
        }
    }
    return count;
}

} // namespace

class TestIntercomSimCamera : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void streamShowsTheRelays();
};

void TestIntercomSimCamera::answers_data()
{
    QTest::addColumn<bool>("credentials"); // the camera asks for admin:door3
    QTest::addColumn<bool>("available");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    const QByteArray right = "Authorization: Basic YWRtaW46ZG9vcjM=\r\n";
    const QByteArray wrong = "Authorization: Basic YWRtaW46eA==\r\n";
    auto get = [](const QByteArray &path, const QByteArray &headers = {}) {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    };
    QTest::addRow("door camera") << false << true << get("/video.mjpg") << QByteArray("200 OK");
    QTest::addRow("auxiliary camera 2 of 2")
        << false << true << get("/aux2.mjpg") << QByteArray("200 OK");
    QTest::addRow("auxiliary camera 3 of 2")
        << false << true << get("/aux3.mjpg") << QByteArray("404 Not Found");
    QTest::addRow("other path") << false << true << get("/index.html")
                                << QByteArray("404 Not Found");
    QTest::addRow("no credentials")
        << true << true << get("/video.mjpg") << QByteArray("401 Unauthorized");
    QTest::addRow("wrong credentials")
        << true << true << get("/video.mjpg", wrong) << QByteArray("401 Unauthorized");
    QTest::addRow("right credentials")
        << true << true << get("/video.mjpg", right) << QByteArray("200 OK");
    QTest::addRow("switched off") << true << false << get("/video.mjpg", right)
                                  << QByteArray("503 Service Unavailable");
    QTest::addRow("not HTTP") << false << true << QByteArray("\x16\x03\x01garbage\r\n\r\n")
                              << QByteArray("400 Bad Request");
}

void TestIntercomSimCamera::answers()
{
    QFETCH(bool, credentials);
    QFETCH(bool, available);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    // Port 0 lets the system pick a free port, read back with port(); empty user and password mean
    // no Authorization header is asked for, which the "credentials" column switches.
    MjpegCamera camera({.address = QHostAddress::LocalHost,
                        .port = 0,
                        .auxiliaryCameras = 2,
                        .user = credentials ? "admin" : "",
                        .password = credentials ? "door3" : ""},
                       [](int) { return FramePainter::jpeg(FramePainter::paint({})); });
    QString error;
    QVERIFY2(camera.listen(&error), qPrintable(error));
    camera.setAvailable(available);
    Viewer viewer(camera.port(), request);
    // The blank line ends the status and header block, so the status line is complete once it
    // shows.
    QTRY_VERIFY_WITH_TIMEOUT(viewer.received().contains("\r\n\r\n"), 20000);
    QVERIFY2(viewer.received().startsWith("HTTP/1.1 " + status + "\r\n"),
             viewer.received().left(80).constData());
    // A stream answer must go on to deliver at least one whole picture and count as one viewer;
    // every other status must leave none.
    if (status == "200 OK") {
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.frames().isEmpty(), 20000);
        QCOMPARE(camera.viewers(), 1);
    } else {
        // Every refusal ends the connection.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.closed(), 20000);
        QCOMPARE(camera.viewers(), 0);
    }
}

void TestIntercomSimCamera::streamShowsTheRelays()
{
    RelayBoard relays;
    MjpegCamera::Settings settings;
    settings.address = QHostAddress::LocalHost;
    settings.port = 0;
    // relays is captured by reference, so each picture is painted from the board's state at the
    // moment it is made, not when the camera was built.
    MjpegCamera camera(settings, [&relays](int view) {
        FrameContent content;
        content.intercom = QStringLiteral("Door 1");
        content.view = QString::number(view);
        for (int n = 0; n < RelayBoard::RelayCount; ++n)
            content.relays[n] = relays.isOn(n);
        return FramePainter::jpeg(FramePainter::paint(content));
    });
    QString error;
    QVERIFY2(camera.listen(&error), qPrintable(error));
    Viewer viewer(camera.port(), "GET /video.mjpg HTTP/1.1\r\n\r\n");
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames().size() >= 3, 20000);
    QVERIFY(viewer.received().contains(
        "Content-Type: multipart/x-mixed-replace; boundary=tivoksimframe\r\n"));
    // Each part holds exactly one whole picture.
    const QImage closed = QImage::fromData(viewer.frames().last(), "JPEG");
    QCOMPARE(closed.size(), QSize(FramePainter::Width, FramePainter::Height));
    // Before any pulse, relay 1's box holds no open green.
    QCOMPARE(greenInRelayBox(closed, 1), 0);

    QSignalSpy changes(&relays, &RelayBoard::changed);
    relays.pulse(1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first(), (QVariantList {1, true}));
    // Two more pictures are waited for because one may have been painted before the pulse and
    // still be on its way.
    const int before = int(viewer.frames().size());
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames().size() >= before + 2, 20000);
    const QImage open = QImage::fromData(viewer.frames().last(), "JPEG");
    QVERIFY(greenInRelayBox(open, 1) > 1000);
    // Only the pulsed relay lights; relay 0's box stays dark.
    QCOMPARE(greenInRelayBox(open, 0), 0);

    // The strike drops by itself.
    QVERIFY(changes.wait(RelayBoard::OnTimeMs + 20000));
    QCOMPARE(changes.last(), (QVariantList {1, false}));
    QVERIFY(!relays.isOn(1));
}

QTEST_MAIN(TestIntercomSimCamera)
#include "tst_intercomsim_camera.moc"
