// Hostile cameras against the main window: what a camera sends must reach
// the log file as harmless text, and a camera that cannot be read must be
// reported and left alone instead of being fetched again and again.
#include "app/mainform.h"
#include "support/appfixture.h"
#include "support/cameraserver.h"
#include "support/mainwindowparts.h"
#include "video/mjpegdecoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <memory>

using Step = CameraServer::Step;

namespace {

constexpr int Long = 20000; // ms

// The main window with one door whose intercom is the given camera; the
// engine is never started.
struct Window
{
    std::unique_ptr<TForm_Main> form;

    explicit Window(quint16 cameraPort)
    {
        TestSupport::resetGlobals();
        TestSupport::removeFiles();
        form = std::make_unique<TForm_Main>();
        TConfig &c = Global::Config;
        c.FirstRun = false;
        c.Doors = 1;
        c.Door[0] = TDoor {};
        c.Door[0].DoorName = QStringLiteral("Door 1");
        c.Door[0].DoorPhoneIP = QStringLiteral("127.0.0.1");
        c.Door[0].DoorPhonePort = cameraPort;
        const QSignalBlocker blocker(ui(*form).TabDoors);
        while (ui(*form).TabDoors->count() > 0)
            ui(*form).TabDoors->removeTab(0);
        ui(*form).TabDoors->addTab(c.Door[0].DoorName);
        ui(*form).TabDoors->setCurrentIndex(0);
        Global::FirstShow = false;
        Global::ProgramReady = true;
    }
    ~Window()
    {
        form->StopVideo();
        form.reset();
        Global::ProgramReady = false;
    }
    TForm_Main *operator->() const { return form.get(); }
    TForm_Main &operator*() const { return *form; }
};

// The log file's lines as they are on disk.
QList<QByteArray> rawLogLines()
{
    QFile file(TestSupport::logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool logHasMessageContaining(const QString &text)
{
    for (const QString &message : TestSupport::logMessages()) {
        if (message.contains(text))
            return true;
    }
    return false;
}

} // namespace

class TestCameraInput : public QObject
{
    Q_OBJECT
private slots:
    void headerCannotForgeLogLines();
    void giantHeaderLineIsLoggedAndNotFetchedInALoop();
};

void TestCameraInput::headerCannotForgeLogLines()
{
    // Not an MJPEG stream: the whole header goes to the log. One header line
    // carries a bare carriage return and a line of the log's own form, the
    // content type a terminal's escape sequence and a bell.
    const QByteArray forged = "01.01.2025 10:00:00\t\"STATUS: Tivok registered to: 127.0.0.1\"";
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0,
                            "HTTP/1.1 200 OK\r\nContent-Type: text/html\x1b[2J\x1b]0;owned\x07\r\n"
                            "X-Note: a\r"
                                + forged + "\r\n" + forged + "\r\n\r\n"}});
    Window w(camera.port());
    w->StartVideo(0);
    // The window stops the video on the verdict "not a camera link".
    QVERIFY(w->hasCameraWorker());
    QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);

    // Every line of the file is one whole entry: date and time, a tab, the
    // message in quotes; no control character but that tab.
    const QRegularExpression entry(QStringLiteral("^[^\\t\"]+\\t\"[^\\t]*(\\t[^\\t]*)*\"$"));
    for (const QByteArray &line : rawLogLines()) {
        QVERIFY2(entry.match(QString::fromUtf8(line)).hasMatch(), line.constData());
        for (const char c : line)
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\t', line.constData());
    }
    for (const QString &message : TestSupport::logMessages())
        QVERIFY2(!message.startsWith(QLatin1String("STATUS:")), qPrintable(message));

    // The header is still there to read, escaped.
    QVERIFY(logHasMessageContaining(QStringLiteral("text/html\\x1b[2J\\x1b]0;owned\\x07")));
    QVERIFY(logHasMessageContaining(QStringLiteral("HTTP/1.1 200 OK\\r\\nContent-Type: ")));
    QVERIFY(logHasMessageContaining(QStringLiteral("X-Note: a\\r01.01.2025 10:00:00\t\"STATUS:")));
}

void TestCameraInput::giantHeaderLineIsLoggedAndNotFetchedInALoop()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript(
        {Step {0, "HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(1024 * 1024, 'B') + "\r\n\r\n"}});
    Window w(camera.port());
    w->StartVideo(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        logHasMessageContaining(QStringLiteral("ERROR: VIDEO: MJPEG-Decoder header exception")),
        Long);
    // The video stops, as on any failure of the stream, and the camera is
    // asked again only after a pause that grows: 1 s, then 2 s, ...
    QElapsedTimer sinceError;
    sinceError.start();
    QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);
    QCOMPARE(camera.connectionCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(camera.connectionCount(), 2, Long);
    QVERIFY2(sinceError.elapsed() >= 900, qPrintable(QString::number(sinceError.elapsed())));
    const auto errors = [] {
        const QStringList log = TestSupport::logMessages();
        return std::count_if(log.cbegin(), log.cend(), [](const QString &message) {
            return message.contains(QLatin1String("ERROR: VIDEO: MJPEG-Decoder header exception"));
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(errors() >= 2, Long);
    sinceError.restart();
    QTRY_COMPARE_WITH_TIMEOUT(camera.connectionCount(), 3, Long);
    // Longer than the first pause (2 s, less the moment it took to see the
    // error here).
    QVERIFY2(sinceError.elapsed() >= 1500, qPrintable(QString::number(sinceError.elapsed())));
    // Stopped on purpose, it is not asked again at all.
    w->StopVideo();
    QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);
    QTest::qWait(5000);
    QCOMPARE(camera.connectionCount(), 3);
}

QTEST_MAIN(TestCameraInput)
#include "tst_camerainput.moc"
