// The configuration record and its INI file: defaults, the door rules, the
// key form of credentials and a full round trip.
#include "config/configfile.h"
#include "config/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Passed to every read. When the file holds no SIP account, the credentials this key encodes
// become the account and password, as the defaults test checks.
const QString FactoryKey = QStringLiteral("WnE3OnJ0Ug=="); // Zq7:rtR

// Parses the bytes as an INI file and reads the configuration from it. An empty array gives a file
// with nothing in it, so every field takes its default; scale multiplies the default window
// position.
TConfig readText(const QByteArray &text, int scale = 1)
{
    IniFile ini;
    ini.loadFromData(text);
    return ConfigFile::read(ini, scale, FactoryKey);
}

TConfig fullConfig()
{
    TConfig c;
    c.SIPserverIP = QStringLiteral("pbx.local");
    c.SIPserverPort = 5070;
    c.SIPserverAccount = QStringLiteral("desk");
    // A colon and a space in the password check that the encoding keeps both.
    c.SIPserverPassword = QStringLiteral("pa:ss word");
    c.SIPauthenticationID = QStringLiteral("auth");
    c.SIPregistrarIP = QStringLiteral("reg.local");
    c.SIPregistrarPort = 5080;
    c.SIPproxyIP = QStringLiteral("proxy.local");
    c.SIPproxyPort = 5090;
    c.OutboundProxyIP = QStringLiteral("out.local");
    c.NATcase = 1;
    c.Public_IP = QStringLiteral("203.0.113.9");
    c.STUN_IP = QStringLiteral("stun.local");
    c.FirstRun = false;
    c.ChMinimizeOnStart = false;
    c.CurrentLanguageISO = QStringLiteral("cs");
    c.LocalRing = QStringLiteral("ring.wav");
    c.DtmfMethod = DtmfMethod::SipInfo;
    c.GridShown = true;
    c.GridSize = 2;
    c.GridDoors = QStringLiteral("100,0,7");
    c.Doors = MaxDoors;
    for (int d = 0; d < MaxDoors; ++d) {
        TDoor &door = c.Door[d];
        // Quotes in the name check that a save and a read keep them.
        door.DoorName = QStringLiteral("Door \"%1\"").arg(d + 1);
        door.DoorPhoneIP = QStringLiteral("10.0.%1.%2").arg(d / 250).arg(d % 250 + 1);
        door.DoorPhonePort = quint16(8000 + d);
        door.DoorPhonePassword = EncodeCredentials(QStringLiteral("admin"), QString::number(d));
        door.DoorPhoneCallNumber = QString::number(100 + d);
        // Only odd doors get an incoming number, and only doors whose index is not a multiple of 3
        // get a video link, so empty values are round-tripped too.
        door.DoorPhoneIncommingCallNumber = d % 2 ? QString::number(900 + d) : QString();
        door.DoorPhoneVideoLink
            = d % 3 ? QStringLiteral("rtsp://u:p@10.2.0.%1/stream").arg(d) : QString();
        for (int n = 0; n < RelayCount; ++n) {
            TRelay &relay = door.Rele[n];
            relay.ReleTone = QStringLiteral("*%1%2#").arg(d).arg(n);
            relay.CameraRele = QStringLiteral("http://10.1.%1.%2/video.mjpg").arg(d).arg(n);
            relay.CameraUser = QStringLiteral("user%1").arg(n);
            relay.CameraPassword = EncodeCredentials(relay.CameraUser, QStringLiteral("pw"));
        }
    }
    return c;
}
} // namespace

class TestConfigFile : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutFile_data();
    void defaultsWithoutFile();
    void doorRules_data();
    void doorRules();
    void credentials_data();
    void credentials();
    void roundTripOfAHundredDoors();
    void handEditedFile();
    void removedDoorLeavesNoSection();
    void failedSaveKeepsTheOldFile();
    void cameraGridKeys_data();
    void cameraGridKeys();
};

void TestConfigFile::defaultsWithoutFile_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("96 dpi") << 1;
    QTest::newRow("192 dpi") << 2;
}

