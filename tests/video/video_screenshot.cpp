// Shows live camera pictures in the main window and saves what the window
// system shows of it, for the documentation. Run it on a real X server
// (Xvfb will do) to prove the whole path:
//
//   xvfb-run -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb
//       video_screenshot docs/screenshots/main-window-live-camera.png FRAMES
//
// FRAMES is a folder of JPEG pictures that a camera on loopback streams in
// a loop, for example made by
//   ffmpeg -f lavfi -i testsrc2=size=640x480:rate=10 -frames:v 30 FRAMES/%03d.jpg
// The window goes through the program's own ready path: the first
// registration, then two seconds later the start of the selected door's
// camera.
#include "app/mainform.h"
#include "support/appfixture.h"
#include "support/cameraserver.h"
#include "support/mainwindowparts.h"
#include "widgets/cameraview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTabBar>
#include <QTest>

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc != 3) {
        qWarning("usage: video_screenshot <file.png> <folder of JPEG frames>");
        return 2;
    }
    QList<QByteArray> parts;
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    for (const QString &name :
         folder.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            parts << CameraServer::part(file.readAll());
    }
    if (parts.isEmpty()) {
        qWarning("no JPEG frames in %s", argv[2]);
        return 2;
    }
    CameraServer camera;
    if (!camera.listen())
        return 1;
    camera.setScript({CameraServer::Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingParts(parts, 100);

    TestSupport::resetGlobals();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        Global::ScreenScale = qMax(1, int(screen->logicalDotsPerInch()) / 96);
    TForm_Main form;
    TConfig &c = Global::Config;
    c.FirstRun = false;
    c.ChMinimizeOnStart = false;
    c.Doors = 2;
    c.Door[0].DoorName = QStringLiteral("Hlavní vchod");
    c.Door[0].DoorPhoneIP = QStringLiteral("127.0.0.1");
    c.Door[0].DoorPhonePort = camera.port();
    c.Door[0].Rele[0].ReleTone = QStringLiteral("*1#");
    c.Door[0].Rele[1].ReleTone = QStringLiteral("*2#");
    c.Door[0].Rele[0].CameraRele = camera.url(QStringLiteral("/aux1"));
    c.Door[0].Rele[1].CameraRele = camera.url(QStringLiteral("/aux2"));
    c.Door[1].DoorName = QStringLiteral("Garáž");
    while (ui(form).TabDoors->count() > 0)
        ui(form).TabDoors->removeTab(0);
    ui(form).TabDoors->addTab(c.Door[0].DoorName);
    ui(form).TabDoors->addTab(c.Door[1].DoorName);
    ui(form).TabDoors->setCurrentIndex(0);
    Global::FirstShow = false; // no start-up chain: the engine is not started
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.ShowBackground();
    form.EngineRegistered();

    // Wait for the picture to be a camera frame, then a little longer.
    QElapsedTimer waited;
    waited.start();
    while (camera.partsSent() < 15 && waited.elapsed() < 30000)
        QTest::qWait(50);
    QTest::qWait(300);
    const QPixmap shot = form.screen()->grabWindow(form.winId());
    const bool saved = camera.partsSent() >= 15 && shot.save(QString::fromLocal8Bit(argv[1]));
    if (!saved)
        qWarning("no live picture arrived, or %s could not be written", argv[1]);
    form.StopVideo();
    return saved ? 0 : 1;
}
