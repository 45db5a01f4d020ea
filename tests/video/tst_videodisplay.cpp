// The main window's side of the video, with real widgets and scripted
// cameras on loopback: frames, camera buttons, door tabs, the button layout
// and the status texts of the stream's failures.
#include "app/mainform.h"
#include "diagnostics/eventlog.h"
#include "l10n/messages.h"
#include "support/appfixture.h"
#include "support/cameraserver.h"
#include "support/mainwindowparts.h"
#include "support/rtspcamera.h"
#include "testpictures.h"
#include "video/framecheck.h"
#include "video/jpegdecoder.h"
#include "video/mjpegdecoder.h"
#include "widgets/cameraview.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using Step = CameraServer::Step;

using namespace TestPictures;

namespace {

// A frame as the stream client hands it over: checked and decoded at the
// picture's size.
void frameArrives(TForm_Main &window, const QByteArray &frame)
{
    JpegDecoder decoder;
    window.CameraFrame(frame, checkFrame(frame, decoder, ui(window).CameraImage->size()));
}

constexpr int Long = 20000; // ms

bool showsGlyph(const TagButton *button, const QString &name)
{
    const QImage picture = Pictures::load(name);
    if (picture.isNull())
        return true; // pictures are not this test's business
    return button->icon().pixmap(picture.size()).toImage().convertToFormat(QImage::Format_RGB32)
        == picture.convertToFormat(QImage::Format_RGB32);
}

// The main window with its log captured; the engine is never started.
struct Window
{
    std::unique_ptr<TForm_Main> form;
    QStringList log;
    QImage background;

    explicit Window(int doors = 2)
    {
        TestSupport::resetGlobals();
        TestSupport::removeFiles();
        form = std::make_unique<TForm_Main>();
        QObject::connect(form->eventLog(), &EventLog::lineLogged, form.get(),
                         [this](const QString &line) { log << line; });
        TConfig &c = Global::Config;
        c.FirstRun = false;
        c.Doors = doors;
        for (int d = 0; d < doors; ++d) {
            c.Door[d] = TDoor {};
            c.Door[d].DoorName = QStringLiteral("Door %1").arg(d + 1);
            c.Door[d].DoorPhoneIP = QStringLiteral("127.0.0.1");
            c.Door[d].DoorPhonePort = 9; // a closed port unless a test sets one
        }
        // Fills the tabs; no first show, so no start-up chain and no engine.
        const QSignalBlocker blocker(ui(*form).TabDoors);
        while (ui(*form).TabDoors->count() > 0)
            ui(*form).TabDoors->removeTab(0);
        for (int d = 0; d < doors; ++d)
            ui(*form).TabDoors->addTab(c.Door[d].DoorName);
        ui(*form).TabDoors->setCurrentIndex(0);
        Global::FirstShow = false;
        form->resize(658, 676);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the main window was not exposed");
        form->ShowBackground();
        background = ui(*form).CameraImage->picture();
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
    bool logged(const QString &text) const
    {
        for (const QString &line : log) {
            if (line.endsWith(text))
                return true;
        }
        return false;
    }
    bool loggedContaining(const QString &text) const
    {
        for (const QString &line : log) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
    bool statusShown() const
    {
        return !ui(*form).ProgressBar1->isHidden() && !ui(*form).Label1->isHidden();
    }
    QString status() const { return ui(*form).Label1->text(); }
    bool showsBackground() const { return ui(*form).CameraImage->picture() == background; }
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestVideoDisplay : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void liveFramesAndMaskedCredentials();
    void intercomWithoutCamera();
    void cameraButtons();
    void cameraButtonsBeforeReady();
    void tabRefusals_data();
    void tabRefusals();
    void tabBeforeReady();
    void layout_data();
    void layout();
    void failureStatus_data();
    void failureStatus();
    void noVideoFallsThroughToFirstAuxiliaryCamera();
    void noVideoWithoutAuxiliaryCamera();
    void streamErrorIsRecovered();
    void droppingCameraKeepsALivePicture();
    void unknownCaller();
    void ringFromTheDoorOnScreen_data();
    void ringFromTheDoorOnScreen();
    void rtspCameraOnScreen();
};

void TestVideoDisplay::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("shown");

    const QByteArray picture = jpegPicture(320, 240, Qt::darkGreen);
    QTest::newRow("99 bytes") << picture.left(99) << QString() << false;
    QTest::newRow("empty") << QByteArray() << QString() << false;
    QTest::newRow("not a JPEG") << QByteArray(
        100, 'x') << "WARNING: VIDEO: Corrupted image from camera (initial characters)"
                                << false;
    QTest::newRow("defective JPEG")
        << fixture("defective.jpg") << "WARNING: VIDEO: Defective image from camera." << false;
    QTest::newRow("good JPEG") << picture << QString() << true;
    QTest::newRow("fixture") << fixture("camera-64x48.jpg") << QString() << true;
}

void TestVideoDisplay::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, logLine);
    QFETCH(bool, shown);

