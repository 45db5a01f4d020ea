// The pictures the program holds: every family in every size set with the
// size its suffix names, found without regard to letter case, and the
// loading operations that keep or clear what was shown when a name is
// missing.
#include "widgets/cameraview.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// One picture family: the suffixes and sizes lists run in parallel, index 0, 1 and 2 being the
// small, medium and large sets.
struct Family
{
    QString name;
    // suffixes of the small, medium and large sets, and their sizes
    QStringList suffixes;
    QList<QSize> sizes;
};

// The family suffixes of the bottom row of buttons; the camera row below has half their size.
const QStringList BottomRow
    = {QStringLiteral("_60x60"), QStringLiteral("_90x90"), QStringLiteral("_120x120")};
const QList<QSize> BottomRowSizes = {{60, 60}, {90, 90}, {120, 120}};
const QStringList CameraRow
    = {QStringLiteral("_30x30"), QStringLiteral("_45x45"), QStringLiteral("_60x60")};
const QList<QSize> CameraRowSizes = {{30, 30}, {45, 45}, {60, 60}};

// Every picture name the windows ask for, by family.
QList<Family> families()
{
    QList<Family> result;
    auto add = [&](const QString &name, const QStringList &suffixes, const QList<QSize> &sizes) {
        result.append({name, suffixes, sizes});
    };
    for (const char *name : {"sluchatko_seda", "sluchatko_zelena", "sluchatko_cervena",
                             "minimalizovat_seda", "minimalizovat"})
        add(QString::fromLatin1(name), BottomRow, BottomRowSizes);
    // Each of the four numbers adds three lock families and three camera families, 24 in all.
    for (int n = 1; n <= 4; ++n) {
        for (const char *lock : {"zamek_sedy%1", "zamek_cerny%1", "zamek_okr%1"})
            add(QString::fromLatin1(lock).arg(n), BottomRow, BottomRowSizes);
        for (const char *camera : {"kamera_seda_%1", "kamera%1", "kamera%1_on"})
            add(QString::fromLatin1(camera).arg(n), CameraRow, CameraRowSizes);
    }
    // The suffix names only the width; the heights keep a 4:3 shape.
    add(QStringLiteral("Tivok_pozadi"),
        {QStringLiteral("_640"), QStringLiteral("_960"), QStringLiteral("_1280")},
        {{640, 480}, {960, 720}, {1280, 960}});
    // Flags are 3:2, for example 45x30 in the medium set.
    for (const char *language : {"CS", "DE", "EN", "ES", "FR", "IT", "PL", "RO"})
        add(QStringLiteral("vlajka_") + QLatin1String(language),
            {QStringLiteral("_30x20"), QStringLiteral("_45x30"), QStringLiteral("_60x40")},
            {{30, 20}, {45, 30}, {60, 40}});
    add(QStringLiteral("pdf"), BottomRow, BottomRowSizes);
    // The suffix names only the width; for example "Tivok_about_720" must be 720x930.
    add(QStringLiteral("Tivok_about"),
        {QStringLiteral("_480"), QStringLiteral("_720"), QStringLiteral("_960")},
        {{480, 620}, {720, 930}, {960, 1240}});
    return result;
}

} // namespace

// QTest runs each private slot as one test; a slot with a _data partner runs once for every row
// that partner adds.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void everyFamilyInEverySize_data();
    void everyFamilyInEverySize();
    void namesInTheSourcesExist();
    void namesIgnoreLetterCase_data();
    void namesIgnoreLetterCase();
    void missingNameKeepsTheButtonsPicture();
    void buttonTakesThePicturesSize();
    void missingNameEmptiesTheImage();
    void retryWaitsOnceThenGivesUp();
    void retryLoadsAtOnceWhenThePictureExists();
};

// Adds one row per family and size set; for example "small kamera1_on_30x30" expects 30x30.
void TestPictures::everyFamilyInEverySize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const char *sets[] = {"small", "medium", "large"};
    for (const Family &family : families()) {
        for (int set = 0; set < 3; ++set) {
            const QString name = family.name + family.suffixes[set];
            QTest::addRow("%s %s", sets[set], qPrintable(name)) << name << family.sizes[set];
        }
    }
}

void TestPictures::everyFamilyInEverySize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QVERIFY2(Pictures::exists(name), qPrintable(name));
    const QImage picture = Pictures::load(name);
    QCOMPARE(picture.size(), size);
    // A drawing, not an empty canvas: some pixels are opaque.
    bool drawn = false;
    // Samples every second pixel in both directions and stops at the first with alpha above 200,
    // so a blank or faint picture fails.
    for (int y = 0; y < picture.height() && !drawn; y += 2)
        for (int x = 0; x < picture.width() && !drawn; x += 2)
            drawn = qAlpha(picture.pixel(x, y)) > 200;
    QVERIFY2(drawn, qPrintable(name));
}

