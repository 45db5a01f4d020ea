// The camera stream client against scripted cameras on loopback.
#include "eventrecorder.h"
#include "support/cameraserver.h"
#include "testpictures.h"
#include "video/mjpegdecoder.h"
#include "video/mjpegdecoderthread.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using Step = CameraServer::Step;

namespace {

// Bound for every wait in this file, used by the QTRY macros and by stop(). A check returns as
// soon as its condition holds.
constexpr int Long = 20000; // ms; generous for a loaded machine

// Puts CRLF after each line, so an empty last element gives the blank line that ends an HTTP
// header: {"HTTP/1.1 200 OK", ""} becomes "HTTP/1.1 200 OK\r\n\r\n".
QByteArray lines(const QList<QByteArray> &list)
{
    QByteArray text;
    for (const QByteArray &line : list)
        text += line + "\r\n";
    return text;
}

} // namespace

// Each test runs its own CameraServer on loopback with a scripted answer and checks the events
// that the Client's recorder collects.
class TestMjpegDecoder : public QObject
{
    Q_OBJECT
private slots:
    void responseHeader_data();
    void responseHeader();
    void framing_data();
    void framing();
    void request_data();
    void request();
    void readTimeOutAfterContentLength();
    void frameTimeOut();
    void newLinkWhileStreaming();
    void pendingStart_data();
    void pendingStart();
    void disconnectRightAfterConnect();
    void disconnectWhileWaitingForAnswer();
    void disconnectWhileConnecting();
    void destructionWhileStreaming();
    void badInput_data();
    void badInput();
    void reconnectsAfterPeerClosed();
    void headerLineOverTheLimitIsRetriedAfterAPause();
    void decodedFramesKeepTheStreamsOrder();
    void picturesFollowThePictureSize();

private:
    // The decoder is declared first, so it exists when the recorder is built from its pointer.
    // Members are destroyed in reverse order, so the recorder goes before the decoder.
    struct Client
    {
        std::unique_ptr<TMJPEGDecoder> decoder = std::make_unique<TMJPEGDecoder>();
        EventRecorder recorder {decoder.get()};
    };
    // Stops the client and waits until its worker has ended.
    static bool stop(Client &client);
};

// Polls with qWait rather than sleeping, so queued signals from the worker are still delivered
// while it ends. Returns false if a worker is still there after Long.
bool TestMjpegDecoder::stop(Client &client)
{
    client.decoder->Disconnect();
    QElapsedTimer timer;
    timer.start();
    while (client.decoder->hasWorker() && timer.elapsed() < Long)
        QTest::qWait(20);
    return !client.decoder->hasWorker();
}

void TestMjpegDecoder::responseHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("messages");

    // Rows append the received type with a leading blank, so the expected text has two blanks
    // before it. The row without a Content-Type expects this prefix alone.
    const QString invalid = QStringLiteral(
        "message: ERROR: VIDEO: MJPEG-Decoder Invalid content type received from server: ");
    QTest::newRow("boundary parameter")
        << lines({"HTTP/1.1 200 OK", "Content-Type: multipart/x-mixed-replace; boundary=myboundary",
                  ""})
        << "connected" << QStringList {"message: INFO: VIDEO: Connected to 127.0.0.1"};
    QTest::newRow("bare type") << lines(
        {"HTTP/1.1 200 OK", "Content-Type: multipart/x-mixed-replace", ""})
                               << "connected"
                               << QStringList {"message: INFO: VIDEO: Connected to 127.0.0.1"};
    // The header name matches in any case and without a blank after the colon, but the type itself
    // is matched exactly, as the next row shows.
    QTest::newRow("header name in any case")
        << lines({"HTTP/1.0 200 OK", "CONTENT-type:multipart/x-mixed-replace;boundary=x", ""})
        << "connected" << QStringList {"message: INFO: VIDEO: Connected to 127.0.0.1"};
    QTest::newRow("capitalised type")
        << lines({"HTTP/1.1 200 OK", "Content-Type: Multipart/X-Mixed-Replace", ""}) << "invalidurl"
        << QStringList {invalid + " Multipart/X-Mixed-Replace"};
    QTest::newRow("401") << lines({"HTTP/1.1 401 Unauthorized",
                                   "WWW-Authenticate: Basic realm=\"cam\"",
                                   "Content-Type: text/html", ""})
                         << "unauthorized"
                         << QStringList {
                                "message: ERROR: VIDEO: Unauthorized access to the video camera"};
    // This row has the same status but another reason phrase and no WWW-Authenticate header, and
    // it is reported as a wrong content type rather than as unauthorized.
    QTest::newRow("401 with another reason")
        << lines({"HTTP/1.1 401 Authorization Required", "Content-Type: text/html", ""})
        << "invalidurl" << QStringList {invalid + " text/html"};
    QTest::newRow("503") << lines(
        {"HTTP/1.1 503 Service Unavailable", "Content-Type: text/plain", ""})
                         << "novideo" << QStringList {"message: INFO: VIDEO: No Cammera present"};
    // For a refused type, the received header follows as a message of its own.
    QTest::newRow("html page")
        << (lines({"HTTP/1.1 200 OK", "Content-Type: text/html; charset=utf-8", ""})
            + "<html><body>Login</body></html>\r\n")
        << "invalidurl"
        << QStringList {invalid + " text/html; charset=utf-8",
                        "message: HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"};
    QTest::newRow("no content type")
        << lines({"HTTP/1.1 200 OK", "Server: cam", ""}) << "invalidurl"
        << QStringList {invalid, "message: HTTP/1.1 200 OK\r\nServer: cam\r\n"};
}

