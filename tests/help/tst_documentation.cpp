// The documentation window: its eight topics, the icons by screen density,
// the wheel that scrolls only the topic list, and a click on each icon
// asking the desktop to open the right document.
#include "model/global.h"
#include "widgets/pictures.h"
#include "help/bandpicture.h"
#include "help/documentation.h"
#include "help/pdficon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

// Stands in for the desktop: records every document it is asked to open.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL passed to open, in call order. Each click on an icon is expected to add exactly
    // one.
    QList<QUrl> opened;
public slots:
    // Called by name ("open") through QDesktopServices::setUrlHandler, so it must stay a slot
    // taking a const QUrl reference.
    void open(const QUrl &url) { opened.append(url); }
};

namespace {

// Loads the named picture as ARGB32, so comparing it with an icon's picture cannot fail on pixel
// format alone.
QImage image(const QString &name)
{
    return Pictures::load(name).convertToFormat(QImage::Format_ARGB32);
}

// Converts the icon's current picture to the same ARGB32 format that image() uses.
QImage shown(const PdfIcon *icon)
{
    return icon->picture().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestDocumentation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void topicsAndDocuments_data();
    void topicsAndDocuments();
    void iconsByScreenScale_data();
    void iconsByScreenScale();
    void clickOpensTheDocument_data();
    void clickOpensTheDocument();
    void wheelScrollsTheTopicList_data();
    void wheelScrollsTheTopicList();
    void closingOnlyHides();
};

void TestDocumentation::cleanup()
{
    Global::ScreenScale = 1;
    // Removes the file-URL handler after each test, so a DesktopRecorder from
    // clickOpensTheDocument is not left registered once that test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestDocumentation::topicsAndDocuments_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("document");
    // Each row holds the title, the icon's object name, and the document path relative to the
    // program folder. Titles are UTF-8, hence fromUtf8. The fourth title ends in a space that the
    // window's text must keep.
    const char *rows[][3] = {
        {"ZÁKLADNÍ VLASTNOSTI PROGRAMU Tivok", "Image2", "doc/Tivok_summary_EN.pdf"},
        {"ZAPOJENÍ S JEDNÍM DOMOVNÍM VCHODEM", "Image4", "doc/Tivok_APN012017_EN_one_entrance.pdf"},
        {"ZAPOJENÍ S VÍCE DOMOVNÍMI VCHODY", "Image5", "doc/Tivok_APN032017_EN_more_entrances.pdf"},
        {"ZAPOJENÍ S TELEFONNÍ ÚSTŘEDNOU IP PBX (SIP SERVER) ", "Image6",
         "doc/Tivok_APN042017_EN_PBX.pdf"},
        {"ZAPOJENÍ PŘES INTERNET", "Image7", "doc/Tivok_APN052017_EN_internet.pdf"},
        {"ZAPOJENÍ S POMOCNÝMI VCHODOVÝMI KAMERAMI", "Image8",
         "doc/Tivok_APN062017_EN_auxiliary_camera.pdf"},
        {"TELEFONNÍ ÚSTŘEDNA FRITZ!Box", "Image9", "doc/Tivok_APN072017_EN_FRITZBox.pdf"},
        {"JAZYKOVÁ LOKALIZACE PROGRAMU Tivok", "Image10",
         "doc/Tivok_APN022017_EN_translations.pdf"},
    };
    // One row per topic, tagged by its icon name. The topic index is the position in Titles and
    // Icons.
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%s", rows[i][1])
            << i << QString::fromUtf8(rows[i][0]) << QString::fromLatin1(rows[i][1])
            << QString::fromLatin1(rows[i][2]);
}

void TestDocumentation::topicsAndDocuments()
{
    QFETCH(int, topic);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QString, document);
    TDocumentation window;
    QCOMPARE(window.Titles[topic]->text(), title);
    QCOMPARE(window.Icons[topic]->objectName(), icon);
    QCOMPARE(window.Icons[topic]->cursor().shape(), Qt::PointingHandCursor);
    // The program ships the document, typeset during the build.
    const QFileInfo shipped(QDir(QStringLiteral(TIVOK_PROGRAM_DIR)).filePath(document));
    QVERIFY2(shipped.isFile() && shipped.size() > 1000, qPrintable(shipped.filePath()));
    QFile pdf(shipped.filePath());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The shipped file must start with the five-byte PDF signature. The size above 1000 bytes also
    // rules out an empty or nearly empty file.
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
}

void TestDocumentation::iconsByScreenScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("side");
    // Below 96 dpi and at 96 dpi the design picture stays.
    QTest::addRow("0") << 0 << "pdf_60x60" << 60;
    QTest::addRow("1") << 1 << "pdf_60x60" << 60;
    QTest::addRow("2") << 2 << "pdf_120x120" << 120;
    // The icon side is 60 times qMax(1, scale): 60, 60, 120, 180, 240. Scales 3 and 4 both show
    // the 90-pixel picture at 180 and 240 pixels.
    QTest::addRow("3") << 3 << "pdf_90x90" << 180;
    QTest::addRow("4") << 4 << "pdf_90x90" << 240;
}

