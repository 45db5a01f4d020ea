// RTSP links: which links go to the RTSP worker, and the link with the
// stored credentials as FFmpeg receives it.
#include "video/rtsplink.h"

#include <QTest>

class TestRtspLink : public QObject
{
    Q_OBJECT
private slots:
    void scheme_data();
    void scheme();
    void credentials_data();
    void credentials();
};

void TestRtspLink::scheme_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("rtsp");
    QTest::newRow("rtsp") << "rtsp://10.0.0.5/stream" << true;
    QTest::newRow("capitals, blanks") << "  RTSP://10.0.0.5:554/h264" << true;
    QTest::newRow("rtsps") << "rtsps://10.0.0.5/stream" << true;
    QTest::newRow("http") << "http://10.0.0.5/video.mjpg" << false;
    QTest::newRow("no scheme") << "10.0.0.5/rtsp://x" << false;
    QTest::newRow("scheme only in the path") << "http://host/rtsp://x" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRtspLink::scheme()
{
    QFETCH(QString, link);
    QTEST(RtspLink::isRtsp(link), "rtsp");
}

void TestRtspLink::credentials_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("none") << "rtsp://10.0.0.5:554/s"
                          << ""
                          << "" << QByteArray("rtsp://10.0.0.5:554/s");
    QTest::newRow("the link's own stay without stored ones")
        << "rtsp://cam:pw@10.0.0.5/s"
        << ""
        << "" << QByteArray("rtsp://cam:pw@10.0.0.5/s");
    QTest::newRow("stored ones replace the link's")
        << "rtsp://cam:p@w@10.0.0.5/s?x=@"
        << "door"
        << "pw" << QByteArray("rtsp://door:pw@10.0.0.5/s?x=@");
    QTest::newRow("encoded") << " rtsp://10.0.0.5/s "
                             << "d@or"
                             << "Ví:d/o %"
                             << QByteArray("rtsp://d%40or:V%C3%AD%3Ad%2Fo%20%25@10.0.0.5/s");
    QTest::newRow("user without password") << "rtsp://10.0.0.5"
                                           << "door"
                                           << "" << QByteArray("rtsp://door@10.0.0.5");
    QTest::newRow("not a link") << "garbage"
                                << "door"
                                << "pw" << QByteArray("garbage");
}

void TestRtspLink::credentials()
{
    QFETCH(QString, link);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTEST(RtspLink::withCredentials(link, user, password), "result");
}

QTEST_GUILESS_MAIN(TestRtspLink)
#include "tst_rtsplink.moc"
