// The settings dialog's rules without the window: the held passwords and
// their mask, the number fields, the language list, the working copy of
// the doors, the ring-tone list and the autostart entry's Exec quoting.
#include "settings/settingscredentials.h"
#include "settings/settingsdoortabs.h"
#include "settings/settingslanguages.h"
#include "settings/settingsnumbers.h"
#include "settings/settingsringtones.h"
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace SettingsCredentials;

// Calls the settings helpers directly, with no dialog shown; each slot that has a _data partner
// runs once for every row the partner adds.
class TestSettingsRules : public QObject
{
    Q_OBJECT
private slots:
    void passwordLeft_data();
    void passwordLeft();
    void heldCredentialsFollowTheDoor();
    void ports_data();
    void ports();
    void languageItems_data();
    void languageItems();
    void flagPictureNames_data();
    void flagPictureNames();
    void workingCopy();
    void ringToneEntries();
    void execQuoting_data();
    void execQuoting();
};

void TestSettingsRules::passwordLeft_data()
{
    // Each row gives the kind of edit, the text left in it, the camera user name, the value held
    // before, and the held value and shown text expected afterwards.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("expectHeld");
    QTest::addColumn<QString>("expectShown");

    const QString m = Mask;
    QTest::newRow("sip: typed") << "sip"
                                << "abc"
                                << ""
                                << ""
                                << "abc" << m;
    QTest::newRow("sip: replaces") << "sip"
                                   << "new"
                                   << ""
                                   << "old"
                                   << "new" << m;
    // Leaving the mask unchanged in the edit keeps "old" held.
    QTest::newRow("sip: mask keeps") << "sip" << m << ""
                                     << "old"
                                     << "old" << m;
    // A # anywhere in the text keeps what was held, not only a trailing one: "a#b" leaves "old".
    QTest::newRow("sip: # keeps") << "sip"
                                  << "a#b"
                                  << ""
                                  << "old"
                                  << "old" << m;
    // With nothing held, text containing # gives an empty held value and an empty shown text, so
    // no mask stands for a password that does not exist.
    QTest::newRow("sip: # with nothing held") << "sip"
                                              << "#"
                                              << ""
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("sip: emptied forgets") << "sip"
                                          << ""
                                          << ""
                                          << "old"
                                          << ""
                                          << "";

    // A door password is held as the EncodeCredentials key of user "admin" and the typed text, so
    // typing "pw" must give adminKey.
    const QString adminKey = EncodeCredentials("admin", "pw");
    QTest::newRow("door: typed") << "door"
                                 << "pw"
                                 << ""
                                 << "" << adminKey << m;
    QTest::newRow("door: mask keeps") << "door" << m << "" << adminKey << adminKey << m;
    QTest::newRow("door: # keeps") << "door"
                                   << "x#y"
                                   << "" << adminKey << adminKey << m;
    QTest::newRow("door: # with nothing held") << "door"
                                               << "x#"
                                               << ""
                                               << ""
                                               << ""
                                               << "";
    QTest::newRow("door: emptied forgets") << "door"
                                           << ""
                                           << "" << adminKey << ""
                                           << "";

    // A camera key uses the row's user name: "cam" with "pw" makes camKey.
    const QString camKey = EncodeCredentials("cam", "pw");
    QTest::newRow("camera: typed") << "camera"
                                   << "pw"
                                   << "cam"
                                   << "" << camKey << m;
    // "##" is treated like any other text containing # and keeps camKey.
    QTest::newRow("camera: # keeps") << "camera"
                                     << "##"
                                     << "cam" << camKey << camKey << m;
    QTest::newRow("camera: # with nothing held") << "camera"
                                                 << "#"
                                                 << "cam"
                                                 << ""
                                                 << ""
                                                 << "";
    // With no user name, a typed camera password is discarded, and the key held before goes with
    // it.
    QTest::newRow("camera: no user discards") << "camera"
                                              << "pw"
                                              << "" << camKey << ""
                                              << "";
    QTest::newRow("camera: emptied forgets") << "camera"
                                             << ""
                                             << "cam" << camKey << ""
                                             << "";
}

void TestSettingsRules::passwordLeft()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, user);
    QFETCH(QString, held);
    QFETCH(QString, expectHeld);
    QFETCH(QString, expectShown);
    // sipPasswordLeft and doorPasswordLeft take the text and the held value, and
    // cameraPasswordLeft also takes the user name. Each returns the new held value together with
    // the text the edit should show.
    EditOutcome outcome;
    if (edit == "sip")
        outcome = sipPasswordLeft(typed, held);
    else if (edit == "door")
        outcome = doorPasswordLeft(typed, held);
    else
        outcome = cameraPasswordLeft(typed, user, held);
    QCOMPARE(outcome.held, expectHeld);
    QCOMPARE(outcome.shown, expectShown);
}