    Window w;
    const qsizetype before = w.log.size();
    frameArrives(*w, frame);
    if (logLine.isEmpty()) {
        QCOMPARE(w.log.size(), before);
    } else {
        QCOMPARE(w.log.size(), before + 1);
        QVERIFY(w.log.last().endsWith(logLine));
    }
    QCOMPARE(!w.showsBackground(), shown);
    if (shown) {
        // The previous picture stays when a later frame is bad.
        const QImage good = ui(*w).CameraImage->picture();
        frameArrives(*w, fixture("defective.jpg"));
        QCOMPARE(ui(*w).CameraImage->picture(), good);
        // ... and the next good frame shows again.
        frameArrives(*w, jpegPicture(64, 48, Qt::blue));
        QVERIFY(ui(*w).CameraImage->picture() != good);
        QVERIFY(!w.showsBackground());
    }
}

void TestVideoDisplay::liveFramesAndMaskedCredentials()
{
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingPart(CameraServer::part(jpegPicture(640, 480, Qt::darkBlue)), 40);
    Window w;
    Global::Config.Door[0].DoorPhonePort = camera.port();
    Global::Config.Door[0].DoorPhonePassword = QStringLiteral("dXNlcjpwYXNz");
    w->StartVideo(0);
    QVERIFY(!w.statusShown());
    QTRY_VERIFY_WITH_TIMEOUT(!w.showsBackground() && ui(*w).CameraImage->hasPicture(), Long);
    const QString link = QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(camera.port());
    QVERIFY(w.logged("INFO: VIDEO: Starting Video stream: " + link + " ######"));
    QVERIFY(!w.loggedContaining("dXNlcjpwYXNz"));
    QVERIFY(camera.requests().first().contains("Authorization: Basic dXNlcjpwYXNz\r\n"));
    // The picture is decoded no smaller than it is shown.
    const QSize picture = ui(*w).CameraImage->picture().size();
    QVERIFY(picture.width() >= qMin(640, ui(*w).CameraImage->width()));
    QVERIFY(picture.height() >= qMin(480, ui(*w).CameraImage->height()));
}

void TestVideoDisplay::intercomWithoutCamera()
{
    Window w;
    Global::Config.Door[0].DoorPhoneIP.clear();
    frameArrives(*w, jpegPicture(64, 48, Qt::red));
    QVERIFY(!w.showsBackground());
    w->StartVideo(0);
    QVERIFY(w.logged("INFO: VIDEO: Remote Camera, video over SIP"));
    QVERIFY(w.showsBackground());
    QVERIFY(!w->hasCameraWorker());
}