// Each row sends its header at once. The first recorded state must be the row's state, the
// messages must come in order, and the state event must come after the last message.
void TestMjpegDecoder::responseHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, state);
    QFETCH(QStringList, messages);

    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, header}});
    Client client;
    client.decoder->Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!client.recorder.states().isEmpty(), Long);
    QCOMPARE(client.recorder.states().first(), state);
    // indexOf searches from at onward, so each message must be found at or after the place of the
    // previous one.
    qsizetype at = 0;
    for (const QString &message : messages) {
        at = client.recorder.indexOf(message, at);
        QVERIFY2(at >= 0, qPrintable(message + " in " + client.recorder.events.join(" | ")));
    }
    QVERIFY(client.recorder.indexOf("state: " + state) > at);
    QVERIFY(stop(client));
}

void TestMjpegDecoder::framing_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("sizes");

    // The expected sizes are the lengths given to jpeg(); part() wraps a body in its part header.
    const QByteArray body = CameraServer::jpeg(12345);
    // The sizes column lists the frames that must be delivered, in order; parts that are not
    // frames must add none.
    QTest::newRow("announced size") << CameraServer::part(body) << QList<int> {12345};
    QTest::newRow("several parts")
        << CameraServer::part(CameraServer::jpeg(300)) + CameraServer::part(CameraServer::jpeg(40))
            + CameraServer::part(CameraServer::jpeg(70000))
        << QList<int> {300, 40, 70000};
    // Lengths 0, -5 and abc each give no frame, and the proper part after them is the only one
    // delivered.
    QTest::newRow("zero, negative, not a number")
        << QByteArray("Content-Length: 0\r\n\r\n") + "Content-Length: -5\r\n\r\n"
            + "Content-Length: abc\r\n\r\n" + CameraServer::part(CameraServer::jpeg(200))
        << QList<int> {200};
    // A line of blanks and tabs counts as the blank line that ends the part header.
    QTest::newRow("blank line of blanks and tabs") << QByteArray("Content-Length: 150\r\n \t \r\n")
            + CameraServer::jpeg(150) << QList<int> {150};
    QTest::newRow("name in capitals") << QByteArray("CONTENT-LENGTH:   160\r\n\r\n")
            + CameraServer::jpeg(160) << QList<int> {160};
    // With a blank before the colon the 170 is not taken as a length, so only the following
    // 180-byte part comes through.
    QTest::newRow("blank before the colon")
        << QByteArray("Content-Length : 170\r\n\r\n") + CameraServer::part(CameraServer::jpeg(180))
        << QList<int> {180};
    // The later length wins: 190 bytes are read, not 9999, and the next part still follows.
    QTest::newRow("second length replaces the first")
        << QByteArray("Content-Length: 9999\r\nContent-Length: 190\r\n\r\n")
            + CameraServer::jpeg(190) + CameraServer::part(CameraServer::jpeg(110))
        << QList<int> {190, 110};
    // Bytes between parts that form no header are passed over until the next part.
    QTest::newRow("garbage between parts")
        << CameraServer::part(CameraServer::jpeg(120)) + "\x01\x02garbage\xff\r\n\r\n\r\n"
            + "%%%%\n" + CameraServer::part(CameraServer::jpeg(130))
        << QList<int> {120, 130};
    // A bare LF ends a line as CRLF does.
    QTest::newRow("LF line ends") << QByteArray("Content-Length: 140\n\n") + CameraServer::jpeg(140)
                                  << QList<int> {140};
}

