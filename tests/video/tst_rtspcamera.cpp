// The stream client against a real RTSP server on loopback: GStreamer's
// RTSP server with a moving test picture (tests/support/rtspcamera.py),
// H.264, H.265 and MJPEG, open or behind Digest or Basic authentication.
#include "eventrecorder.h"
#include "model/global.h"
#include "support/cameraserver.h"
#include "support/rtspcamera.h"
#include "video/mjpegdecoder.h"
#include "video/rtspdecoderthread.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTest>

namespace {

constexpr int Long = 30000; // ms; generous for a loaded machine
const QSize Shown(160, 120); // the camera serves 320 x 240

struct Client
{
    Client()
    {
        decoder.setPictureSize(Shown);
        QObject::connect(
            &decoder, &TMJPEGDecoder::OnPicture, &decoder, [this](const QImage &picture) {
                recorder.events
                    << QStringLiteral("picture: %1x%2").arg(picture.width()).arg(picture.height());
                if (!picture.isNull())
                    pictures << picture;
            });
    }
    bool stop()
    {
        decoder.Disconnect();
        QElapsedTimer timer;
        timer.start();
        while (decoder.hasWorker() && timer.elapsed() < Long)
            QTest::qWait(20);
        return !decoder.hasWorker();
    }

    TMJPEGDecoder decoder;
    EventRecorder recorder {&decoder};
    QList<QImage> pictures;
};

// A picture of the moving ball, not a blank one.
bool showsSomething(const QImage &picture)
{
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    }
    return colours.size() > 4;
}

} // namespace

class TestRtspCamera : public QObject
{
    Q_OBJECT
private slots:
    void stream_data();
    void stream();
    void firstPictureWaitsForAKeyFrame();
    void timeOutWhenTheServerStopsSending();
    void stopWhileTheServerIsSilent();
    void silentServerIsLeftAfterTheConnectTimeOut();
};

void TestRtspCamera::stream_data()
{
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password"); // the client's; none when empty
    QTest::addColumn<QString>("state");

    const QString secret = QStringLiteral("Ví:d@o/1 %");
    const QStringList digest {"--user", "door", "--password", secret, "--auth", "digest"};
    QTest::newRow("H.264") << QStringList {"--codec", "h264"} << "/stream"
                           << ""
                           << "connected";
    QTest::newRow("H.265, Digest")
        << QStringList {"--codec", "h265"} + digest << "/stream" << secret << "connected";
    QTest::newRow("MJPEG, Digest")
        << QStringList {"--codec", "mjpeg"} + digest << "/stream" << secret << "connected";
    QTest::newRow("H.264, Basic") << QStringList {"--codec",    "h264", "--user", "door",
                                                  "--password", "pw",   "--auth", "basic"}
                                  << "/stream"
                                  << "pw"
                                  << "connected";
    QTest::newRow("H.264, Digest, wrong password")
        << QStringList {"--codec", "h264"} + digest << "/stream"
        << "Vi:d@o/1 %"
        << "unauthorized";
    QTest::newRow("H.264, Digest, no credentials")
        << QStringList {"--codec", "h264"} + digest << "/stream"
        << ""
        << "unauthorized";
    QTest::newRow("unknown path") << QStringList {"--codec", "h264"} << "/nothing"
                                  << ""
                                  << "invalidurl";
}

void TestRtspCamera::stream()
{
    QFETCH(QStringList, server);
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(QString, state);

    RtspCamera camera(server);
    QVERIFY(camera.waitForPort());
    const QString key
        = password.isEmpty() ? QString() : EncodeCredentials(QStringLiteral("door"), password);
    Client client;
    client.decoder.Connect(camera.url(path), key);
    QTRY_VERIFY2_WITH_TIMEOUT(client.recorder.states().contains(state),
                              qPrintable(client.recorder.events.join(" | ")), Long);
    if (state == QLatin1String("connected")) {
        // A live picture, at the size it is shown.
        QTRY_VERIFY_WITH_TIMEOUT(client.pictures.size() >= 10, Long);
        QCOMPARE(client.pictures.last().size(), Shown);
        QVERIFY(showsSomething(client.pictures.last()));
        QCOMPARE(client.recorder.states().first(), QStringLiteral("connected"));
    } else {
        QVERIFY(client.pictures.isEmpty());
        QVERIFY(!client.recorder.states().contains(QStringLiteral("connected")));
    }
    QVERIFY(client.stop());
    QCOMPARE(client.recorder.events.last(),
             state == QLatin1String("connected") ? QStringLiteral("state: disconnected")
                                                 : QStringLiteral("picture: 0x0"));
    // Credentials never reach the log, the link with them neither.
    for (const QString &event : std::as_const(client.recorder.events)) {
        QVERIFY2(!event.contains(QLatin1String("door")) && !event.contains(QLatin1String("@")),
                 qPrintable(event));
        if (!password.isEmpty())
            QVERIFY2(!event.contains(password), qPrintable(event));
    }
}