void TestDocumentation::iconsByScreenScale()
{
    QFETCH(int, scale);
    QFETCH(QString, picture);
    QFETCH(int, side);
    Global::ScreenScale = scale;
    TDocumentation window;
    for (const PdfIcon *icon : window.Icons) {
        QCOMPARE(shown(icon), image(picture));
        QCOMPARE(icon->size(), QSize(side, side));
    }
    // The window scales like the icons: 723x683 at scales 0 and 1, and 2169x2049 at scale 3.
    QCOMPARE(window.size(), QSize(723, 683) * qMax(1, scale));
}

void TestDocumentation::clickOpensTheDocument_data()
{
    QTest::addColumn<int>("topic");
    // These rows come from TDocumentation::Topics itself, so their count follows TopicCount rather
    // than the eight rows fixed in topicsAndDocuments_data.
    for (int i = 0; i < TDocumentation::TopicCount; ++i)
        QTest::addRow("%s", TDocumentation::Topics[i].iconName) << i;
}

void TestDocumentation::clickOpensTheDocument()
{
    QFETCH(int, topic);
    DesktopRecorder desktop;
    // With file URLs sent to the recorder, a click is captured here instead of reaching the
    // desktop's document viewer.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    TDocumentation window;
    // The expected path below is built from the same folder, so a click must resolve the topic's
    // document against this folder.
    window.setProgramFolder(QStringLiteral(TIVOK_PROGRAM_DIR));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PdfIcon *icon = window.Icons[topic];
    // Scrolls the topic list so that even the lowest icon lies inside the viewport before it is
    // clicked at its centre.
    window.ScrollBox1->ensureWidgetVisible(icon);
    QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
    QCOMPARE(desktop.opened.size(), 1);
    const QString expected
        = QDir(QStringLiteral(TIVOK_PROGRAM_DIR))
              .filePath(QString::fromLatin1(TDocumentation::Topics[topic].document));
    QCOMPARE(desktop.opened.first(), QUrl::fromLocalFile(expected));
    QVERIFY(QFileInfo::exists(expected));
    // The title does not open anything; only the icon does.
    QTest::mouseClick(window.Titles[topic], Qt::LeftButton);
    // The count stays at 1 after the click on the title.
    QCOMPARE(desktop.opened.size(), 1);
}

void TestDocumentation::wheelScrollsTheTopicList_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("delta");
    // Where the wheel turns: 0 the topic list, 1 the top band, 2 the bottom
    // band. (A wheel over a topic's title reaches the list by the window
    // system's propagation, which a synthesized event does not get.)
    QTest::addColumn<int>("over");
    QTest::addColumn<int>("steps"); // signed, in single steps of the scroll bar
    // With 3 wheel lines, one notch down (-120) moves three single steps, and one notch up moves
    // -3. Over either band the bar must not move at all.
    QTest::addRow("3 lines, one notch down") << 3 << -120 << 0 << 3;
    QTest::addRow("1 line, one notch down") << 1 << -120 << 0 << 1;
    QTest::addRow("3 lines, one notch up") << 3 << 120 << 0 << -3;
    QTest::addRow("over the top band") << 3 << -120 << 1 << 0;
    QTest::addRow("over the bottom band") << 3 << 120 << 2 << 0;
}

void TestDocumentation::wheelScrollsTheTopicList()
{
    QFETCH(int, lines);
    QFETCH(int, delta);
    QFETCH(int, over);
    QFETCH(int, steps);
    // The wheel line count is application-wide, so it is saved here and set back at the end.
    const int savedLines = QApplication::wheelScrollLines();
    QApplication::setWheelScrollLines(lines);
    TDocumentation window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *bar = window.ScrollBox1->verticalScrollBar();
    // Starting 5 steps in, with more than 10 steps of range, leaves room to move 3 steps either
    // way without clamping at 0 or at the maximum.
    QVERIFY(bar->maximum() > 10 * bar->singleStep());
    const int start = 5 * bar->singleStep();
    bar->setValue(start);

    QWidget *targets[]
        = {window.ScrollBox1->viewport(), window.Titles[1], window.TitleLabel, window.BottomBand};
    QWidget *target = targets[over];
    // The event is placed at the target's centre, both in its own coordinates and mapped to global
    // ones.
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    QWheelEvent wheel(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    // For example, 3 lines and one notch down starting at 5 steps must end at 8 single steps.
    QCOMPARE(bar->value(), start + steps * bar->singleStep());
    QApplication::setWheelScrollLines(savedLines);
}

void TestDocumentation::closingOnlyHides()
{
    auto window = std::make_unique<TDocumentation>();
    // The QPointer becomes null if the window is deleted. After Button1 it must still be set,
    // showing that closing hides the window rather than destroying it.
    QPointer<TDocumentation> alive(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(alive);
    // The same window can be shown again after it was closed.
    window->show();
    QVERIFY(window->isVisible());
}

QTEST_MAIN(TestDocumentation)
#include "tst_documentation.moc"