void TestMjpegDecoder::framing()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, sizes);

    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader() + stream}});
    Client client;
    client.decoder->Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.frames.size() >= sizes.size(), Long);
    // Nothing more arrives: the lines that follow only drive the time-out.
    QTest::qWait(300);
    // All rows compare sizes; only the 12345-byte row, found by its first size, also compares
    // content byte for byte.
    QList<int> got;
    for (const QByteArray &frame : std::as_const(client.recorder.frames))
        got << int(frame.size());
    QCOMPARE(got, sizes);
    if (sizes.first() == 12345)
        QCOMPARE(client.recorder.frames.first(), CameraServer::jpeg(12345));
    QVERIFY(stop(client));
}

void TestMjpegDecoder::request_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QByteArray>("firstLine");

    QTest::newRow("plain") << "/video.mjpg"
                           << "" << QByteArray("GET /video.mjpg HTTP/1.1");
    // The auth value is passed to Connect unchanged and must come back verbatim after
    // "Authorization: Basic ".
    QTest::newRow("parameters and credentials")
        << "/mjpg/video.cgi?resolution=640x480&fps=10"
        << "dXNlcjpwYXNz" << QByteArray("GET /mjpg/video.cgi?resolution=640x480&fps=10 HTTP/1.1");
}

void TestMjpegDecoder::request()
{
    QFETCH(QString, path);
    QFETCH(QString, auth);
    QFETCH(QByteArray, firstLine);

    CameraServer camera;
    QVERIFY(camera.listen());
    // The script sends only the response header; the test needs only the request the camera
    // recorded.
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    Client client;
    client.decoder->Connect(camera.url(path), auth);
    QTRY_VERIFY_WITH_TIMEOUT(!camera.requests().isEmpty(), Long);
    // The expected request is exact. Host carries the server's port, the header lines come in this
    // fixed order, and a blank line ends them. Without credentials there is no Authorization line.
    QByteArray expected = firstLine + "\r\nHost: 127.0.0.1:" + QByteArray::number(camera.port())
        + "\r\nConnection: Keep-Alive\r\nUser-Agent: Tivok 1.3.6\r\n";
    if (!auth.isEmpty())
        expected += "Authorization: Basic " + auth.toLatin1() + "\r\n";
    expected += "\r\n";
    QCOMPARE(camera.requests().first(), expected);
    QVERIFY(stop(client));
}

void TestMjpegDecoder::readTimeOutAfterContentLength()
{
    // The read time-out after a content-length line counts as the blank
    // line: the announced bytes are read next.
    CameraServer camera;
    QVERIFY(camera.listen());
    // The 6500 ms pause leaves the part header unfinished long enough for the read time-out to end
    // it. The frame must still equal the 150 bytes.
    camera.setScript({Step {0, CameraServer::responseHeader() + "Content-Length: 150\r\n"},
                      Step {6500, CameraServer::jpeg(150)}});
    Client client;
    client.decoder->Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!client.recorder.frames.isEmpty(), Long);
    QCOMPARE(client.recorder.frames.first(), CameraServer::jpeg(150));
    QVERIFY(stop(client));
}

void TestMjpegDecoder::frameTimeOut()
{
    // One frame, then lines without frames: after 2 seconds the time-out
    // sequence; the next frame brings the streaming state back.
    CameraServer camera;
    QVERIFY(camera.listen());
    // The first part starts with the JPEG start bytes and is still delivered as a frame, as is the
    // second.
    QList<Step> script {
        Step {0, CameraServer::responseHeader() + CameraServer::part("\xff\xd8 one")}};
    for (int i = 0; i < 12; ++i)
        script << Step {250, "--myboundary\r\nContent-Type: image/jpeg\r\n"};
    script << Step {0, CameraServer::part("\xff\xd8 two")};
    camera.setScript(script);
    Client client;
    client.decoder->Connect(camera.url(), QString());
    // The three states are connected, timeout, and connected again once frame two arrives.
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.states().size() == 3, Long);
    QCOMPARE(client.recorder.frames.size(), 2);
    const QStringList &events = client.recorder.events;
    const qsizetype timeout = client.recorder.indexOf("state: timeout");
    QVERIFY2(timeout > 0, qPrintable(events.join(" | ")));
    // The time-out state comes right after a frame event and is followed at once by its error.
    QCOMPARE(events.at(timeout - 1), QStringLiteral("frame: 0"));
    QCOMPARE(events.at(timeout + 1), QStringLiteral("error: ERROR: VIDEO: MJPEG timeout"));
    QCOMPARE(client.recorder.states(), (QStringList {"connected", "timeout", "connected"}));
    QVERIFY(client.decoder->Connected());
    QVERIFY(stop(client));
}