void TestVideoDisplay::cameraButtons()
{
    CameraServer one;
    CameraServer two;
    QVERIFY(one.listen());
    QVERIFY(two.listen());
    for (CameraServer *camera : {&one, &two}) {
        camera->setScript({Step {0, CameraServer::responseHeader()}});
        camera->setRepeatingPart(CameraServer::part(jpegPicture(64, 48, Qt::gray)), 50);
    }
    Window w;
    TRelay *relays = Global::Config.Door[0].Rele.data();
    relays[0].CameraRele = one.url(QStringLiteral("/cam1"));
    relays[1].CameraRele = QStringLiteral("http://viewer:pa:ss@127.0.0.1:%1/cam2").arg(two.port());
    relays[1].CameraPassword = QStringLiteral("dmlld2VyOnBhOnNz");
    w->LayoutDoorButtons(0);
    TagButton *cam1 = ui(*w).BtnCam[0];
    TagButton *cam2 = ui(*w).BtnCam[1];
    QVERIFY(cam1->isEnabled() && cam2->isEnabled());

    QTest::mouseClick(cam2, Qt::LeftButton);
    QCOMPARE(cam2->Tag, 1);
    QVERIFY(showsGlyph(cam2, "kamera2_on_30x30"));
    QVERIFY(
        w.logged(QStringLiteral("INFO: VIDEO: Starting Video stream from the auxiliary camera 2: "
                                "http://viewer:######@127.0.0.1:%1/cam2 ######")
                     .arg(two.port())));
    QVERIFY(!w.loggedContaining("pa:ss"));
    QVERIFY(!w.loggedContaining("dmlld2VyOnBhOnNz"));
    QTRY_VERIFY_WITH_TIMEOUT(!two.requests().isEmpty(), Long);
    QVERIFY(two.requests().first().startsWith("GET /cam2 HTTP/1.1\r\n"));

    // Locked out for two seconds.
    QVERIFY(ui(*w).TCam->isActive());
    QTest::mouseClick(cam1, Qt::LeftButton);
    QCOMPARE(cam1->Tag, 0);
    QCOMPARE(cam2->Tag, 1);

    QTRY_VERIFY_WITH_TIMEOUT(!ui(*w).TCam->isActive(), Long);
    QTest::mouseClick(cam1, Qt::LeftButton);
    QCOMPARE(cam1->Tag, 1);
    QCOMPARE(cam2->Tag, 0);
    QVERIFY(showsGlyph(cam1, "kamera1_on_30x30"));
    QVERIFY(showsGlyph(cam2, "kamera2_30x30"));
    QTRY_VERIFY_WITH_TIMEOUT(!one.requests().isEmpty(), Long);
    QTRY_COMPARE_WITH_TIMEOUT(two.openConnections(), 0, Long);

    // Switched off: back to the intercom's own camera.
    QTRY_VERIFY_WITH_TIMEOUT(!ui(*w).TCam->isActive(), Long);
    w.log.clear();
    QTest::mouseClick(cam1, Qt::LeftButton);
    QCOMPARE(cam1->Tag, 0);
    QVERIFY(showsGlyph(cam1, "kamera1_30x30"));
    QVERIFY(w.logged("INFO: VIDEO: Starting Video stream: http://127.0.0.1:9/video.mjpg "));
}

void TestVideoDisplay::cameraButtonsBeforeReady()
{
    Window w;
    Global::Config.Door[0].Rele[0].CameraRele = QStringLiteral("http://127.0.0.1:9/x");
    w->LayoutDoorButtons(0);
    Global::ProgramReady = false;
    w->BtnCamClick(1);
    QCOMPARE(ui(*w).BtnCam[0]->Tag, 0);
    QVERIFY(!ui(*w).TCam->isActive());
    QVERIFY(!w.loggedContaining("Starting Video stream"));
}

void TestVideoDisplay::tabRefusals_data()
{
    QTest::addColumn<int>("callState");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<bool>("doorOpening");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("idle") << 0 << false << false << true;
    QTest::newRow("ringing") << 1 << false << false << true;
    QTest::newRow("in a call") << 2 << false << false << false;
    QTest::newRow("first run") << 0 << true << false << false;
    QTest::newRow("door being opened") << 0 << false << true << false;
}

void TestVideoDisplay::tabRefusals()
{
    QFETCH(int, callState);
    QFETCH(bool, firstRun);
    QFETCH(bool, doorOpening);
    QFETCH(bool, allowed);

    Window w;
    w->LayoutDoorButtons(0);
    Global::CallState = callState;
    Global::Config.FirstRun = firstRun;
    if (doorOpening)
        ui(*w).TDoorTimers[2]->start();
    w.log.clear();
    ui(*w).TabDoors->setCurrentIndex(1);
    QCOMPARE(ui(*w).TabDoors->currentIndex(), allowed ? 1 : 0);
    QCOMPARE(ui(*w).Panel5->text(), allowed ? QStringLiteral("Door 2") : QStringLiteral("Door 1"));
    QCOMPARE(w.logged("INFO: VIDEO: Starting Video stream: http://127.0.0.1:9/video.mjpg "),
             allowed);
    ui(*w).TDoorTimers[2]->stop();
    Global::CallState = 0;
}

void TestVideoDisplay::tabBeforeReady()
{
    Window w;
    w->LayoutDoorButtons(0);
    Global::ProgramReady = false;
    ui(*w).TabDoors->setCurrentIndex(1);
    QCOMPARE(ui(*w).TabDoors->currentIndex(), 1);
    QCOMPARE(ui(*w).Panel5->text(), QStringLiteral("Door 1"));
    QVERIFY(!w.loggedContaining("Starting Video stream"));
}