void TestSettingsRules::heldCredentialsFollowTheDoor()
{
    TDoor door;
    door.DoorPhonePassword = "door-key";
    for (int k = 0; k < RelayCount; ++k)
        door.Rele[k].CameraPassword = QStringLiteral("camera-key-%1").arg(k + 1);
    HeldCredentials held;
    held.HesloSIP = "sip";
    // loadDoor takes the door password and every camera password into held, and storeDoor writes
    // them back into another door unchanged.
    held.loadDoor(door);
    TDoor copy;
    held.storeDoor(copy);
    QCOMPARE(copy.DoorPhonePassword, door.DoorPhonePassword);
    for (int k = 0; k < RelayCount; ++k)
        QCOMPARE(copy.Rele[k].CameraPassword, door.Rele[k].CameraPassword);
    // forgetDoor clears HesloVidea and every HesloKamera entry, but not HesloSIP, as the last
    // check shows.
    held.forgetDoor();
    QVERIFY(held.HesloVidea.isEmpty());
    for (const QString &camera : held.HesloKamera)
        QVERIFY(camera.isEmpty());
    QCOMPARE(held.HesloSIP, QStringLiteral("sip")); // the account's password is not the door's
}

void TestSettingsRules::ports_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port"); // -1: refused
    // parsePort accepts ASCII decimal digits in 1..65535, with blanks around and leading zeros
    // allowed; any other text gives no value, which value_or turns into -1.
    QTest::newRow("sip default") << "5060" << 5060;
    QTest::newRow("lowest") << "1" << 1;
    QTest::newRow("highest") << "65535" << 65535;
    QTest::newRow("blanks around") << " 80 " << 80;
    QTest::newRow("leading zeros") << "0080" << 80;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("above 16 bits") << "65536" << -1;
    // 65616 is 65536 + 80, so a value cut to 16 bits would read as 80; it must be refused instead.
    QTest::newRow("would wrap to 80") << "65616" << -1;
    QTest::newRow("too long") << "123456" << -1;
    QTest::newRow("sign") << "+80" << -1;
    QTest::newRow("hex") << "0x50" << -1;
    QTest::newRow("letters") << "8o" << -1;
    // These Arabic-Indic digits are digits in Unicode, but only ASCII digits are accepted.
    QTest::newRow("arabic digits") << QString::fromUtf8("٨٠") << -1;
}

void TestSettingsRules::ports()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    const auto parsed = SettingsNumbers::parsePort(text);
    QCOMPARE(parsed.value_or(-1), port);
}

void TestSettingsRules::languageItems_data()
{
    QTest::addColumn<QString>("iso");
    QTest::addColumn<int>("item");
    // The item index follows this list order, so "en" is item 0 and "cs" is item 7.
    const QStringList codes {"en", "de", "fr", "es", "it", "pl", "ro", "cs"};
    for (int i = 0; i < codes.size(); ++i)
        QTest::addRow("%s", qPrintable(codes[i])) << codes[i] << i;
    // Any code not in the list, whether in another case, empty, unknown or with a blank, falls
    // back to item 0.
    QTest::newRow("upper case is not cs") << "CS" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unknown") << "sk" << 0;
    QTest::newRow("blank around") << " de" << 0;
}

void TestSettingsRules::languageItems()
{
    QFETCH(QString, iso);
    QFETCH(int, item);
    QCOMPARE(SettingsLanguages::indexOf(iso), item);
    QCOMPARE(SettingsLanguages::codes().size(), 8);
}

void TestSettingsRules::flagPictureNames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("name");
    // The name upper-cases the code and picks a size from the scale: 1 gives 30x20, 2 gives 60x40
    // and 3 gives 45x30, while a scale of 0 is expected to give the 30x20 of scale 1.
    QTest::newRow("96 dpi") << "cs" << 1 << "vlajka_CS_30x20";
    QTest::newRow("192 dpi") << "en" << 2 << "vlajka_EN_60x40";
    QTest::newRow("288 dpi") << "de" << 3 << "vlajka_DE_45x30";
    QTest::newRow("below 96 dpi") << "ro" << 0 << "vlajka_RO_30x20";
}

void TestSettingsRules::flagPictureNames()
{
    QFETCH(QString, code);
    QFETCH(int, scale);
    QFETCH(QString, name);
    QCOMPARE(SettingsLanguages::flagPictureName(code, scale), name);
}