// Only the default position scales: at scale 2 it becomes 50, 50, while the width and height stay
// 658 and 676.
void TestConfigFile::defaultsWithoutFile()
{
    QFETCH(int, scale);
    const TConfig c = readText({}, scale);
    QCOMPARE(c.SIPserverIP, QStringLiteral("192.168.1.250"));
    QCOMPARE(c.SIPserverPort, 5060);
    QCOMPARE(c.SIPregistrarIP, QString());
    QCOMPARE(c.SIPregistrarPort, 5060);
    QCOMPARE(c.SIPproxyIP, QString());
    QCOMPARE(c.SIPproxyPort, 5060);
    QCOMPARE(c.NATcase, 0);
    QCOMPARE(c.DtmfMethod, DtmfMethod::Tones);
    // With no account in the file, the account and password come from FactoryKey.
    QCOMPARE(c.SIPserverAccount, QStringLiteral("Zq7"));
    QCOMPARE(c.SIPserverPassword, QStringLiteral("rtR"));
    QCOMPARE(c.Doors, 1);
    QCOMPARE(c.Door[0].DoorName, QStringLiteral("###"));
    QCOMPARE(c.Door[0].DoorPhoneIP, QStringLiteral("192.168.1.250"));
    QCOMPARE(c.Door[0].DoorPhonePort, quint16(80));
    QCOMPARE(c.Door[0].DoorPhoneCallNumber, QStringLiteral("250"));
    QCOMPARE(c.CurrentLanguageISO, QStringLiteral("en"));
    QCOMPARE(c.LocalRing, QStringLiteral("sound1.wav"));
    QVERIFY(c.FirstRun);
    QVERIFY(c.ChMinimizeOnStart);
    QCOMPARE(c.Form_Width, 658);
    QCOMPARE(c.Form_Height, 676);
    QCOMPARE(c.Form_Left, scale * 25);
    QCOMPARE(c.Form_Top, scale * 25);
    // The single picture, as before the grid existed.
    QVERIFY(!c.GridShown);
    QCOMPARE(c.GridSize, 3);
    QCOMPARE(c.GridDoors, QString());
}

void TestConfigFile::doorRules_data()
{
    // The columns are the Application lines, the Doors value and the count read back. Each row's
    // file always has five door sections named D1 to D5.
    QTest::addColumn<QByteArray>("application");
    QTest::addColumn<QByteArray>("doors");
    QTest::addColumn<int>("expectedDoors");

    // A first run reads one door, whether FirstRun is 1 or the key is absent.
    QTest::newRow("first run reads one door whatever the count")
        << QByteArray("FirstRun=1") << QByteArray("5") << 1;
    QTest::newRow("first run by missing key") << QByteArray() << QByteArray("5") << 1;
    QTest::newRow("five doors") << QByteArray("FirstRun=0") << QByteArray("5") << 5;
    // 100 is taken as given; the rows below show that 101 is not.
    QTest::newRow("hundred doors") << QByteArray("FirstRun=0") << QByteArray("100") << 100;
    QTest::newRow("zero") << QByteArray("FirstRun=0") << QByteArray("0") << 0;
    // A count out of range loses no door: the sections in the file count.
    QTest::newRow("101 keeps the sections") << QByteArray("FirstRun=0") << QByteArray("101") << 5;
    QTest::newRow("negative keeps the sections")
        << QByteArray("FirstRun=0") << QByteArray("-3") << 5;
    QTest::newRow("not a number keeps the sections")
        << QByteArray("FirstRun=0") << QByteArray("x") << 5;
}

void TestConfigFile::doorRules()
{
    QFETCH(QByteArray, application);
    QFETCH(QByteArray, doors);
    QFETCH(int, expectedDoors);
    // Five door sections follow the Register section, whatever count it gives.
    QByteArray text = "[Application]\n" + application + "\n[Register]\nDoors=" + doors + "\n";
    for (int d = 1; d <= 5; ++d)
        text += "[Door " + QByteArray::number(d) + "]\nDoorName=D" + QByteArray::number(d) + "\n";
    const TConfig c = readText(text);
    QCOMPARE(c.Doors, expectedDoors);
    // qMin keeps the check to the five named sections when 100 doors are read.
    for (int d = 0; d < qMin(expectedDoors, 5); ++d)
        QCOMPARE(c.Door[d].DoorName, QStringLiteral("D%1").arg(d + 1));
    // A save without changes writes exactly the doors that were read.
    const IniFile saved = ConfigFile::write(c, {676, 658, 25, 25});
    for (int d = 1; d <= 5; ++d)
        QCOMPARE(saved.hasSection(QStringLiteral("Door %1").arg(d)), d <= expectedDoors);
}