void TestRtspCamera::firstPictureWaitsForAKeyFrame()
{
    // A key frame every 4 s, as many cameras send them; the second viewer
    // joins the running stream between two and can show nothing until the
    // next one, longer than the frame time-out.
    RtspCamera camera({QStringLiteral("--codec"), QStringLiteral("h264"),
                       QStringLiteral("--key-interval"), QStringLiteral("60")});
    QVERIFY(camera.waitForPort());
    Client first;
    first.decoder.Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!first.pictures.isEmpty(), Long);
    QTest::qWait(500);
    Client second;
    second.decoder.Connect(camera.url(), QString());
    QTRY_VERIFY2_WITH_TIMEOUT(second.pictures.size() >= 5,
                              qPrintable(second.recorder.events.join(" | ")), Long);
    QVERIFY2(!second.recorder.has(QStringLiteral("state: timeout")),
             qPrintable(second.recorder.events.join(" | ")));
    QVERIFY(second.stop());
    QVERIFY(first.stop());
}

void TestRtspCamera::timeOutWhenTheServerStopsSending()
{
    RtspCamera camera({QStringLiteral("--codec"), QStringLiteral("h264")});
    QVERIFY(camera.waitForPort());
    Client client;
    client.decoder.Connect(camera.url(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(client.pictures.size() >= 5, Long);
    camera.stopSending();
    QTRY_VERIFY2_WITH_TIMEOUT(client.recorder.has(QStringLiteral("state: timeout")),
                              qPrintable(client.recorder.events.join(" | ")), Long);
    const qsizetype timeout = client.recorder.indexOf(QStringLiteral("state: timeout"));
    // The picture goes first, as with the MJPEG client; the error follows.
    QCOMPARE(client.recorder.events.at(timeout - 1), QStringLiteral("picture: 0x0"));
    QCOMPARE(client.recorder.events.at(timeout + 1),
             QStringLiteral("error: ERROR: VIDEO: RTSP timeout"));
    QVERIFY(client.stop());
}

void TestRtspCamera::stopWhileTheServerIsSilent()
{
    // A server that takes the connection and the first request and never
    // answers; the stop must not wait for any time-out.
    CameraServer silent;
    QVERIFY(silent.listen());
    Client client;
    client.decoder.Connect(QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(silent.port()),
                           EncodeCredentials(QStringLiteral("door"), QStringLiteral("pw")));
    QTRY_VERIFY_WITH_TIMEOUT(!silent.requests().isEmpty(), Long);
    QVERIFY(silent.requests().first().startsWith("OPTIONS rtsp://"));
    QElapsedTimer stopping;
    stopping.start();
    QVERIFY(client.stop());
    QVERIFY2(stopping.elapsed() < 4000, "the stop waited for the connect time-out");
    QVERIFY(client.recorder.states().isEmpty());
}

void TestRtspCamera::silentServerIsLeftAfterTheConnectTimeOut()
{
    // Without a stop the worker gives up on the silent server after the
    // connect time-out and tries again after its pause.
    CameraServer silent;
    QVERIFY(silent.listen());
    Client client;
    client.decoder.Connect(QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(silent.port()),
                           QString());
    QTRY_VERIFY_WITH_TIMEOUT(silent.connectionCount() >= 2,
                             Long + TRtspDecoderThread::ConnectTimeout);
    QVERIFY2(client.recorder.states().isEmpty(), qPrintable(client.recorder.events.join(" | ")));
    QVERIFY(client.stop());
}

QTEST_GUILESS_MAIN(TestRtspCamera)
#include "tst_rtspcamera.moc"