void TestMjpegDecoder::newLinkWhileStreaming()
{
    CameraServer first;
    CameraServer second;
    QVERIFY(first.listen());
    QVERIFY(second.listen());
    first.setScript({Step {0, CameraServer::responseHeader()}});
    // The first camera keeps repeating one 2000-byte part, so the client is still streaming when
    // the new link comes.
    first.setRepeatingPart(CameraServer::part(CameraServer::jpeg(2000)), 20);
    second.setScript({Step {0, CameraServer::responseHeader() + CameraServer::part("\xff\xd8 b")}});

    Client client;
    client.decoder->Connect(first.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.frames.size() >= 3, Long);
    // Connect returns at once with isConnecting set. The second camera must see its request only
    // after the old worker has ended.
    client.decoder->Connect(second.url(), QString());
    QVERIFY(client.decoder->isConnecting());
    // The new worker starts the moment the old one has ended: the new link
    // never waits with no worker at all.
    bool waitedWithoutWorker = false;
    QElapsedTimer waiting;
    waiting.start();
    // Samples every 2 ms; a single sample with isConnecting true and no worker fails the test.
    while (second.requests().isEmpty() && waiting.elapsed() < Long) {
        waitedWithoutWorker |= client.decoder->isConnecting() && !client.decoder->hasWorker();
        QTest::qWait(2);
    }
    QVERIFY(!waitedWithoutWorker);
    QTRY_VERIFY_WITH_TIMEOUT(!second.requests().isEmpty(), Long);
    // The last frame must be the second camera's only part, so the switch is complete.
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.frames.last() == "\xff\xd8 b", Long);

    const QStringList &events = client.recorder.events;
    // The old link reports a frame event, then "Disconnected from", then the disconnected state,
    // and only after that does the new worker report its parsed URL.
    const qsizetype disconnected = client.recorder.indexOf("state: disconnected");
    const qsizetype started = client.recorder.indexOf(
        QStringLiteral("message: INFO: VIDEO: Parse URL: Protocol: http Host: 127.0.0.1 Port: %1 "
                       "Path: /video.mjpg Parameters: ")
            .arg(second.port()));
    QVERIFY2(disconnected > 0 && started > disconnected, qPrintable(events.join(" | ")));
    QCOMPARE(events.at(disconnected - 1),
             QStringLiteral("message: INFO: VIDEO: Disconnected from 127.0.0.1"));
    QCOMPARE(events.at(disconnected - 2), QStringLiteral("frame: 0"));
    // The first camera must see its connection closed, not left open.
    QTRY_COMPARE_WITH_TIMEOUT(first.openConnections(), 0, Long);
    QVERIFY(stop(client));
}

void TestMjpegDecoder::pendingStart_data()
{
    QTest::addColumn<bool>("cancel");
    // The rows differ only in whether Disconnect follows the two quick Connect calls.
    QTest::newRow("a further link replaces the waiting one") << false;
    QTest::newRow("a stop cancels the waiting start") << true;
}

void TestMjpegDecoder::pendingStart()
{
    QFETCH(bool, cancel);

    CameraServer first;
    CameraServer second;
    CameraServer third;
    for (CameraServer *camera : {&first, &second, &third}) {
        QVERIFY(camera->listen());
        camera->setScript({Step {0, CameraServer::responseHeader()}});
        camera->setRepeatingPart(CameraServer::part(CameraServer::jpeg(1000)), 20);
    }
    Client client;
    client.decoder->Connect(first.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.frames.size() >= 2, Long);
    // Both calls come back to back while the first worker still runs, so the second link is still
    // waiting to start when the third replaces it.
    client.decoder->Connect(second.url(), QString());
    client.decoder->Connect(third.url(), QString());
    if (cancel)
        client.decoder->Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.has("state: disconnected"), Long);
    // After the cancel no worker may run again and the third camera is never contacted; without it
    // the third camera gets the request.
    if (cancel) {
        QTRY_VERIFY_WITH_TIMEOUT(!client.decoder->hasWorker(), Long);
        QTest::qWait(1500); // time for a wrongly started worker to show
        QVERIFY(!client.decoder->hasWorker());
        QCOMPARE(third.connectionCount(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!third.requests().isEmpty(), Long);
    }
    // In both rows the second link, replaced before it started, never reaches its camera.
    QCOMPARE(second.connectionCount(), 0);
    QVERIFY(stop(client));
}

