// The main window's pictures by screen density and its resize rule: the
// size sets, the start-up glyphs and widths, the idle picture, the rule's
// table of widths and heights, the refusal during a first run and the
// stored geometry passing the rule.
#include "app/mainform.h"
#include "support/appfixture.h"
#include "support/mainwindowparts.h"
#include "widgets/cameraview.h"
#include "widgets/pictures.h"
#include "widgets/tagbutton.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The main window at a given density, shown and held still: no engine, no
// first-run settings.
struct Window
{
    // The window under test; the destructor destroys it before the scale goes back to 1.
    std::unique_ptr<TForm_Main> main;

    // Globals and files are reset first, so every row starts from defaults, which means a first
    // run. With show false the window is never shown, for rows that only read the static suffixes
    // and the background.
    explicit Window(int screenScale, bool show = true)
    {
        TestSupport::resetGlobals();
        TestSupport::removeFiles();
        Global::ScreenScale = screenScale;
        main = std::make_unique<TForm_Main>();
        if (show) {
            main->show();
            // The start-up timers are stopped right after show, so neither the engine start nor
            // the first-run settings follow.
            hold();
        }
    }
    // Stops the timers again before the window is hidden and destroyed. It then puts ScreenScale
    // back to 1, so the next row or test does not inherit this row's scale.
    ~Window()
    {
        Global::RestartRequested = false;
        hold();
        main->hide();
        main.reset();
        Global::ScreenScale = 1;
    }
    void hold()
    {
        // The four timers of the start-up chain; with them stopped the window stays as it was
        // shown.
        for (QTimer *timer : {ui(*main).FirstRunTimer, ui(*main).InitLinphoneTimer,
                              ui(*main).RegisterLinphoneTimer, ui(*main).ProgramReadyTimer})
            timer->stop();
    }
};

// Renders the icon at the button's own icon size. It is converted to ARGB32, as picture() is, so
// QCOMPARE compares images of one format.
QImage iconPicture(const QAbstractButton *button)
{
    return button->icon()
        .pixmap(button->iconSize())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Converted to the same format as iconPicture() so the two compare pixel for pixel.
QImage picture(const QString &name)
{
    return Pictures::load(name).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    void sizeSetByScreenScale_data();
    void sizeSetByScreenScale();
    void startupGlyphsAndWidths_data();
    void startupGlyphsAndWidths();
    void resizeRule_data();
    void resizeRule();
    void firstRunRefusesEveryResize();
    void userResizeFollowsTheRule_data();
    void userResizeFollowsTheRule();
    void storedGeometryPassesTheRule_data();
    void storedGeometryPassesTheRule();
};

// The rows pin the sets as the code chooses them: scale 3 gets the 90x90 set, smaller than scale
// 2's 120x120. Its background, 960x720, is likewise smaller than scale 2's 1280x960.
void TestArtwork::sizeSetByScreenScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QSize>("background");
    // Below 96 dpi the buttons keep their design sizes, and so do their
    // pictures: larger ones would be cut off.
    QTest::addRow("below 96 dpi") << 0 << "_60x60"
                                  << "_30x30" << QSize(640, 480);
    QTest::addRow("96 to 191 dpi") << 1 << "_60x60"
                                   << "_30x30" << QSize(640, 480);
    QTest::addRow("192 to 287 dpi") << 2 << "_120x120"
                                    << "_60x60" << QSize(1280, 960);
    QTest::addRow("288 dpi") << 3 << "_90x90"
                             << "_45x45" << QSize(960, 720);
}

void TestArtwork::sizeSetByScreenScale()
{
    QFETCH(int, scale);
    QFETCH(QString, bottom);
    QFETCH(QString, camera);
    QFETCH(QSize, background);
    Window window(scale, false);
    QCOMPARE(TForm_Main::bottomRowSuffix(), bottom);
    QCOMPARE(TForm_Main::cameraSuffix(), camera);
    // A 4x3 picture goes in first, so the size compared afterwards can only come from
    // ShowBackground.
    ui(*window.main).CameraImage->setPicture(QImage(4, 3, QImage::Format_RGB32));
    window.main->ShowBackground();
    QCOMPARE(ui(*window.main).CameraImage->picture().size(), background);
    // The ready and selected pictures exist in that set.
    for (const QString &family : {QStringLiteral("sluchatko_zelena"),
                                  QStringLiteral("zamek_cerny1"), QStringLiteral("minimalizovat")})
        QVERIFY2(Pictures::exists(family + bottom), qPrintable(family + bottom));
    // The camera families are looked up with the camera suffix, not the bottom-row one.
    for (const QString &family : {QStringLiteral("kamera1"), QStringLiteral("kamera1_on")})
        QVERIFY2(Pictures::exists(family + camera), qPrintable(family + camera));
}

