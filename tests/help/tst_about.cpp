// The About window: the picture by screen density, the version label and
// the texts.
#include "model/global.h"
#include "widgets/pictures.h"
#include "help/aboutform.h"
#include "help/bandpicture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    // Resets Global::ScreenScale to 1 after every test, so a scale set by one data row of
    // pictureByScreenScale does not carry over into the windows of the next row or test.
    void cleanup() { Global::ScreenScale = 1; }
    void pictureByScreenScale_data();
    void pictureByScreenScale();
    void versionLabelShowsVersionText();
    void textsAndClose();
};

void TestAbout::pictureByScreenScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    // Scales 0 and 1 both get the 480-pixel design picture. Scale 3 gets the 720 picture rather
    // than a larger one, so the picture is not simply the scale times 480.
    QTest::addRow("0") << 0 << "Tivok_about_480" << QSize(480, 620);
    QTest::addRow("1") << 1 << "Tivok_about_480" << QSize(480, 620);
    QTest::addRow("2") << 2 << "Tivok_about_960" << QSize(960, 1240);
    QTest::addRow("3") << 3 << "Tivok_about_720" << QSize(720, 930);
}

void TestAbout::pictureByScreenScale()
{
    QFETCH(int, scale);
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    Global::ScreenScale = scale;
    QCOMPARE(TForm_About::aboutPictureName(), picture);
    TForm_About window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.AboutImage->picture().size(), size);
    // Both images are converted to ARGB32 so that a difference in pixel format alone cannot fail
    // the comparison.
    QCOMPARE(window.AboutImage->picture().convertToFormat(QImage::Format_ARGB32),
             Pictures::load(picture).convertToFormat(QImage::Format_ARGB32));
    // The window grows by qMax(1, scale). Scale 0 keeps 474x611, and scale 3 gives 1422x1833.
    QCOMPARE(window.size(), QSize(474, 611) * qMax(1, scale));
}

void TestAbout::versionLabelShowsVersionText()
{
    TForm_About window;
    // Label4 is overwritten after construction and before show. The check can pass only if showing
    // the window sets the version text again.
    window.Label4->setText(QStringLiteral("something else"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.Label4->text(), Global::VersionText);
    QCOMPARE(window.Label4->text(), QStringLiteral("Tivok 1.3.6"));
}

void TestAbout::textsAndClose()
{
    TForm_About window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("O programu"));
    QCOMPARE(window.Memo1->text(),
             QStringLiteral("Softwarový telefon pro komunikaci se vchodovými komunikátory\n"
                            "po lokální počítačové síti a přes veřejný internet."));
    QVERIFY(!window.Label3->text().isEmpty());
    QCOMPARE(window.Button1->text(), QStringLiteral("Zavřít"));
    // Clicking Button1 must hide the window. The visibility check below proves it.
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