void TestMjpegDecoder::disconnectRightAfterConnect()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingPart(CameraServer::part(CameraServer::jpeg(500)), 20);
    Client client;
    client.decoder->Connect(camera.url(), QString());
    // Disconnect follows Connect with no event processing between. There must be no frame, no
    // connected state and no start left pending.
    client.decoder->Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!client.decoder->hasWorker(), Long);
    QVERIFY(client.recorder.frames.isEmpty());
    QVERIFY(!client.recorder.has("state: connected"));
    QVERIFY(!client.decoder->isConnecting());
}

void TestMjpegDecoder::disconnectWhileWaitingForAnswer()
{
    // A camera that accepts and never answers; the stop must not wait for
    // the read time-out.
    CameraServer camera;
    QVERIFY(camera.listen());
    Client client;
    client.decoder->Connect(camera.url(), QString());
    // Waiting for the recorded request puts the worker in its wait for the answer when Disconnect
    // is called.
    QTRY_VERIFY_WITH_TIMEOUT(!camera.requests().isEmpty(), Long);
    QElapsedTimer stopping;
    stopping.start();
    client.decoder->Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!client.decoder->hasWorker(), Long);
    // The unanswered read would end as invalidurl, as the badInput row shows; here the stop
    // reports disconnected instead.
    QVERIFY2(stopping.elapsed() < 4000, "the stop waited for the read time-out");
    QVERIFY(client.recorder.has("state: disconnected"));
    QVERIFY(!client.recorder.has("state: invalidurl"));
}

void TestMjpegDecoder::disconnectWhileConnecting()
{
    StalledListener stalled;
    Client client;
    client.decoder->Connect(QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(stalled.port()),
                            QString());
    QTest::qWait(500); // the worker is inside its connect attempt now
    QElapsedTimer stopping;
    stopping.start();
    // The stop is timed against 8000 ms. Unlike a stop after a connection, this one records no
    // disconnected state.
    client.decoder->Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!client.decoder->hasWorker(), Long);
    QVERIFY2(stopping.elapsed() < 8000, "the stop waited for the connect time-out");
    QVERIFY(!client.recorder.has("state: disconnected"));
}

void TestMjpegDecoder::destructionWhileStreaming()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    // 30000-byte parts keep coming, so the worker is busy with frames when the decoder goes.
    camera.setRepeatingPart(CameraServer::part(CameraServer::jpeg(30000)), 1);
    auto decoder = std::make_unique<TMJPEGDecoder>();
    int frames = 0;
    int afterDestruction = 0;
    bool destroyed = false;
    // Counts any signal that arrives after reset. The connections use context as receiver, which
    // is still alive then, so a late queued signal would still run these lambdas.
    auto count = [&] {
        if (destroyed)
            ++afterDestruction;
    };
    QObject context;
    connect(decoder.get(), &TMJPEGDecoder::OnFrame, &context, [&](const QByteArray &) {
        ++frames;
        count();
    });
    connect(decoder.get(), &TMJPEGDecoder::OnMessage, &context, count);
    connect(decoder.get(), &TMJPEGDecoder::OnDisconnected, &context, count);
    decoder->Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(frames >= 20, Long);
    // The worker is almost certainly waiting for this thread to take its
    // next frame right now.
    // Not taking events for a moment makes sure the worker waits in a
    // hand-over while it is destroyed.
    QThread::msleep(300);
    destroyed = true;
    // Destroying the decoder must end its worker, and no signal may arrive afterwards; the 300 ms
    // of event processing gives late signals their chance to show.
    decoder.reset();
    QTest::qWait(300);
    QCOMPARE(afterDestruction, 0);
    // The camera must also see its connection closed.
    QTRY_COMPARE_WITH_TIMEOUT(camera.openConnections(), 0, Long);
}