// Every complete picture name written in the program's sources ("pdf_60x60",
// "zamek_sedy%1_60x60" for the four relays) names a picture the program
// holds, so a typing error in a name cannot hide behind a missing glyph.
void TestPictures::namesInTheSourcesExist()
{
    // Captures a quoted name that ends either in _WxH or in _ plus a 3- or 4-digit width, with an
    // optional %1, as in "zamek_sedy%1_60x60" or "Tivok_pozadi_1280".
    const QRegularExpression literal(
        QStringLiteral(R"re("([A-Za-z_]+[0-9]*(?:%1)?_?[0-9]*(?:_[0-9]+x[0-9]+|_[0-9]{3,4}))")re"));
    // Drops any other quoted text that happens to fit the pattern but is not a picture name.
    const QRegularExpression family(QStringLiteral(
        "^(sluchatko|zamek|minimalizovat|kamera|Tivok_pozadi|Tivok_about|vlajka|pdf)"));
    QStringList checked;
    for (const char *folder : {"app", "settings", "help", "widgets"}) {
        QDirIterator it(QStringLiteral(TIVOK_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that matches but cannot be read fails the test instead of being skipped.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = literal.globalMatch(text); match.hasNext();) {
                const QString name = match.next().captured(1);
                if (!family.match(name).hasMatch())
                    continue;
                // A %1 name stands for numbers 1 to 4, so "zamek_sedy%1_60x60" checks four names.
                const QStringList names = name.contains(QLatin1String("%1"))
                    ? QStringList {name.arg(1), name.arg(2), name.arg(3), name.arg(4)}
                    : QStringList {name};
                for (const QString &one : names) {
                    QVERIFY2(Pictures::exists(one), qPrintable(file.fileName() + ": " + one));
                    checked.append(one);
                }
            }
        }
    }
    // The design-time pictures at least are written out in full.
    QVERIFY(checked.contains(QStringLiteral("sluchatko_seda_60x60")));
    QVERIFY(checked.contains(QStringLiteral("Tivok_pozadi_1280")));
}

void TestPictures::namesIgnoreLetterCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("as written") << QStringLiteral("kamera1_on_60x60");
    QTest::addRow("resource table") << QStringLiteral("KAMERA1_ON_60X60");
    QTest::addRow("mixed") << QStringLiteral("Kamera1_On_60X60");
}

void TestPictures::namesIgnoreLetterCase()
{
    QFETCH(QString, name);
    QCOMPARE(Pictures::load(name).size(), QSize(60, 60));
    // names() holds the upper-case form, whatever spelling was used to load.
    QVERIFY(Pictures::names().contains(QStringLiteral("KAMERA1_ON_60X60")));
}

void TestPictures::missingNameKeepsTheButtonsPicture()
{
    QPushButton button;
    // The picture of an existing name sets the icon, and its cacheKey is recorded for comparison.
    SetButtonGlyph(&button, QStringLiteral("zamek_cerny2_60x60"));
    const qint64 before = button.icon().cacheKey();
    QCOMPARE(button.iconSize(), QSize(60, 60));
    // Number 5 is not among the families, so this name is missing; like the empty name and the
    // null button after it, it must leave the icon and its size unchanged.
    SetButtonGlyph(&button, QStringLiteral("zamek_cerny5_60x60"));
    SetButtonGlyph(&button, QString());
    SetButtonGlyph(nullptr, QStringLiteral("zamek_cerny1_60x60"));
    QCOMPARE(button.icon().cacheKey(), before);
    QCOMPARE(button.iconSize(), QSize(60, 60));
}

void TestPictures::buttonTakesThePicturesSize()
{
    QPushButton button;
    // An upper-case name loads too, and the icon size follows the picture.
    SetButtonGlyph(&button, QStringLiteral("SLUCHATKO_ZELENA_120X120"));
    QCOMPARE(button.iconSize(), QSize(120, 120));
    const QPixmap shown = button.icon().pixmap(button.iconSize());
    // Both sides are converted to ARGB32 so that a difference in pixel format alone does not fail
    // the comparison.
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
             Pictures::load(QStringLiteral("sluchatko_zelena_120x120"))
                 .convertToFormat(QImage::Format_ARGB32));
}

void TestPictures::missingNameEmptiesTheImage()
{
    CameraView image;
    LoadPictureResource(&image, QStringLiteral("Tivok_pozadi_640"));
    QCOMPARE(image.picture().size(), QSize(640, 480));
    // Unlike SetButtonGlyph, a missing name here clears the picture rather than keeping the old
    // one.
    LoadPictureResource(&image, QStringLiteral("Tivok_pozadi_641"));
    QVERIFY(!image.hasPicture());
}

void TestPictures::retryWaitsOnceThenGivesUp()
{
    CameraView image;
    // A picture shown beforehand, so that an empty view afterwards proves the failed load cleared
    // it.
    image.setPicture(Pictures::load(QStringLiteral("pdf_60x60")));
    QElapsedTimer clock;
    clock.start();
    LoadPictureResourceRetry(&image, QStringLiteral("pdf_61x61"));
    QVERIFY(!image.hasPicture());
    // It waited once before the second attempt.
    QVERIFY(clock.elapsed() >= 100);
}

void TestPictures::retryLoadsAtOnceWhenThePictureExists()
{
    CameraView image;
    // A name that exists is loaded on the first attempt, whatever its letter case.
    LoadPictureResourceRetry(&image, QStringLiteral("PDF_120X120"));
    QCOMPARE(image.picture().size(), QSize(120, 120));
}

// QTEST_MAIN supplies main with a QApplication, which the QPushButton and CameraView tests need.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
