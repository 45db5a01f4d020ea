// Decoding camera pictures: the size chosen for the picture's place, and
// pictures that are refused rather than decoded.
#include "video/jpegdecoder.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

QByteArray jpeg(int width, int height, QColor colour = Qt::darkGreen)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// The same picture with other dimensions written into its frame header.
QByteArray withHeaderSize(QByteArray bytes, int width, int height)
{
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    if (frame < 0)
        return {};
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xff);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xff);
    return bytes;
}

} // namespace

class TestJpegDecoder : public QObject
{
    Q_OBJECT
private slots:
    void size_data();
    void size();
    void refused_data();
    void refused();
    void colours();
    void heldPicturesKeepTheirPixels();
};

void TestJpegDecoder::size_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("place");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("no place: full size") << QSize(1920, 1080) << QSize() << QSize(1920, 1080);
    QTest::newRow("half fits") << QSize(1920, 1080) << QSize(640, 480) << QSize(960, 540);
    QTest::newRow("five eighths fit") << QSize(1920, 1080) << QSize(1000, 600) << QSize(1200, 675);
    QTest::newRow("same size") << QSize(640, 480) << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("never enlarged") << QSize(320, 240) << QSize(1280, 960) << QSize(320, 240);
    QTest::newRow("an eighth") << QSize(2560, 1920) << QSize(300, 200) << QSize(320, 240);
}

void TestJpegDecoder::size()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, place);
    JpegDecoder decoder;
    const QImage image = decoder.decode(jpeg(picture.width(), picture.height()), place);
    QTEST(image.size(), "decoded");
    QCOMPARE(image.format(), QImage::Format_RGB32);
}

void TestJpegDecoder::refused_data()
{
    QTest::addColumn<QByteArray>("data");
    QFile defective(QStringLiteral(TIVOK_TEST_DATA_DIR "/video/defective.jpg"));
    QVERIFY(defective.open(QIODevice::ReadOnly));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("defective header") << defective.readAll();
    QTest::newRow("start marker only") << QByteArray("\xff\xd8\xff\xd9", 4);
    // 65000 x 65000 pixels would need 16 GB: refused before any allocation.
    QTest::newRow("giant dimensions") << withHeaderSize(jpeg(64, 48), 65000, 65000);
}

void TestJpegDecoder::refused()
{
    QFETCH(QByteArray, data);
    JpegDecoder decoder;
    QVERIFY(decoder.decode(data).isNull());
    // The decoder goes on working after a refusal.
    QCOMPARE(decoder.decode(jpeg(64, 48)).size(), QSize(64, 48));
}

void TestJpegDecoder::colours()
{
    QImage source(32, 32, QImage::Format_RGB32);
    source.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.save(&buffer, "JPEG", 95);
    JpegDecoder decoder;
    const QColor pixel = decoder.decode(bytes).pixelColor(16, 16);
    QVERIFY2(qAbs(pixel.red() - 200) < 8 && qAbs(pixel.green() - 30) < 8
                 && qAbs(pixel.blue() - 40) < 8,
             qPrintable(pixel.name()));
}

void TestJpegDecoder::heldPicturesKeepTheirPixels()
{
    // The decoder decodes into pictures it keeps; one that is still held
    // (on screen, or by anyone) must never be decoded over, whatever
    // follows it. Pictures of one size and of another, in turn.
    const QList<QColor> colours {Qt::red, Qt::blue, Qt::green, Qt::yellow, Qt::cyan};
    JpegDecoder decoder;
    QList<QImage> held;
    for (int n = 0; n < 2 * colours.size(); ++n) {
        const QColor colour = colours.at(n % colours.size());
        QImage image = decoder.decode(jpeg(n % 3 == 2 ? 320 : 160, 120, colour));
        QVERIFY(!image.isNull());
        // Every second picture is dropped at once, as a frame check does.
        if (n % 2 == 0)
            held.append(image);
    }
    for (int n = 0; n < held.size(); ++n) {
        const QColor expected = colours.at((2 * n) % colours.size());
        const QColor shown = held.at(n).pixelColor(5, 5);
        QVERIFY2(qAbs(shown.red() - expected.red()) < 24
                     && qAbs(shown.green() - expected.green()) < 24
                     && qAbs(shown.blue() - expected.blue()) < 24,
                 qPrintable(QStringLiteral("picture %1 shows %2 instead of %3")
                                .arg(n)
                                .arg(shown.name(), expected.name())));
    }
}

QTEST_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