void TestMjpegDecoder::badInput_data()
{
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<QString>("expected");

    // Three hundred 52-byte filler lines, one step each, never end the header; the client must
    // give up with invalidurl.
    QList<Step> endlessHeader {Step {0, "HTTP/1.1 200 OK\r\n"}};
    for (int i = 0; i < 300; ++i)
        endlessHeader << Step {1, "X-Filler: " + QByteArray(40, 'x') + "\r\n"};
    QTest::newRow("endless header lines") << endlessHeader << "state: invalidurl";
    // A length of 2000000000 is reported as a bad frame, and no frame is delivered.
    QTest::newRow("giant content length")
        << QList<Step> {Step {0,
                              CameraServer::responseHeader() + "Content-Length: 2000000000\r\n\r\n"
                                  + CameraServer::jpeg(1000)}}
        << "error: ERROR: VIDEO: MJPEG-Decoder bad frame exception";
    // 40000 bytes with no line end after the header, and below a 20000-byte header line, are both
    // refused as header exceptions.
    QTest::newRow("line over the limit")
        << QList<Step> {Step {0, CameraServer::responseHeader() + QByteArray(40000, 'A')}}
        << "error: ERROR: VIDEO: MJPEG-Decoder header exception";
    QTest::newRow("header line over the limit")
        << QList<Step> {Step {0,
                              "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(20000, 'B') + "\r\n\r\n"}}
        << "error: ERROR: VIDEO: MJPEG-Decoder header exception";
    // With an empty script the camera accepts and sends nothing, which ends as invalidurl.
    QTest::newRow("accepts and never answers") << QList<Step> {} << "state: invalidurl";
    // The last step, with its third field true, ends the connection 200 ms later, 4900 bytes short
    // of the announced 5000.
    QTest::newRow("body cut short")
        << QList<Step> {Step {0,
                              CameraServer::responseHeader() + "Content-Length: 5000\r\n\r\n"
                                  + CameraServer::jpeg(100)},
                        Step {200, {}, true}}
        << "error: ERROR: VIDEO: MJPEG-Decoder bad frame exception";
}

void TestMjpegDecoder::badInput()
{
    QFETCH(QList<Step>, script);
    QFETCH(QString, expected);

    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript(script);
    Client client;
    client.decoder->Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.has(expected), Long); // a read time-out may come first
    // No row may deliver a frame.
    QVERIFY(client.recorder.frames.isEmpty());
    QVERIFY(stop(client));
}

void TestMjpegDecoder::reconnectsAfterPeerClosed()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader() + CameraServer::part("\xff\xd8 x")},
                      Step {100, {}, true}});
    Client client;
    client.decoder->Connect(camera.url(), QString());
    // After the camera closes, the client connects again by itself. The close is reported as a
    // header exception, and the second connection delivers the frame again.
    QTRY_VERIFY_WITH_TIMEOUT(camera.requests().size() >= 2, Long);
    QVERIFY(client.recorder.has("error: ERROR: VIDEO: MJPEG-Decoder header exception"));
    QTRY_VERIFY_WITH_TIMEOUT(client.recorder.frames.size() >= 2, Long);
    QVERIFY(stop(client));
}