// The call button is 106 times the scale (212 at 2, 318 at 3), with scale 0 treated as 1. The
// first door button is 108 at scale 1 but 212 at 2, so it does not follow the same multiple.
void TestArtwork::startupGlyphsAndWidths_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("camera");
    QTest::addColumn<int>("callWidth");
    QTest::addColumn<int>("firstDoorWidth");
    QTest::addColumn<int>("cameraWidth");
    // At 96 dpi the design-time pictures and widths stay.
    QTest::addRow("scale 1") << 1 << "_60x60"
                             << "_30x30" << 106 << 108 << 56;
    QTest::addRow("scale 0") << 0 << "_60x60"
                             << "_30x30" << 106 << 108 << 56;
    QTest::addRow("scale 2") << 2 << "_120x120"
                             << "_60x60" << 212 << 212 << 112;
    QTest::addRow("scale 3") << 3 << "_90x90"
                             << "_45x45" << 318 << 318 << 168;
}

// The window is shown here, so the widths are the laid-out ones and not the design values.
void TestArtwork::startupGlyphsAndWidths()
{
    QFETCH(int, scale);
    QFETCH(QString, bottom);
    QFETCH(QString, camera);
    QFETCH(int, callWidth);
    QFETCH(int, firstDoorWidth);
    QFETCH(int, cameraWidth);
    Window window(scale);
    TForm_Main &m = *window.main;
    QCOMPARE(iconPicture(ui(m).BtnCall), picture(QStringLiteral("sluchatko_seda") + bottom));
    QCOMPARE(iconPicture(ui(m).BtnMinimize),
             picture(QStringLiteral("minimalizovat_seda") + bottom));
    QCOMPARE(ui(m).BtnCall->width(), callWidth);
    QCOMPARE(ui(m).BtnDoor[0]->width(), firstDoorWidth);
    // Every relay is checked, and each door and camera button has its own picture numbered from 1.
    for (int n = 0; n < RelayCount; ++n) {
        QCOMPARE(iconPicture(ui(m).BtnDoor[n]),
                 picture(QStringLiteral("zamek_sedy%1").arg(n + 1) + bottom));
        QCOMPARE(iconPicture(ui(m).BtnCam[n]),
                 picture(QStringLiteral("kamera_seda_%1").arg(n + 1) + camera));
        QCOMPARE(ui(m).BtnCam[n]->width(), cameraWidth);
    }
    QVERIFY(ui(m).CameraImage->hasPicture());
}

void TestArtwork::resizeRule_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("newHeight");
    // The rule allows a visible window only when it is wider than 658 times the scale. The height
    // is then derived from the width: 659 gives 677, and 700 gives 719 whatever height was asked.
    // A refused size keeps its height, a first run refuses even 900, scale 0 allows any width, and
    // a hidden window is allowed with its height left alone.
    QTest::addRow("1: 659 wide") << true << false << 1 << 659 << 600 << true << 677;
    QTest::addRow("1: 700 wide") << true << false << 1 << 700 << 100 << true << 719;
    QTest::addRow("1: 658 wide") << true << false << 1 << 658 << 676 << false << 676;
    QTest::addRow("1: 500 wide") << true << false << 1 << 500 << 900 << false << 900;
    QTest::addRow("2: 1316 wide") << true << false << 2 << 1316 << 1352 << false << 1352;
    QTest::addRow("2: 1317 wide") << true << false << 2 << 1317 << 10 << true << 1353;
    QTest::addRow("2: 1400 wide") << true << false << 2 << 1400 << 10 << true << 1438;
    QTest::addRow("2: 700 wide") << true << false << 2 << 700 << 719 << false << 719;
    QTest::addRow("0: any width") << true << false << 0 << 100 << 50 << true << 103;
    QTest::addRow("first run") << true << true << 1 << 900 << 925 << false << 925;
    QTest::addRow("hidden, narrow") << false << false << 1 << 300 << 200 << true << 200;
    QTest::addRow("hidden, first run") << false << true << 2 << 300 << 200 << true << 200;
}