void TestConfigFile::credentials_data()
{
    // Encoding takes a user and password to a key, and decoding takes the key back to the pair. An
    // empty user or password gives an empty key, which decodes to an empty pair.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("decodedUser");
    QTest::addColumn<QString>("decodedPassword");

    QTest::newRow("both") << "Zq7"
                          << "rtR"
                          << "WnE3OnJ0Ug=="
                          << "Zq7"
                          << "rtR";
    QTest::newRow("empty password gives empty key") << "user"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << "";
    QTest::newRow("empty user gives empty key") << ""
                                                << "pw"
                                                << ""
                                                << ""
                                                << "";
    // The user ends at its colon, so a colon inside the password comes back whole.
    QTest::newRow("colon in password") << "u"
                                       << "a:b"
                                       << "dTphOmI="
                                       << "u"
                                       << "a:b";
    // A character outside Latin-1 is stored as ?, while one inside Latin-1 comes back as it was.
    QTest::newRow("character above 255 becomes ?")
        << "u" << QString::fromUtf8("p\xc5\x99") << "dTpwPw=="
        << "u"
        << "p?";
    QTest::newRow("latin-1 character kept") << "u" << QString::fromUtf8("\xc3\xa9") << "dTrp"
                                            << "u" << QString::fromUtf8("\xc3\xa9");
}

void TestConfigFile::credentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, key);
    QFETCH(QString, decodedUser);
    QFETCH(QString, decodedPassword);
    QCOMPARE(EncodeCredentials(user, password), key);
    const TCredentials back = DecodeCredentials(key);
    QCOMPARE(back.User, decodedUser);
    QCOMPARE(back.Password, decodedPassword);
}

void TestConfigFile::roundTripOfAHundredDoors()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(ConfigFile::FileName);
    const TConfig original = fullConfig();
    // The geometry passed to save() replaces the record's own window fields in the file.
    QVERIFY(ConfigFile::save(path, original, {700, 682, 40, 30}));

    IniFile ini;
    QVERIFY(ini.load(path));
    TConfig loaded = ConfigFile::read(ini, 1, FactoryKey);
    QCOMPARE(loaded.Form_Height, 700);
    QCOMPARE(loaded.Form_Width, 682);
    QCOMPARE(loaded.Form_Top, 40);
    QCOMPARE(loaded.Form_Left, 30);
    // The read geometry is set back to the original's, so == compares every other field.
    loaded.Form_Height = original.Form_Height;
    loaded.Form_Width = original.Form_Width;
    loaded.Form_Top = original.Form_Top;
    loaded.Form_Left = original.Form_Left;
    QVERIFY(loaded == original);
    // No section is written beyond the last door slot.
    QVERIFY(!ini.hasSection(QStringLiteral("Door 101")));
}

void TestConfigFile::handEditedFile()
{
    IniFile ini;
    QVERIFY(ini.load(QStringLiteral(TIVOK_TEST_DATA_DIR "/config/handedited.ini")));
    const TConfig c = ConfigFile::read(ini, 1, FactoryKey);
    QCOMPARE(c.Form_Height, 800);
    QCOMPARE(c.Form_Width, 658); // not a number: default
    QVERIFY(!c.FirstRun);
    QVERIFY(c.ChMinimizeOnStart); // missing: default
    QCOMPARE(c.CurrentLanguageISO, QStringLiteral("de"));
    QCOMPARE(c.LocalRing, QStringLiteral("ring.wav"));
    QCOMPARE(c.SIPserverIP, QStringLiteral("pbx.example.org"));
    QCOMPARE(c.SIPserverPort, 5060); // 0x13C4
    // A damaged key must not stop the start-up: no account.
    QCOMPARE(c.SIPserverAccount, QString());
    QCOMPARE(c.SIPserverPassword, QString());
    QCOMPARE(c.NATcase, 2);
    QCOMPARE(c.DtmfMethod, DtmfMethod::Tones); // a file from before the setting
    QCOMPARE(c.Doors, 2);
    QCOMPARE(c.Door[0].DoorName, QStringLiteral("Front gate"));
    QCOMPARE(c.Door[0].DoorPhoneIP, QStringLiteral("192.168.1.250"));
    // 65616 − 65536 = 80.
    QCOMPARE(c.Door[0].DoorPhonePort, quint16(80)); // 65616 keeps its low 16 bits
    QCOMPARE(c.Door[0].Rele[0].ReleTone, QStringLiteral("*12#"));
    QCOMPARE(c.Door[0].Rele[0].CameraRele, QStringLiteral("http://cam/video.mjpg"));
    QCOMPARE(c.Door[0].Rele[1].ReleTone, QString());
    QCOMPARE(c.Door[1].DoorName, QStringLiteral("###"));
    // The second door gets the default name ###, and the largest 16-bit port, 65535, is kept as it
    // is.
    QCOMPARE(c.Door[1].DoorPhonePort, quint16(65535));
}