void TestVideoDisplay::layout_data()
{
    QTest::addColumn<QStringList>("tones");
    QTest::addColumn<QStringList>("cameras");
    QTest::addColumn<int>("filler"); // door button that fills the row, 0 = minimise
    QTest::addColumn<int>("screenScale");

    const QStringList none {"", "", "", ""};
    QTest::newRow("no relay") << none << none << 1 << 1;
    QTest::newRow("one relay") << QStringList {"", "", "*3#", ""}
                               << QStringList {"http://127.0.0.1:9/a", "", "", ""} << 3 << 1;
    QTest::newRow("relay 4 alone") << QStringList {"", "", "", "*4#"} << none << 4 << 1;
    QTest::newRow("two relays") << QStringList {"*1#", "", "", "*4#"}
                                << QStringList {"", "http://127.0.0.1:9/b", "", "x"} << 0 << 1;
    QTest::newRow("four relays") << QStringList {"*1#", "*2#", "*3#", "*4#"}
                                 << QStringList {"a", "b", "c", "d"} << 0 << 1;
    // Below 96 dpi the scale is 0; the buttons keep their design widths.
    QTest::newRow("no relay, 72 dpi") << none << QStringList {"a", "", "", ""} << 1 << 0;
    QTest::newRow("one relay, 72 dpi")
        << QStringList {"*1#", "", "", ""} << QStringList {"", "", "c", "d"} << 1 << 0;
    QTest::newRow("two relays, 72 dpi")
        << QStringList {"*1#", "*2#", "", ""} << QStringList {"a", "b", "c", "d"} << 0 << 0;
}

void TestVideoDisplay::layout()
{
    QFETCH(QStringList, tones);
    QFETCH(QStringList, cameras);
    QFETCH(int, filler);
    QFETCH(int, screenScale);

    Window w;
    Global::ScreenScale = screenScale;
    const auto restoreScale = qScopeGuard([] { Global::ScreenScale = 1; });
    // Widths in pixels: the design widths, never less.
    const int scale = screenScale == 2 ? 2 : 1;
    for (int n = 0; n < RelayCount; ++n) {
        Global::Config.Door[1].Rele[n].ReleTone = tones.at(n);
        Global::Config.Door[1].Rele[n].CameraRele = cameras.at(n);
        ui(*w).BtnCam[n]->Tag = 1; // a configured camera's mark is cleared
    }
    w->LayoutDoorButtons(1);
    QTRY_VERIFY(ui(*w).BtnMinimize->width() > 0);
    QTest::qWait(50);

    for (int n = 0; n < RelayCount; ++n) {
        TagButton *door = ui(*w).BtnDoor[n];
        const bool offered = !tones.at(n).isEmpty();
        QCOMPARE(door->isEnabled(), offered);
        QCOMPARE(door->isVisible(), offered || (filler == 1 && n == 0));
        if (offered && filler != n + 1)
            QCOMPARE(door->width(), scale * 106);
        TagButton *camera = ui(*w).BtnCam[n];
        const bool configured = !cameras.at(n).isEmpty();
        QCOMPARE(camera->isEnabled(), configured);
        QCOMPARE(camera->isVisible(), configured);
        QCOMPARE(camera->Tag, configured ? 0 : 1);
        if (configured)
            QCOMPARE(camera->width(), scale * 56);
    }
    QWidget *row = ui(*w).Panel1;
    int taken = ui(*w).BtnCall->width();
    for (TagButton *door : ui(*w).BtnDoor)
        taken += door->isVisible() ? door->width() : 0;
    taken += ui(*w).BtnMinimize->width();
    QCOMPARE(taken, row->width()); // the filler takes all that is left
    if (filler == 0) {
        QVERIFY(ui(*w).BtnMinimize->width() > scale * 106);
    } else {
        QCOMPARE(ui(*w).BtnMinimize->width(), scale * 106);
        QVERIFY(ui(*w).BtnDoor[filler - 1]->width() > scale * 106);
    }
    QCOMPARE(ui(*w).Panel5->text(), QStringLiteral("Door 2"));
    // The focus goes to the first offered door button, else the call button.
    QWidget *focus = ui(*w).BtnCall;
    for (TagButton *door : ui(*w).BtnDoor) {
        if (door->isEnabled()) {
            focus = door;
            break;
        }
    }
    QTRY_COMPARE(QApplication::focusWidget(), focus);
}