void TestArtwork::resizeRule()
{
    QFETCH(bool, visible);
    QFETCH(bool, firstRun);
    QFETCH(int, scale);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, allowed);
    QFETCH(int, newHeight);
    int w = width;
    int h = height;
    // The width is never changed; only an allowed row may rewrite the height.
    QCOMPARE(TForm_Main::resizeRule(visible, firstRun, scale, w, h), allowed);
    QCOMPARE(w, width);
    QCOMPARE(h, newHeight);
}

void TestArtwork::firstRunRefusesEveryResize()
{
    // After resetGlobals this is a first run, as the next line checks.
    Window window(1);
    TForm_Main &m = *window.main;
    QVERIFY(Global::Config.FirstRun);
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    const QSize before = m.size();
    int w = 900;
    int h = 925;
    QVERIFY(!m.FormCanResize(w, h));
    m.resize(900, 925);
    // Waits until the size has gone back to the one before, then waits 100 ms more to see that it
    // stays there.
    QTRY_COMPARE_WITH_TIMEOUT(m.size(), before, 5000);
    QTest::qWait(100);
    QCOMPARE(m.size(), before);
}

void TestArtwork::userResizeFollowsTheRule_data()
{
    QTest::addColumn<QSize>("proposed");
    QTest::addColumn<QSize>("result");
    // A zero width stands for the window's current width, and an empty result means the size
    // stays. 700x500 becomes 700x719 because the height follows the width.
    QTest::addRow("wider") << QSize(700, 500) << QSize(700, 719);
    QTest::addRow("wider, taller") << QSize(800, 1000) << QSize(800, 822);
    QTest::addRow("narrower") << QSize(600, 617) << QSize(0, 0); // stays
    QTest::addRow("height only") << QSize(0, 900) << QSize(0, 0);
}

void TestArtwork::userResizeFollowsTheRule()
{
    QFETCH(QSize, proposed);
    QFETCH(QSize, result);
    Window window(1);
    TForm_Main &m = *window.main;
    // FirstRun is cleared after construction, so the resize rule applies rather than the first-run
    // refusal.
    Global::Config.FirstRun = false;
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    const QSize before = m.size();
    if (proposed.width() == 0)
        proposed.setWidth(before.width());
    if (result.isEmpty())
        result = before;
    m.resize(proposed);
    QTRY_COMPARE_WITH_TIMEOUT(m.size(), result, 5000);
    QTest::qWait(100);
    QCOMPARE(m.size(), result);
}

void TestArtwork::storedGeometryPassesTheRule_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QSize>("result"); // empty: the size stays
    // An empty result means the size stays. The stored size goes through the same rule, so 658 at
    // scale 1 and 1316 at scale 2 are refused.
    QTest::addRow("1: wide") << 1 << QRect(40, 30, 700, 500) << QSize(700, 719);
    QTest::addRow("1: default 658") << 1 << QRect(40, 30, 658, 676) << QSize();
    QTest::addRow("1: narrow") << 1 << QRect(40, 30, 600, 900) << QSize();
    QTest::addRow("2: wide") << 2 << QRect(80, 60, 1400, 100) << QSize(1400, 1438);
    QTest::addRow("2: at the threshold") << 2 << QRect(80, 60, 1316, 1352) << QSize();
}

void TestArtwork::storedGeometryPassesTheRule()
{
    QFETCH(int, scale);
    QFETCH(QRect, stored);
    QFETCH(QSize, result);
    Window window(scale);
    TForm_Main &m = *window.main;
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    Global::Config.FirstRun = false;
    Global::Config.Form_Left = stored.x();
    Global::Config.Form_Top = stored.y();
    Global::Config.Form_Width = stored.width();
    Global::Config.Form_Height = stored.height();
    const QSize before = m.size();
    if (result.isEmpty())
        result = before;
    m.applyStoredGeometry();
    QTRY_COMPARE_WITH_TIMEOUT(m.size(), result, 5000);
    // The stored position is applied in every row, even when the stored size is refused.
    QTRY_COMPARE_WITH_TIMEOUT(m.pos(), stored.topLeft(), 5000);
    QTest::qWait(100);
    QCOMPARE(m.size(), result);
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