void TestConfigFile::removedDoorLeavesNoSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(ConfigFile::FileName);
    TConfig c = fullConfig();
    c.Doors = 3;
    // Saving with fewer doors over the same path rewrites the file, so the removed door's section
    // does not linger.
    QVERIFY(ConfigFile::save(path, c, {}));
    c.Doors = 2;
    QVERIFY(ConfigFile::save(path, c, {}));
    IniFile ini;
    QVERIFY(ini.load(path));
    QVERIFY(ini.hasSection(QStringLiteral("Door 2")));
    QVERIFY(!ini.hasSection(QStringLiteral("Door 3")));
}

void TestConfigFile::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(ConfigFile::FileName);
    TConfig c = fullConfig();
    QVERIFY(ConfigFile::save(path, c, {}));
    // The bytes of the first save, compared at the end.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A folder that cannot be written: the save fails and says so, and the
    // configuration that was there is still there.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    c.Doors = 1;
    const bool saved = ConfigFile::save(path, c, {});
    // Rights are given back before any check, so a failed check cannot leave a folder that
    // QTemporaryDir is unable to delete.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Some accounts, such as root, can write in the folder anyway; the save then succeeds and
    // there is nothing to test.
    if (saved)
        QSKIP("running with rights that ignore folder permissions");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestConfigFile::cameraGridKeys_data()
{
    // Each row holds the grid keys added to the Application section, then the grid flag, size and
    // door list read from them, and how many problem lines the read reports.
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("doors");
    QTest::addColumn<int>("problems");

    // With no key the grid is off, its size is 3 and its door list is empty, with nothing
    // reported.
    QTest::newRow("none") << QByteArray() << false << 3 << QString() << 0;
    QTest::newRow("2x2") << QByteArray("CameraGrid=1\nCameraGridSize=2\nCameraGridDoors=3,0,1\n")
                         << true << 2 << "3,0,1" << 0;
    // A size in the $ hex form is accepted, and blanks in the door list are kept as written,
    // without a complaint.
    QTest::newRow("hex size, blanks")
        << QByteArray("CameraGridSize=$3\nCameraGridDoors= 1 , 2\n") << false << 3 << "1 , 2" << 0;
    QTest::newRow("flag not 0 or 1")
        << QByteArray("CameraGrid=2\n") << false << 3 << QString() << 1;
    // A size of 4 is refused and the default 3 is used, with one line; the flag still reads as
    // shown.
    QTest::newRow("size 4") << QByteArray("CameraGrid=1\nCameraGridSize=4\n") << true << 3
                            << QString() << 1;
    QTest::newRow("size not a number")
        << QByteArray("CameraGridSize=big\n") << false << 3 << QString() << 1;
    // Three doors exist and 0 is accepted, as in the 2x2 row. 5, -2 and two are each replaced by 0
    // and each gives a line: 3 in all.
    QTest::newRow("no such door") << QByteArray("CameraGridDoors=1,5,-2,two,3\n") << false << 3
                                  << "1,0,0,0,3" << 3;
    // A 2 × 2 grid has 4 tiles, so the six entries are cut to the first four, with one line for
    // the cut.
    QTest::newRow("more than the tiles")
        << QByteArray("CameraGridSize=2\nCameraGridDoors=1,2,3,1,2,0\n") << false << 2 << "1,2,3,1"
        << 1;
    // Size 3 keeps only 9 entries, 1,x,1,x,1,x,1,x,1, and only these are checked. The four x
    // become 0 with a line each, and the cut adds one more: 5 lines.
    QTest::newRow("thousands of doors")
        << "CameraGridDoors=" + QByteArray("1,x,").repeated(1000) + "\n"
        << false << 3 << "1,0,1,0,1,0,1,0,1" << 5;
}

// Three doors; what the file says of the grid, what the program makes of it
// and how many log lines tell what could not be used.
void TestConfigFile::cameraGridKeys()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, shown);
    QFETCH(int, size);
    QFETCH(QString, doors);
    QFETCH(int, problems);

    IniFile ini;
    ini.loadFromData("[Application]\nFirstRun=0\n" + keys
                     + "[Register]\nDoors=3\n[Door 1]\n[Door 2]\n[Door 3]\n");
    QStringList lines;
    // The last argument collects the lines that report what could not be used; {} passes an empty
    // value for the argument before it.
    const TConfig c = ConfigFile::read(ini, 1, FactoryKey, {}, &lines);
    QCOMPARE(c.GridShown, shown);
    QCOMPARE(c.GridSize, size);
    QCOMPARE(c.GridDoors, doors);
    QCOMPARE(lines.size(), problems);
    for (const QString &line : std::as_const(lines))
        QVERIFY2(line.startsWith(QLatin1String("ERROR: ")), qPrintable(line));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, as nothing here needs widgets.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