void TestVideoDisplay::failureStatus_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("item");
    QTest::newRow("401") << CameraServer::responseHeader("text/html", "HTTP/1.1 401 Unauthorized")
                         << int(TMessages::CameraUnauthorized);
    QTest::newRow("401 with another reason")
        << CameraServer::responseHeader("text/html", "HTTP/1.1 401 Authorization Required")
        << int(TMessages::WrongCameraLink);
    QTest::newRow("html page") << CameraServer::responseHeader("text/html") + "<html></html>"
                               << int(TMessages::WrongCameraLink);
    QTest::newRow("503 without auxiliary camera")
        << CameraServer::responseHeader("text/plain", "HTTP/1.1 503 Service Unavailable")
        << int(TMessages::EntranceWithoutCamera);
}

void TestVideoDisplay::failureStatus()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, item);

    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0, answer}});
    Window w;
    w->LayoutDoorButtons(0);
    Global::Config.Door[0].DoorPhonePort = camera.port();
    frameArrives(*w, jpegPicture(64, 48, Qt::red));
    w->StartVideo(0);
    QTRY_VERIFY_WITH_TIMEOUT(w.statusShown(), Long);
    QCOMPARE(w.status(), TMessages::item(item));
    QVERIFY(w.showsBackground());
    // The stream is stopped, and not asked for again: the camera would
    // answer the same.
    QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);
    QTRY_COMPARE_WITH_TIMEOUT(camera.openConnections(), 0, Long);
    QTest::qWait(2500);
    QCOMPARE(camera.connectionCount(), 1);
    QCOMPARE(w.status(), TMessages::item(item));
}

void TestVideoDisplay::noVideoFallsThroughToFirstAuxiliaryCamera()
{
    CameraServer intercom;
    CameraServer auxiliary;
    QVERIFY(intercom.listen());
    QVERIFY(auxiliary.listen());
    intercom.setScript(
        {Step {0, CameraServer::responseHeader("text/plain", "HTTP/1.1 503 Service Unavailable")}});
    auxiliary.setScript({Step {0, CameraServer::responseHeader()}});
    auxiliary.setRepeatingPart(CameraServer::part(jpegPicture(320, 240, Qt::darkCyan)), 40);
    Window w;
    Global::Config.Door[0].DoorPhonePort = intercom.port();
    // Camera 1 is not configured: the first offered one is camera 3.
    Global::Config.Door[0].Rele[2].CameraRele = auxiliary.url();
    Global::Config.Door[0].Rele[3].CameraRele = QStringLiteral("http://127.0.0.1:9/x");
    w->LayoutDoorButtons(0);
    w->StartVideo(0);
    QTRY_COMPARE_WITH_TIMEOUT(ui(*w).BtnCam[2]->Tag, 1, Long);
    QVERIFY(w.logged("INFO: VIDEO: No Cammera present"));
    QCOMPARE(ui(*w).BtnCam[3]->Tag, 0);
    QVERIFY(!w.statusShown());
    QTRY_VERIFY_WITH_TIMEOUT(!auxiliary.requests().isEmpty(), Long);
    QTRY_VERIFY_WITH_TIMEOUT(!w.showsBackground() && ui(*w).CameraImage->hasPicture(), Long);
}

void TestVideoDisplay::noVideoWithoutAuxiliaryCamera()
{
    CameraServer intercom;
    QVERIFY(intercom.listen());
    intercom.setScript(
        {Step {0, CameraServer::responseHeader("text/plain", "HTTP/1.1 503 Service Unavailable")}});
    Window w;
    Global::Config.Door[0].DoorPhonePort = intercom.port();
    w->LayoutDoorButtons(0);
    w->StartVideo(0);
    QTRY_VERIFY_WITH_TIMEOUT(w.statusShown(), Long);
    QTest::qWait(300);
    QVERIFY(w.statusShown());
    QCOMPARE(w.status(), TMessages::item(TMessages::EntranceWithoutCamera));
    QVERIFY(!ui(*w).TCam->isActive());
}

