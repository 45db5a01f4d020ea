// The stream client against a camera that wants HTTP Digest authentication:
// a Python server of the test's own, which checks each answer with its own
// hashing.
#include "eventrecorder.h"
#include "model/global.h"
#include "video/mjpegdecoder.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Shared by waitForPort and every QTRY wait below. A wait ends as soon as its condition holds, so
// the full bound only passes when a check fails.
constexpr int Long = 20000; // ms; generous for a loaded machine

// The Python camera, ended with the test.
class DigestCamera
{
public:
    // Runs the script with the interpreter and script paths fixed at build time. The JPEG path
    // comes first and the row's arguments follow, so each row picks its own user, password and
    // algorithm. Nothing is waited for here; waitForPort tells when the camera is ready.
    DigestCamera(const QStringList &arguments, const QString &jpegPath)
    {
        // Forwarding stderr keeps the script's errors visible, while stdout stays free for the
        // PORT line and the decision lines that read() collects.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral(TIVOK_PYTHON),
            QStringList {QStringLiteral(TIVOK_DIGEST_CAMERA), QStringLiteral("--jpeg"), jpegPath}
                + arguments);
    }
    // Closing stdin and waiting gives the script five seconds to end on its own. Only then is it
    // killed, and the second wait lets the kill finish before the QProcess is destroyed.
    ~DigestCamera()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Reads the camera's lines; false when it has not said its port in time.
    bool waitForPort()
    {
        QElapsedTimer timer;
        timer.start();
        // Polls in 100 ms slices, so a line that arrives is handled promptly. read() sets m_port
        // as soon as a PORT line is seen, and 0 counts as no port yet.
        while (m_port == 0 && timer.elapsed() < Long) {
            m_process.waitForReadyRead(100);
            read();
        }
        return m_port != 0;
    }
    // Drains whatever the script has printed since the last call, so the returned list holds every
    // decision line so far, in the order printed.
    QStringList lines()
    {
        read();
        return m_lines;
    }
    // Meaningful only after waitForPort has returned true; before that the port in the URL is 0.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(m_port); }

private:
    // Only whole lines are taken; a partial line stays in the process buffer until its newline
    // arrives. For "PORT 54321", mid(5) gives 54321. Every other line is kept for lines().
    void read()
    {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QLatin1String("PORT ")))
                m_port = line.mid(5).toInt();
            else
                m_lines << line;
        }
    }

    QProcess m_process;
    QStringList m_lines;
    int m_port = 0;
};

// Called once to write the file the camera serves, and again in camera() to compare the delivered
// frame byte for byte with the same encoding.
QByteArray testJpeg()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

class TestDigestCamera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void camera_data();
    void camera();

private:
    // Lives as long as the test object, so the file written into it stays in place for every row.
    QTemporaryDir m_dir;
    QString m_jpeg;
};

void TestDigestCamera::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Written once before all rows; each DigestCamera is started with this path.
    m_jpeg = m_dir.filePath(QStringLiteral("frame.jpg"));
    QFile file(m_jpeg);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(testJpeg());
}

void TestDigestCamera::camera_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("cameraSays");

    // The password has a non-ASCII letter, a blank and a double quote, so both sides must hash
    // these characters alike. The wrong-password row reuses this camera setup.
    const QStringList md5 {"--user", "door", "--password", "Sézam 1\"2", "--algorithm", "MD5"};
    QTest::newRow("MD5, qop auth") << md5 << "Sézam 1\"2"
                                   << "connected" << QStringList {"challenged", "accepted MD5"};
    QTest::newRow("SHA-256") << QStringList {"--user", "door",        "--password",
                                             "pass",   "--algorithm", "SHA-256"}
                             << "pass"
                             << "connected" << QStringList {"challenged", "accepted SHA-256"};
    QTest::newRow("SHA-256-sess") << QStringList {"--user", "door",        "--password",
                                                  "pass",   "--algorithm", "SHA-256-sess"}
                                  << "pass"
                                  << "connected"
                                  << QStringList {"challenged", "accepted SHA-256-sess"};
    // The nonce expires after three frames and the camera closes; the
    // client gets the stale answer and goes on with a fresh nonce.
    QTest::newRow("stale nonce") << md5 + QStringList {"--stale-after", "3"} << "Sézam 1\"2"
                                 << "connected"
                                 << QStringList {"challenged", "accepted MD5 nc=00000001", "stale",
                                                 "accepted MD5 nc=00000001"};
    // The camera gets one password and the client another, so the camera rejects the answer and
    // the client must reach the unauthorized state.
    QTest::newRow("wrong password") << md5 << "Sezam"
                                    << "unauthorized" << QStringList {"challenged", "rejected"};
}

void TestDigestCamera::camera()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(QString, state);
    QFETCH(QStringList, cameraSays);

    // A new camera for each row; its destructor ends the script when the row returns, also when a
    // QVERIFY leaves early.
    DigestCamera camera(arguments, m_jpeg);
    QVERIFY(camera.waitForPort());
    // "door" matches every row's --user argument. The resulting key is what Connect receives, and
    // the loop at the end checks that it never shows up in an event.
    const QString key = EncodeCredentials(QStringLiteral("door"), password);
    TMJPEGDecoder decoder;
    EventRecorder recorder(&decoder);
    decoder.Connect(camera.url(), key);

    // Each decision of the camera, in order (others may come between).
    const auto saidInOrder = [&] {
        // Each expected line is matched by prefix, searching on from just after the previous
        // match. For ["challenged", "rejected"] against ["challenged", "x", "rejected"], at
        // matches 0, moves to 1, skips to 2 and matches. A missing or out-of-order line runs at to
        // the end and gives false.
        const QStringList lines = camera.lines();
        qsizetype at = 0;
        for (const QString &expected : cameraSays) {
            while (at < lines.size() && !lines.at(at).startsWith(expected))
                ++at;
            if (at == lines.size())
                return false;
            ++at;
        }
        return true;
    };
    // The camera's own lines are the failure message, so a timeout shows what the camera did say.
    QTRY_VERIFY2_WITH_TIMEOUT(saidInOrder(), qPrintable(camera.lines().join(" | ")), Long);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.states().contains(state), Long);
    // Only the connected rows check the picture; the wrong-password row stops at the state check.
    if (state == QLatin1String("connected")) {
        // A live picture: frames keep coming, after the stale answer too.
        const qsizetype frames = recorder.frames.size();
        // Counting from the frames already seen demands three new ones, so in the stale row the
        // stream must go on after the nonce change.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.frames.size() >= frames + 3, Long);
        QCOMPARE(recorder.frames.last(), testJpeg());
        QVERIFY(!recorder.states().contains(QStringLiteral("unauthorized")));
    }

    // Once hasWorker is false the worker has ended, so no event can be added while the list is
    // searched below.
    decoder.Disconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!decoder.hasWorker(), Long);
    // Neither the credentials nor anything of the Digest exchange is told.
    for (const QString &event : std::as_const(recorder.events)) {
        // The words are names of Digest fields, so any event echoing a header or a challenge fails
        // here, with that event as the message.
        QVERIFY2(!event.contains(password) && !event.contains(key)
                     && !event.contains(QLatin1String("nonce"), Qt::CaseInsensitive)
                     && !event.contains(QLatin1String("response"), Qt::CaseInsensitive)
                     && !event.contains(QLatin1String("username")),
                 qPrintable(event));
    }
}

QTEST_GUILESS_MAIN(TestDigestCamera)
#include "tst_digestcamera.moc"