void TestSettingsRules::workingCopy()
{
    TConfig config;
    config.Doors = 2;
    config.Door[0].DoorName = "A";
    config.Door[1].DoorName = "B";
    config.Door[2].DoorName = "beyond the count";

    SettingsDoorTabs doors;
    // loadFrom takes the first config.Doors entries; with Doors set to 2, door 2's entry "beyond
    // the count" is not loaded.
    doors.loadFrom(config);
    QCOMPARE(doors.count(), 2);
    // append returns the index of the new door, which is the count before the call: 2 here.
    QCOMPARE(doors.append(), 2);
    // presetDoor(3) fills the door with preset values; its name is the door's number as text.
    doors.Tabs[2] = SettingsDoorTabs::presetDoor(3);
    QCOMPARE(doors.Tabs[2].DoorName, QStringLiteral("3"));
    QCOMPARE(doors.Tabs[2].DoorPhoneIP, QStringLiteral("192.168.1.250"));
    QCOMPARE(doors.Tabs[2].DoorPhonePort, quint16(80));
    QCOMPARE(doors.Tabs[2].DoorPhoneCallNumber, QStringLiteral("250"));
    // Two removals bring the count from 3 down to 1.
    QVERIFY(doors.removeLast());
    QVERIFY(doors.removeLast());

    TConfig saved = config;
    doors.storeInto(saved);
    // storeInto sets Doors to the working count, 1, and writes Door[0] only. Door[1] keeps "B"
    // even though it is no longer counted.
    QCOMPARE(saved.Doors, 1);
    QCOMPARE(saved.Door[0].DoorName, QStringLiteral("A"));
    // Entries beyond the count are left as they were.
    QCOMPARE(saved.Door[1].DoorName, QStringLiteral("B"));
    QCOMPARE(saved.Door[2].DoorName, QStringLiteral("beyond the count"));

    // Appending until isFull reaches MaxDoors; after that, append returns -1 and leaves the count
    // unchanged.
    while (!doors.isFull())
        doors.append();
    QCOMPARE(doors.count(), MaxDoors);
    QCOMPARE(doors.append(), -1);
    QCOMPARE(doors.count(), MaxDoors);

    // A count of 0, a negative count or a count of 101 loads no doors, and removeLast then returns
    // false on the empty copy.
    for (int bad : {0, -1, 101}) {
        config.Doors = bad;
        doors.loadFrom(config);
        QCOMPARE(doors.count(), 0);
        QVERIFY(!doors.removeLast());
    }
}

void TestSettingsRules::ringToneEntries()
{
    QTemporaryDir program;
    QVERIFY(program.isValid());
    // No res/ at all: only "No Sound".
    QCOMPARE(SettingsRingTones::entries(program.path()), QStringList {"No Sound"});

    QVERIFY(QDir(program.path()).mkdir("res"));
    // notes.txt is skipped because it is not .wav, and the directory folder.wav is skipped because
    // it is not a file.
    for (const char *name : {"zvonek.wav", "Ahoj.wav", "bell.wav", "notes.txt"}) {
        QFile file(program.filePath(QStringLiteral("res/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(program.path()).mkdir("res/folder.wav"));
    // The .wav files are listed ordered by name, and "No Sound" always comes last.
    const QStringList expected {"Ahoj.wav", "bell.wav", "zvonek.wav", "No Sound"};
    QCOMPARE(SettingsRingTones::entries(program.path()), expected);

    // fileOf gives the path under res/ for a listed entry. It gives an empty string for "No
    // Sound", a missing file, a directory, and a name that reaches outside res/ through "../".
    QCOMPARE(SettingsRingTones::fileOf(program.path(), "bell.wav"),
             program.filePath("res/bell.wav"));
    QVERIFY(SettingsRingTones::fileOf(program.path(), "No Sound").isEmpty());
    QVERIFY(SettingsRingTones::fileOf(program.path(), "gone.wav").isEmpty());
    QVERIFY(SettingsRingTones::fileOf(program.path(), "folder.wav").isEmpty());
    QVERIFY(SettingsRingTones::fileOf(program.path(), "../res/bell.wav").isEmpty());
}

void TestSettingsRules::execQuoting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    // The Exec value always wraps the path in double quotes. Inside the quotes, ", $ and ` are
    // each preceded by two backslashes, a backslash becomes four, % becomes %%, and a line break
    // becomes the two characters backslash and n.
    QTest::newRow("plain") << "/opt/tivok/tivok"
                           << R"("/opt/tivok/tivok")";
    QTest::newRow("blank") << "/opt/My Apps/tivok"
                           << R"("/opt/My Apps/tivok")";
    QTest::newRow("double quote") << R"(/opt/a"b/tivok)"
                                  << R"("/opt/a\\"b/tivok")";
    QTest::newRow("dollar") << "/opt/$HOME/tivok"
                            << R"("/opt/\\$HOME/tivok")";
    QTest::newRow("backtick") << "/opt/`id`/tivok"
                              << R"("/opt/\\`id\\`/tivok")";
    QTest::newRow("backslash") << R"(/opt/a\b/tivok)"
                               << R"("/opt/a\\\\b/tivok")";
    QTest::newRow("percent") << "/opt/100%/tivok"
                             << R"("/opt/100%%/tivok")";
    // Because the line break is written as backslash-n, the path cannot start a second Exec= line;
    // execQuoting checks that the entry has exactly one.
    QTest::newRow("line break") << "/opt/a\nExec=x/tivok"
                                << R"("/opt/a\nExec=x/tivok")";
}

void TestSettingsRules::execQuoting()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(AutoStart::quoteExec(path), exec);
    // The entry must start with [Desktop Entry], have exactly one line beginning Exec= that
    // carries quoteExec's output, and contain Type=Application.
    const QStringList lines = AutoStart::desktopEntry(path).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QCOMPARE(lines.filter(QRegularExpression("^Exec=")), QStringList {"Exec=" + exec});
    QVERIFY(lines.contains("Type=Application"));
}

QTEST_GUILESS_MAIN(TestSettingsRules)
#include "tst_settingsrules.moc"