void TestVideoDisplay::streamErrorIsRecovered()
{
    // One frame, then the camera goes silent after a part header: the frame
    // read fails, the video stops with a waiting text, and the camera is
    // asked for again by itself: its picture comes back without a click.
    CameraServer camera;
    QVERIFY(camera.listen());
    camera.setScript({Step {0,
                            CameraServer::responseHeader()
                                + CameraServer::part(jpegPicture(64, 48, Qt::yellow))},
                      Step {100, "Content-Length: 5000\r\n\r\n" + QByteArray(10, 'x')},
                      Step {200, {}, true}});
    Window w;
    Global::Config.Door[0].DoorPhonePort = camera.port();
    w->StartVideo(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        w.logged(
            "ERROR:  Video stopped. Video Error: ERROR: VIDEO: MJPEG-Decoder bad frame exception"),
        Long);
    QVERIFY(w.showsBackground());
    QVERIFY(w.statusShown());
    QVERIFY(w.status().contains(QLatin1String(" 1 s")));
    QCOMPARE(camera.connectionCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(camera.connectionCount() >= 2, Long);
    QTRY_VERIFY_WITH_TIMEOUT(!w.showsBackground(), Long);
    QVERIFY(!w.statusShown());
    QVERIFY(w.logged("INFO: VIDEO: connecting again"));
    // Stopped on purpose: no further attempt.
    w->StopVideo();
    QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);
    const int connections = camera.connectionCount();
    QTest::qWait(2500);
    QCOMPARE(camera.connectionCount(), connections);
}

void TestVideoDisplay::droppingCameraKeepsALivePicture()
{
    // A camera that ends every connection after a second of pictures (as
    // one does when it reboots or its network drops): for a minute the
    // picture keeps coming back, with no click.
    CameraServer camera;
    QVERIFY(camera.listen());
    QList<Step> script {Step {0, CameraServer::responseHeader()}};
    for (int n = 0; n < 20; ++n)
        script.append(Step {50, CameraServer::part(jpegPicture(64, 48, Qt::green))});
    script.append(Step {50, {}, true});
    camera.setScript(script);
    Window w;
    Global::Config.Door[0].DoorPhonePort = camera.port();
    w->StartVideo(0);
    QElapsedTimer minute;
    minute.start();
    int seen = 0;
    int pictures = 0;
    while (minute.elapsed() < 60000) {
        QTRY_VERIFY_WITH_TIMEOUT(camera.connectionCount() > seen, Long);
        seen = camera.connectionCount();
        QTRY_VERIFY_WITH_TIMEOUT(!w.showsBackground(), Long);
        ++pictures;
        QTRY_VERIFY_WITH_TIMEOUT(w.showsBackground(), Long);
    }
    QVERIFY2(pictures >= 10, qPrintable(QString::number(pictures)));
    // And it comes back once more after the minute.
    QTRY_VERIFY_WITH_TIMEOUT(!w.showsBackground(), Long);
}

void TestVideoDisplay::unknownCaller()
{
    Window w;
    w->LayoutDoorButtons(0);
    Global::UnknownCaller = QStringLiteral("\"Visitor\" <sip:555@127.0.0.1>");
    frameArrives(*w, jpegPicture(64, 48, Qt::red));
    QVERIFY(w->TabDoorsChange(-1));
    QVERIFY(w.statusShown());
    QCOMPARE(w.status(),
             TMessages::item(TMessages::UnknownPhoneNumber) + QLatin1Char(' ')
                 + Global::UnknownCaller);
    QVERIFY(w.showsBackground());
    QCOMPARE(ui(*w).Panel5->text(), QString());
    for (TagButton *camera : ui(*w).BtnCam)
        QVERIFY(!camera->isEnabled());
}

void TestVideoDisplay::ringFromTheDoorOnScreen_data()
{
    QTest::addColumn<int>("auxiliary"); // the camera button chosen, 0 none
    QTest::addColumn<bool>("stopped"); // the picture had stopped before the ring
    QTest::newRow("intercom camera on screen") << 0 << false;
    QTest::newRow("auxiliary camera on screen") << 2 << false;
    QTest::newRow("picture stopped: the ring starts it again") << 0 << true;
}

