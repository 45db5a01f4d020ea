// The check of a camera frame, without a window: what is passed over, what
// is reported, what is shown and at what size.
#include "testpictures.h"
#include "video/framecheck.h"
#include "video/jpegdecoder.h"

#include <QTest>

using namespace TestPictures;

// Lets FrameVerdict be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(FrameVerdict)

class TestFrameCheck : public QObject
{
    Q_OBJECT
private slots:
    void verdict_data();
    void verdict();
    void decodedNoSmallerThanShown();
};

void TestFrameCheck::verdict_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<FrameVerdict>("verdict");
    QTest::addColumn<QString>("warning");

    const QByteArray picture = jpegPicture(320, 240);
    const QString corrupted
        = QStringLiteral("WARNING: VIDEO: Corrupted image from camera (initial characters)");
    const QString defective = QStringLiteral("WARNING: VIDEO: Defective image from camera.");
    QTest::newRow("empty (a time-out, the end)") << QByteArray() << FrameVerdict::Ignored << "";
    // The 99- and 100-byte rows sit on either side of the length below which a frame is ignored
    // whatever it holds: the 99 bytes even start with a real picture's marker.
    QTest::newRow("99 bytes of a picture") << picture.left(99) << FrameVerdict::Ignored << "";
    QTest::newRow("100 bytes of text")
        << QByteArray(100, 'x') << FrameVerdict::Corrupted << corrupted;
    // The start marker needs both bytes in order. FF followed by D9, or 00 followed by D8, is
    // corrupted, while FF D8 followed by garbage is defective.
    QTest::newRow("FF without D8")
        << QByteArray("\xff\xd9") + QByteArray(200, 'x') << FrameVerdict::Corrupted << corrupted;
    QTest::newRow("D8 without FF")
        << QByteArray("\x00\xd8", 2) + picture.mid(2) << FrameVerdict::Corrupted << corrupted;
    QTest::newRow("the marker, then garbage")
        << QByteArray("\xff\xd8") + QByteArray(98, 'x') << FrameVerdict::Defective << defective;
    QTest::newRow("defective fixture")
        << fixture("defective.jpg") << FrameVerdict::Defective << defective;
    QTest::newRow("good picture") << picture << FrameVerdict::Picture << "";
    QTest::newRow("camera fixture") << fixture("camera-64x48.jpg") << FrameVerdict::Picture << "";
}

void TestFrameCheck::verdict()
{
    QFETCH(QByteArray, frame);
    QFETCH(FrameVerdict, verdict);
    QFETCH(QString, warning);

    JpegDecoder decoder;
    const CheckedFrame checked = checkFrame(frame, decoder);
    QCOMPARE(checked.verdict, verdict);
    // A picture is present exactly when the verdict is Picture, and no other verdict carries one.
    QCOMPARE(checked.picture.isNull(), verdict != FrameVerdict::Picture);
    QCOMPARE(frameWarning(checked.verdict), warning);
    // A bad frame leaves the decoder able to take the next good one.
    QCOMPARE(checkFrame(jpegPicture(64, 48), decoder).verdict, FrameVerdict::Picture);
}

void TestFrameCheck::decodedNoSmallerThanShown()
{
    JpegDecoder decoder;
    const QByteArray frame = jpegPicture(640, 480);
    // With no size to show given, the frame decodes at its full 640 x 480.
    QCOMPARE(checkFrame(frame, decoder).picture.size(), QSize(640, 480));
    const QSize shown(300, 200);
    const QSize decoded = checkFrame(frame, decoder, shown).picture.size();
    // With a 300 x 200 place the decoder may shrink the picture, but never below the place and
    // never beyond the original.
    QVERIFY(decoded.width() >= shown.width() && decoded.height() >= shown.height());
    QVERIFY(decoded.width() <= 640 && decoded.height() <= 480);
}

QTEST_MAIN(TestFrameCheck)
#include "tst_framecheck.moc"
