// The door picker on a main window with a hundred doors, for the
// documentation (not a test): part of a door's name typed on the window,
// the picker finding it, then Enter selecting the door. Run it on a real X
// server (Xvfb will do):
//
//   xvfb-run -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb
//       doorpicker_screenshot docs/screenshots [LANGUAGE]
//
// (the two lines as one command) writes door_picker_96dpi.png and
// door_picker_chosen_96dpi.png, in the design language or in the one named
// (an ISO code such as "en", from the language folder beside the program). A camera on loopback
// streams painted pictures for every door.
#include "app/mainform.h"
#include "l10n/language.h"
#include "support/appfixture.h"
#include "support/cameraserver.h"
#include "support/mainwindowparts.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTest>

namespace {

QList<QByteArray> paintedFrames()
{
    QList<QByteArray> parts;
    for (int n = 0; n < 10; ++n) {
        QImage frame(640, 480, QImage::Format_RGB32);
        QPainter painter(&frame);
        QLinearGradient sky(0, 0, 0, 480);
        sky.setColorAt(0, QColor(90, 110, 140));
        sky.setColorAt(1, QColor(40, 45, 50));
        painter.fillRect(frame.rect(), sky);
        painter.fillRect(QRect(230, 120, 180, 320), QColor(120, 80, 50)); // a door
        painter.fillRect(QRect(380, 280, 14, 14), QColor(220, 200, 120));
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, 450, 620, 24), Qt::AlignRight,
                         QStringLiteral("127.0.0.1  %1").arg(n));
        painter.end();
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        frame.save(&jpeg, "JPEG", 80);
        parts << CameraServer::part(jpeg.data());
    }
    return parts;
}

QString doorName(int d)
{
    static const QStringList streets
        = {QStringLiteral("Hlavní"),   QStringLiteral("Nádražní"), QStringLiteral("Školní"),
           QStringLiteral("Zahradní"), QStringLiteral("Lipová"),   QStringLiteral("Březová"),
           QStringLiteral("Polní"),    QStringLiteral("Husova"),   QStringLiteral("Komenského"),
           QStringLiteral("Žižkova")};
    if (d == 86)
        return QStringLiteral("Zadní vchod Šafaříkova");
    return QStringLiteral("%1 %2").arg(streets[d % streets.size()]).arg(d + 1);
}

// Keys as a keyboard sends them: to the widget with the focus.
void type(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        const bool plain = c.unicode() < 128 && c.isLetterOrNumber();
        QTest::sendKeyEvent(QTest::Click, target ? target : window,
                            plain ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    }
}

bool waitForParts(const CameraServer &camera, int parts)
{
    QElapsedTimer waited;
    waited.start();
    while (camera.partsSent() < parts && waited.elapsed() < 30000)
        QTest::qWait(50);
    QTest::qWait(300);
    return camera.partsSent() >= parts;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        qWarning("usage: doorpicker_screenshot <folder> [language]");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    CameraServer camera;
    if (!camera.listen())
        return 1;
    camera.setScript({CameraServer::Step {0, CameraServer::responseHeader()}});
    camera.setRepeatingParts(paintedFrames(), 100);

    TestSupport::resetGlobals();
    const int dpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    Global::ScreenScale = qMax(1, dpi / 96);
    TForm_Main form;
    if (argc == 3) {
        const QString code = QString::fromLocal8Bit(argv[2]);
        if (Language::SetCurrentLanguage(code).code != code) {
            qWarning("no language file for %s", qPrintable(code));
            return 1;
        }
    }
    TConfig &c = Global::Config;
    c.FirstRun = false;
    c.ChMinimizeOnStart = false;
    c.Doors = MaxDoors;
    QTabBar *tabs = ui(form).TabDoors;
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (int d = 0; d < MaxDoors; ++d) {
        c.Door[d].DoorName = doorName(d);
        c.Door[d].DoorPhoneIP = QStringLiteral("127.0.0.%1").arg(d + 1);
        c.Door[d].DoorPhoneCallNumber = QString::number(1001 + d);
        c.Door[d].DoorPhoneVideoLink = camera.url();
        tabs->addTab(c.Door[d].DoorName);
    }
    tabs->setCurrentIndex(0);
    Global::FirstShow = false; // no start-up chain: the engine is not started
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.activateWindow();
    form.ShowBackground();
    form.EngineRegistered();
    if (!waitForParts(camera, 15)) {
        qWarning("no live picture arrived");
        return 1;
    }

    // Typed on the window: the first key opens the picker, the rest go on
    // into its filter.
    type(&form, QStringLiteral("šafa"));
    QTest::qWait(500);
    const auto *picker = form.findChild<QWidget *>(QStringLiteral("DoorPicker"));
    if (!picker || !picker->isVisible()) {
        qWarning("the door picker did not open");
        return 1;
    }
    const QString suffix = QStringLiteral("_%1dpi.png").arg(dpi);
    const QRect both = form.frameGeometry().united(picker->frameGeometry());
    bool saved = form.screen()
                     ->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                     .save(out.filePath(QStringLiteral("door_picker") + suffix));

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                    Qt::Key_Return);
    const int sent = camera.partsSent();
    if (tabs->currentIndex() != 86 || !waitForParts(camera, sent + 15)) {
        qWarning("door 87 was not selected, or its picture did not come");
        return 1;
    }
    saved = form.screen()
                ->grabWindow(form.winId())
                .save(out.filePath(QStringLiteral("door_picker_chosen") + suffix))
        && saved;
    form.StopVideo();
    return saved ? 0 : 1;
}
