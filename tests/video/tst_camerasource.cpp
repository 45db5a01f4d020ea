// The selector codes of the camera picture turned into what to connect to
// and what to log, without a window.
#include "video/camerasource.h"

#include <QTest>

namespace {

// Door 1 has an intercom camera with credentials and two auxiliary
// cameras, door 2 sends its video over SIP, door 3 has a camera without
// credentials.
TConfig configuration()
{
    TConfig c;
    c.Doors = 3;
    TDoor &first = c.Door[0];
    first.DoorPhoneIP = QStringLiteral("127.0.0.5");
    first.DoorPhonePort = 8080;
    first.DoorPhonePassword = QStringLiteral("dXNlcjpwYXNz");
    first.Rele[1].CameraRele = QStringLiteral("http://viewer:pa:ss@127.0.0.1:82/cam2");
    first.Rele[1].CameraPassword = QStringLiteral("dmlld2VyOnBhOnNz");
    first.Rele[3].CameraRele = QStringLiteral("http://127.0.0.1:84/cam4");
    c.Door[2].DoorPhoneIP = QStringLiteral("127.0.0.7");
    c.Door[2].DoorPhonePort = 9;
    // Beyond the count: never used.
    c.Door[3].DoorPhoneIP = QStringLiteral("127.0.0.8");
    c.Door[3].DoorPhonePort = 9;
    return c;
}

} // namespace

Q_DECLARE_METATYPE(CameraSource::Kind)

class TestCameraSource : public QObject
{
    Q_OBJECT
private slots:
    void source_data();
    void source();
    void doorsBeyondTheLastOne();
    void intercomsOwnLink_data();
    void intercomsOwnLink();
};

void TestCameraSource::source_data()
{
    using Kind = CameraSource::Kind;
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("selectedDoor");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("credentials");
    QTest::addColumn<QString>("logLine");

    const QString intercom = QStringLiteral("http://127.0.0.5:8080/video.mjpg");
    const QString intercomLog
        = QStringLiteral("INFO: VIDEO: Starting Video stream: ") + intercom + " ######";
    const QString overSip = QStringLiteral("INFO: VIDEO: Remote Camera, video over SIP");

    QTest::newRow("door 1") << 0 << 2 << Kind::Stream << intercom << "dXNlcjpwYXNz" << intercomLog;
    QTest::newRow("door 2: video over SIP") << 1 << 0 << Kind::VideoOverSip << ""
                                            << "" << overSip;
    QTest::newRow("door 3: no credentials")
        << 2 << 0 << Kind::Stream << "http://127.0.0.7:9/video.mjpg"
        << ""
        << "INFO: VIDEO: Starting Video stream: http://127.0.0.7:9/video.mjpg ";
    QTest::newRow("door 4: beyond the count") << 3 << 0 << Kind::None << ""
                                              << ""
                                              << "";
    QTest::newRow("the selected door")
        << -200 << 0 << Kind::Stream << intercom << "dXNlcjpwYXNz" << intercomLog;
    QTest::newRow("the selected door over SIP") << -200 << 1 << Kind::VideoOverSip << ""
                                                << "" << overSip;
    QTest::newRow("the selected door, none selected") << -200 << -1 << Kind::None << ""
                                                      << ""
                                                      << "";
    QTest::newRow("auxiliary camera 2: link and key masked")
        << -102 << 0 << Kind::Stream << "http://viewer:pa:ss@127.0.0.1:82/cam2"
        << "dmlld2VyOnBhOnNz"
        << "INFO: VIDEO: Starting Video stream from the auxiliary camera 2: "
           "http://viewer:######@127.0.0.1:82/cam2 ######";
    QTest::newRow("auxiliary camera 4") << -104 << 0 << Kind::Stream << "http://127.0.0.1:84/cam4"
                                        << ""
                                        << "INFO: VIDEO: Starting Video stream from the "
                                           "auxiliary camera 4: http://127.0.0.1:84/cam4 ";
    QTest::newRow("auxiliary camera, none selected") << -101 << -1 << Kind::None << ""
                                                     << ""
                                                     << "";
    QTest::newRow("auxiliary camera, door beyond the count") << -101 << 3 << Kind::None << ""
                                                             << ""
                                                             << "";
    QTest::newRow("unknown caller") << -1 << 0 << Kind::UnknownCaller << ""
                                    << ""
                                    << "";
    for (const int code : {-2, -100, -105, -199, -201})
        QTest::addRow("code %d", code) << code << 0 << Kind::None << ""
                                       << ""
                                       << "";
}

void TestCameraSource::source()
{
    QFETCH(int, selector);
    QFETCH(int, selectedDoor);

    const CameraSource source = cameraSource(selector, selectedDoor, configuration());
    QTEST(source.kind, "kind");
    QTEST(source.link, "link");
    QTEST(source.credentials, "credentials");
    QTEST(source.logLine, "logLine");
}

void TestCameraSource::doorsBeyondTheLastOne()
{
    // A count above the table (a broken INI file) never reaches past it.
    TConfig c = configuration();
    c.Doors = MaxDoors + 5;
    QVERIFY(isConfiguredDoor(c, MaxDoors - 1));
    QVERIFY(!isConfiguredDoor(c, MaxDoors));
    QCOMPARE(cameraSource(MaxDoors, 0, c).kind, CameraSource::Kind::None);
    QCOMPARE(cameraSource(CameraSelector::SelectedDoor, MaxDoors, c).kind,
             CameraSource::Kind::None);
    QCOMPARE(cameraSource(CameraSelector::auxiliary(1), MaxDoors, c).kind,
             CameraSource::Kind::None);
}

void TestCameraSource::intercomsOwnLink_data()
{
    QTest::addColumn<QString>("ownLink");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("logged");
    QTest::newRow("none: MJPEG on the address") << ""
                                                << "http://127.0.0.5:8080/video.mjpg"
                                                << "http://127.0.0.5:8080/video.mjpg";
    QTest::newRow("blanks only") << "  "
                                 << "http://127.0.0.5:8080/video.mjpg"
                                 << "http://127.0.0.5:8080/video.mjpg";
    QTest::newRow("RTSP, blanks around") << " rtsp://127.0.0.5:554/stream "
                                         << "rtsp://127.0.0.5:554/stream"
                                         << "rtsp://127.0.0.5:554/stream";
    QTest::newRow("password in the link") << "rtsp://admin:se:cret@127.0.0.5/h264"
                                          << "rtsp://admin:se:cret@127.0.0.5/h264"
                                          << "rtsp://admin:######@127.0.0.5/h264";
}

void TestCameraSource::intercomsOwnLink()
{
    QFETCH(QString, ownLink);
    QFETCH(QString, link);
    QFETCH(QString, logged);
    TConfig config = configuration();
    config.Door[0].DoorPhoneVideoLink = ownLink;
    const CameraSource source = cameraSource(0, 0, config);
    QCOMPARE(source.kind, CameraSource::Kind::Stream);
    QCOMPARE(source.link, link);
    QCOMPARE(source.credentials, QStringLiteral("dXNlcjpwYXNz"));
    QCOMPARE(source.logLine,
             QStringLiteral("INFO: VIDEO: Starting Video stream: ") + logged + " ######");
}

QTEST_MAIN(TestCameraSource)
#include "tst_camerasource.moc"