void TestVideoDisplay::ringFromTheDoorOnScreen()
{
    QFETCH(int, auxiliary);
    QFETCH(bool, stopped);
    CameraServer intercom;
    CameraServer second;
    for (CameraServer *camera : {&intercom, &second}) {
        QVERIFY(camera->listen());
        camera->setScript({Step {0, CameraServer::responseHeader()}});
        camera->setRepeatingPart(CameraServer::part(jpegPicture(64, 48, Qt::gray)), 40);
    }
    Window w;
    TDoor &door = Global::Config.Door[0];
    door.DoorPhonePort = intercom.port();
    door.Rele[1].CameraRele = second.url(QStringLiteral("/cam2"));
    Global::Config.Door[1].DoorPhoneIP = QStringLiteral("127.0.0.2");
    Global::Config.SIPserverIP.clear(); // peer-to-peer: doors known by address
    w->LayoutDoorButtons(0);
    w->StartVideo(0);
    QTRY_COMPARE_WITH_TIMEOUT(intercom.connectionCount(), 1, Long);
    CameraServer &shown = auxiliary ? second : intercom;
    if (auxiliary)
        w->BtnCamClick(auxiliary);
    QTRY_VERIFY_WITH_TIMEOUT(shown.partsSent() > 0 && ui(*w).CameraImage->hasPicture(), Long);
    if (stopped) {
        w->StopVideo();
        QTRY_VERIFY_WITH_TIMEOUT(!w->hasCameraWorker(), Long);
    }
    w.log.clear();

    // The door on screen rings.
    w->EngineIncomingCall({QStringLiteral("<sip:door@127.0.0.1>"), QStringLiteral("door"),
                           QStringLiteral("127.0.0.1")});
    QCOMPARE(w->selectedDoor(), 0);
    QCOMPARE(w.loggedContaining("Starting Video stream"), stopped);
    if (stopped) {
        QTRY_COMPARE_WITH_TIMEOUT(intercom.connectionCount(), 2, Long);
        return;
    }
    // The camera the user chose stays, on the same connection.
    QCOMPARE(ui(*w).BtnCam[1]->Tag, auxiliary ? 1 : 0);
    const int parts = shown.partsSent();
    QTRY_VERIFY_WITH_TIMEOUT(shown.partsSent() > parts + 5, Long);
    QCOMPARE(shown.connectionCount(), 1);
    QCOMPARE(shown.openConnections(), 1);
}

// An auxiliary camera with an RTSP link behind Digest authentication: its
// H.264 picture on screen at the size shown, the credentials masked in the
// log; a server that stops sending ends in the frame time-out.
void TestVideoDisplay::rtspCameraOnScreen()
{
    RtspCamera camera({QStringLiteral("--codec"), QStringLiteral("h264"), QStringLiteral("--user"),
                       QStringLiteral("viewer"), QStringLiteral("--password"),
                       QStringLiteral("pa:ss"), QStringLiteral("--width"), QStringLiteral("640"),
                       QStringLiteral("--height"), QStringLiteral("480")});
    QVERIFY(camera.waitForPort());
    Window w;
    TRelay &relay = Global::Config.Door[0].Rele[0];
    relay.CameraRele = camera.url();
    relay.CameraPassword = QStringLiteral("dmlld2VyOnBhOnNz"); // viewer:pa:ss
    w->LayoutDoorButtons(0);
    QTest::mouseClick(ui(*w).BtnCam[0], Qt::LeftButton);
    QVERIFY(w.logged(QStringLiteral("INFO: VIDEO: Starting Video stream from the auxiliary "
                                    "camera 1: ")
                     + camera.url() + QStringLiteral(" ######")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.showsBackground() && ui(*w).CameraImage->hasPicture(), Long);
    QVERIFY(w.logged(QStringLiteral("INFO: VIDEO: Connected to 127.0.0.1")));
    const QSize shown = ui(*w).CameraImage->size();
    QCOMPARE(ui(*w).CameraImage->picture().size(), shown.boundedTo(QSize(640, 480)));
    QVERIFY(!w.loggedContaining("pa:ss"));
    QVERIFY(!w.loggedContaining("dmlld2VyOnBhOnNz"));
    QVERIFY(!w.statusShown());

    camera.stopSending();
    QTRY_VERIFY_WITH_TIMEOUT(w.logged(QStringLiteral("INFO: VIDEO: Frame Timeout")), Long);
    QTRY_VERIFY_WITH_TIMEOUT(w.showsBackground(), Long);
}

QTEST_MAIN(TestVideoDisplay)
#include "tst_videodisplay.moc"