void TestMjpegDecoder::headerLineOverTheLimitIsRetriedAfterAPause()
{
    // A megabyte in one header line: reported each time, and asked for again
    // no sooner than a failed connection would be.
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript(
        {Step {0, "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(1024 * 1024, 'B') + "\r\n\r\n"}});
    Client client;
    QElapsedTimer sinceError;
    // The timer starts at the first error only; errors from later attempts do not restart it.
    connect(client.decoder.get(), &TMJPEGDecoder::OnError, this, [&] {
        if (!sinceError.isValid())
            sinceError.start();
    });
    client.decoder->Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(sinceError.isValid(), Long);
    QVERIFY(client.recorder.has("error: ERROR: VIDEO: MJPEG-Decoder header exception"));
    // At the first error the camera has seen exactly one connection, so no retry has happened yet.
    QCOMPARE(camera.connectionCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(camera.connectionCount() >= 2, Long);
    // The retry must come no sooner than RetryPause, less 100 ms of slack for timing.
    QVERIFY2(sinceError.elapsed() >= TMJPEGDecoderThread::RetryPause - 100,
             qPrintable(QString::number(sinceError.elapsed())));
    // No state at all is reported for this failure.
    QVERIFY(client.recorder.states().isEmpty());
    QVERIFY(stop(client));
}

QTEST_MAIN(TestMjpegDecoder)
// Frames are decoded on several threads at once, a big one beside a small
// one, so they are often ready out of order; they must still come in the
// stream's order, each with its own picture and verdict.
void TestMjpegDecoder::decodedFramesKeepTheStreamsOrder()
{
    // Large and small widths alternate, so decodes finish out of order; heights are three
    // quarters, for example 1280 x 960. Width 0 marks a part that looks like a JPEG picture and is
    // none.
    const QList<int> widths {1280, 64, 640, 96, 1120, 0, 128};
    QList<QByteArray> parts;
    for (int width : widths) {
        // A width of 0 stands for a frame that looks like a JPEG picture
        // and is none.
        parts << CameraServer::part(width ? TestPictures::jpegPicture(width, width * 3 / 4)
                                          : CameraServer::jpeg(3000));
    }
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    // The seven parts are sent over and over in this order.
    camera.setRepeatingParts(parts, 0);
    TMJPEGDecoder decoder;
    QList<int> seen;
    bool pictureMatches = true;
    QObject context;
    connect(&decoder, &TMJPEGDecoder::OnFrame, &context,
            [&](const QByteArray &frame, const CheckedFrame &checked) {
                // Empty frames are left out of the order check.
                if (frame.isEmpty())
                    return;
                // One number records the verdict: the picture's width for a picture, 0 for a
                // defective frame, -1 for anything else.
                const int width = checked.verdict == FrameVerdict::Picture ? checked.picture.width()
                    : checked.verdict == FrameVerdict::Defective           ? 0
                                                                           : -1;
                seen << width;
                // The frame is wrapped again as a part to find which of the seven it was, and its
                // recorded width must be that part's.
                const qsizetype index = parts.indexOf(CameraServer::part(frame));
                pictureMatches = pictureMatches && index >= 0 && widths.at(index) == width;
            });
    decoder.Connect(camera.url(), QString());
    // Five full cycles' worth of frames.
    QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 5 * widths.size(), Long);
    decoder.Disconnect();
    QVERIFY(pictureMatches);
    // The stream begins with the first part; every frame follows its
    // predecessor in the server's cycle.
    QCOMPARE(seen.first(), widths.first());
    // widths has no repeats, so indexOf finds each seen width's place in the cycle. For example,
    // after 96 (index 3) must come 1120, and after 0 (index 5) must come 128.
    for (qsizetype i = 1; i < seen.size(); ++i) {
        const qsizetype before = widths.indexOf(seen.at(i - 1));
        QCOMPARE(seen.at(i), widths.at((before + 1) % widths.size()));
    }
}

// A frame is decoded no smaller than the picture it is shown in, and as
// much smaller than the frame as that allows; a new picture size applies
// from the next frames on, while the stream runs.
void TestMjpegDecoder::picturesFollowThePictureSize()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingPart(CameraServer::part(TestPictures::jpegPicture(1280, 960)), 10);
    TMJPEGDecoder decoder;
    QSize last;
    QObject context;
    connect(&decoder, &TMJPEGDecoder::OnFrame, &context,
            [&](const QByteArray &, const CheckedFrame &checked) {
                if (checked.verdict == FrameVerdict::Picture)
                    last = checked.picture.size();
            });
    decoder.setPictureSize(QSize(300, 200));
    decoder.Connect(camera.url(), QString());
    // For a 1280 x 960 frame and a 300 x 200 place, a quarter, 320 x 240, is the smallest
    // reduction that still covers it.
    QTRY_COMPARE_WITH_TIMEOUT(last, QSize(320, 240), Long);
    // The library reduces in eighths.
    decoder.setPictureSize(QSize(700, 500));
    // 700 x 500 needs five eighths, 800 x 600, because half (640 x 480) is too narrow.
    QTRY_COMPARE_WITH_TIMEOUT(last, QSize(800, 600), Long);
    decoder.setPictureSize(QSize(640, 480));
    // Half meets 640 x 480 exactly.
    QTRY_COMPARE_WITH_TIMEOUT(last, QSize(640, 480), Long);
    decoder.setPictureSize(QSize());
    // An empty size brings frames back to full size.
    QTRY_COMPARE_WITH_TIMEOUT(last, QSize(1280, 960), Long);
    decoder.Disconnect();
}

#include "tst_mjpegdecoder.moc"
