// The engine's configuration file: the keys the program owns, and their
// update in place in a file the engine keeps its own keys in.

#include "config/inifile.h"
#include "sip/linphonerc.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const LinphoneRc::Paths paths {QStringLiteral("/opt/tivok"),
                               QStringLiteral("/home/u/.config/Tivok")};
// Passed to rows() as the version; rowValues expects it back as the auth_info_0 username, and as
// userid too while no authentication id is set.
const QString version = QStringLiteral("Tivok 1.3.6");

// Baseline that every test starts from and changes one field of. The server address puts rows() in
// server mode, which gives sip_port -1, and the ring name is joined onto the install folder, the
// first of paths, plus "/res/".
TConfig serverConfig()
{
    TConfig config;
    config.SIPserverIP = QStringLiteral("10.0.0.1");
    config.SIPserverPort = 5060;
    config.LocalRing = QStringLiteral("ring1.wav");
    return config;
}

QString valueOf(const QList<LinphoneRc::Row> &rows, const QString &section, const QString &key)
{
    for (const LinphoneRc::Row &row : rows) {
        if (row.section == section && row.key == key)
            return row.value;
    }
    return QStringLiteral("<none>");
}

// A file that cannot be opened reads as an empty array, so a later QCOMPARE against the expected
// bytes fails instead of the test stopping early.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "key" of a "key=value" line, trimmed; empty for other lines.
QByteArray keyOf(const QByteArray &line)
{
    // Splits at the first '=', so "recv_fmtp=profile-level-id=..." yields recv_fmtp, and a section
    // header yields nothing. Trimming turns "sip_port =-1" into sip_port. Lowercasing means the
    // owned-key lookup ignores case in the engine's file.
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : line.left(equals).trimmed().toLower();
}

} // namespace

// Unit tests of LinphoneRc. They cover the rows it builds from a configuration and the update()
// that merges those rows into a file on disk, next to keys the engine wrote itself.
class TestLinphoneRc : public QObject
{
    Q_OBJECT

private slots:
    void rowsInOrder();
    void rowValues_data();
    void rowValues();
    void natCase_data();
    void natCase();
    void dtmfMethod_data();
    void dtmfMethod();
    void modeLogLine();
    void firstWriteIntoMissingFile();
    void updateInPlaceKeepsEngineKeys();
    void secondUpdateChangesNothing();
    void unreadableFileIsLeftAlone();
    void unwritableFolder();
};

// Compares every section/key pair in rows() order. firstWriteIntoMissingFile shows that a new file
// gets its sections and keys in this same order, so reordering rows changes the written file.
void TestLinphoneRc::rowsInOrder()
{
    const QList<LinphoneRc::Row> rows = LinphoneRc::rows(serverConfig(), version, paths);
    QStringList keys;
    for (const LinphoneRc::Row &row : rows)
        keys.append(row.section + QLatin1Char('/') + row.key);
    QStringList expected = {
        "misc/user_certificates_path",
        "sound/local_ring",
        "sound/remote_ring",
        "sound/playback_dev_id",
        "sound/ringer_dev_id",
        "sound/capture_dev_id",
        "sip/use_info",
        "sip/use_rfc2833",
        "sip/use_ipv6",
        "sip/sip_port",
        "sip/sip_tcp_port",
        "sip/sip_tls_port",
        "proxy_0/reg_sendregister",
        "auth_info_0/username",
        "auth_info_0/userid",
        "rtp/audio_rtp_port",
        "rtp/video_rtp_port",
        "rtp/text_rtp_port",
        "net/nat_address",
        "net/stun_server",
        "net/use_nat",
        "net/use_stun",
        "net/use_ice",
    };
    // Eleven codec sections, 0 through 10 inclusive. Each has only an enabled row.
    for (int n = 0; n <= 10; ++n)
        expected.append(QStringLiteral("audio_codec_%1/enabled").arg(n));
    // video_codec_1 comes before video_codec_0, and only codec 1 carries a recv_fmtp row.
    expected += QStringList {"video_codec_1/enabled",
                             "video_codec_1/recv_fmtp",
                             "video_codec_0/enabled",
                             "video/automatically_accept",
                             "video/automatically_initiate",
                             "video/self_view",
                             "video/show_local",
                             "video/size"};
    QCOMPARE(keys, expected);
}

// Each row names one change applied to serverConfig() by rowValues, plus one section/key and its
// expected value. An empty change tests the baseline itself.
void TestLinphoneRc::rowValues_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::addRow("certificates beside the configuration")
        << ""
        << "misc"
        << "user_certificates_path"
        << "/home/u/.config/Tivok/linphone-usr-crt";
    QTest::addRow("local ring") << ""
                                << "sound"
                                << "local_ring"
                                << "/opt/tivok/res/ring1.wav";
    // With no ring name the path is still built by joining, so it ends in the resource folder's
    // trailing slash rather than being dropped.
    QTest::addRow("local ring empty") << "noRing"
                                      << "sound"
                                      << "local_ring"
                                      << "/opt/tivok/res/";
    QTest::addRow("remote ring") << ""
                                 << "sound"
                                 << "remote_ring"
                                 << "/opt/tivok/res/ring.wav";
    QTest::addRow("devices") << ""
                             << "sound"
                             << "capture_dev_id"
                             << "ALSA: default device";
    // A server address makes the engine take a random SIP port (-1). Clearing the address (p2p)
    // pins it to 5060, the same split modeLogLine reports.
    QTest::addRow("server mode: random port") << ""
                                              << "sip"
                                              << "sip_port"
                                              << "-1";
    QTest::addRow("peer-to-peer: 5060") << "p2p"
                                        << "sip"
                                        << "sip_port"
                                        << "5060";
    QTest::addRow("no register by the engine") << ""
                                               << "proxy_0"
                                               << "reg_sendregister"
                                               << "0";
    QTest::addRow("username") << ""
                              << "auth_info_0"
                              << "username"
                              << "Tivok 1.3.6";
    QTest::addRow("userid without authentication id") << ""
                                                      << "auth_info_0"
                                                      << "userid"
                                                      << "Tivok 1.3.6";
    // A non-empty authentication id replaces the version string in userid only. The username stays
    // the version string in both cases.
    QTest::addRow("userid with authentication id") << "authId"
                                                   << "auth_info_0"
                                                   << "userid"
                                                   << "auth-7";
    QTest::addRow("empty public address kept as a key") << ""
                                                        << "net"
                                                        << "nat_address"
                                                        << "";
    QTest::addRow("empty STUN server kept as a key") << ""
                                                     << "net"
                                                     << "stun_server"
                                                     << "";
    QTest::addRow("public address") << "publicIP"
                                    << "net"
                                    << "nat_address"
                                    << "203.0.113.7";
    QTest::addRow("STUN server") << "stun"
                                 << "net"
                                 << "stun_server"
                                 << "stun.example.net";
    // In the baseline only codecs 3 and 4 are enabled; the expected-file loop in
    // firstWriteIntoMissingFile checks all eleven.
    QTest::addRow("codec 3 on") << ""
                                << "audio_codec_3"
                                << "enabled"
                                << "1";
    QTest::addRow("codec 4 on") << ""
                                << "audio_codec_4"
                                << "enabled"
                                << "1";
    QTest::addRow("codec 0 off") << ""
                                 << "audio_codec_0"
                                 << "enabled"
                                 << "0";
    QTest::addRow("codec 10 off") << ""
                                  << "audio_codec_10"
                                  << "enabled"
                                  << "0";
    QTest::addRow("H.264 parameters") << ""
                                      << "video_codec_1"
                                      << "recv_fmtp"
                                      << "profile-level-id=42801E";
    QTest::addRow("video size") << ""
                                << "video"
                                << "size"
                                << "qvga";
}

// Only the five named changes alter the config. An empty or unrecognized change leaves the
// baseline, which the rows with "" rely on.
void TestLinphoneRc::rowValues()
{
    QFETCH(QString, change);
    TConfig config = serverConfig();
    if (change == QLatin1String("noRing"))
        config.LocalRing.clear();
    else if (change == QLatin1String("p2p"))
        config.SIPserverIP.clear();
    else if (change == QLatin1String("authId"))
        config.SIPauthenticationID = QStringLiteral("auth-7");
    else if (change == QLatin1String("publicIP"))
        config.Public_IP = QStringLiteral("203.0.113.7");
    else if (change == QLatin1String("stun"))
        config.STUN_IP = QStringLiteral("stun.example.net");
    QFETCH(QString, section);
    QFETCH(QString, key);
    // QTEST compares against the "value" column of the current data row, so each data row checks
    // exactly one key.
    QTEST(valueOf(LinphoneRc::rows(config, version, paths), section, key), "value");
}

// NAT cases 0 to 2 write all three net flags, with at most one set: 1 sets use_nat and 2 sets
// use_stun. Any other value, here 3 and -1, emits none of them and leaves the engine's own choice
// in place. Video codec 1 is on for cases 1, 2 and 3 and off for 0 and -1.
void TestLinphoneRc::natCase_data()
{
    QTest::addColumn<int>("natCase");
    QTest::addColumn<QString>("useNat");
    QTest::addColumn<QString>("useStun");
    QTest::addColumn<QString>("useIce");
    QTest::addColumn<QString>("video");
    QTest::addRow("local network") << 0 << "0"
                                   << "0"
                                   << "0"
                                   << "0";
    QTest::addRow("public address") << 1 << "1"
                                    << "0"
                                    << "0"
                                    << "1";
    QTest::addRow("STUN") << 2 << "0"
                          << "1"
                          << "0"
                          << "1";
    QTest::addRow("3: engine's own choice") << 3 << "<none>"
                                            << "<none>"
                                            << "<none>"
                                            << "1";
    QTest::addRow("-1: engine's own choice, no video") << -1 << "<none>"
                                                       << "<none>"
                                                       << "<none>"
                                                       << "0";
}

void TestLinphoneRc::natCase()
{
    QFETCH(int, natCase);
    TConfig config = serverConfig();
    config.NATcase = natCase;
    const QList<LinphoneRc::Row> rows = LinphoneRc::rows(config, version, paths);
    QTEST(valueOf(rows, "net", "use_nat"), "useNat");
    QTEST(valueOf(rows, "net", "use_stun"), "useStun");
    QTEST(valueOf(rows, "net", "use_ice"), "useIce");
    QTEST(valueOf(rows, "video_codec_1", "enabled"), "video");
}

// The enum values map to the two sip flags: tones clear both, Rfc4733 sets use_rfc2833, and
// SipInfo sets use_info. Values outside the enum, 7 and -1 here, give the same rows as tones.
void TestLinphoneRc::dtmfMethod_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("useInfo");
    QTest::addColumn<QString>("useRfc2833");
    QTest::addRow("tones") << int(DtmfMethod::Tones) << "0"
                           << "0";
    QTest::addRow("RFC 4733") << int(DtmfMethod::Rfc4733) << "0"
                              << "1";
    QTest::addRow("SIP INFO") << int(DtmfMethod::SipInfo) << "1"
                              << "0";
    // A value from a damaged file: the tones every intercom understands.
    QTest::addRow("unknown") << 7 << "0"
                             << "0";
    QTest::addRow("negative") << -1 << "0"
                              << "0";
}

void TestLinphoneRc::dtmfMethod()
{
    QFETCH(int, method);
    TConfig config = serverConfig();
    config.DtmfMethod = method;
    const QList<LinphoneRc::Row> rows = LinphoneRc::rows(config, version, paths);
    QTEST(valueOf(rows, "sip", "use_info"), "useInfo");
    QTEST(valueOf(rows, "sip", "use_rfc2833"), "useRfc2833");
}

// The line depends only on whether the server address is empty, like sip_port in rowValues.
void TestLinphoneRc::modeLogLine()
{
    TConfig config = serverConfig();
    QCOMPARE(LinphoneRc::modeLogLine(config),
             QStringLiteral("INFO SIP Server Mode - random internal SIP port"));
    config.SIPserverIP.clear();
    QCOMPARE(LinphoneRc::modeLogLine(config),
             QStringLiteral("INFO Peer-To-Peer Mode - internal SIP port 5060"));
}

// With no file present, update creates it. Each section header appears once, followed by its keys
// in rows() order, with no blank lines and a newline after the last key.
void TestLinphoneRc::firstWriteIntoMissingFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linphonerc"));
    QString error;
    // Passing an error string here also checks that success returns true; its content is not
    // inspected.
    QVERIFY(LinphoneRc::update(path, LinphoneRc::rows(serverConfig(), version, paths), &error));
    QByteArray expected = "[misc]\n"
                          "user_certificates_path=/home/u/.config/Tivok/linphone-usr-crt\n"
                          "[sound]\n"
                          "local_ring=/opt/tivok/res/ring1.wav\n"
                          "remote_ring=/opt/tivok/res/ring.wav\n"
                          "playback_dev_id=ALSA: default device\n"
                          "ringer_dev_id=ALSA: default device\n"
                          "capture_dev_id=ALSA: default device\n"
                          "[sip]\n"
                          "use_info=0\n"
                          "use_rfc2833=0\n"
                          "use_ipv6=0\n"
                          "sip_port=-1\n"
                          "sip_tcp_port=-1\n"
                          "sip_tls_port=-1\n"
                          "[proxy_0]\n"
                          "reg_sendregister=0\n"
                          "[auth_info_0]\n"
                          "username=Tivok 1.3.6\n"
                          "userid=Tivok 1.3.6\n"
                          "[rtp]\n"
                          "audio_rtp_port=7078-7200\n"
                          "video_rtp_port=9078-9200\n"
                          "text_rtp_port=11078\n"
                          "[net]\n"
                          "nat_address=\n"
                          "stun_server=\n"
                          "use_nat=0\n"
                          "use_stun=0\n"
                          "use_ice=0\n";
    // Builds the eleven audio codec sections; n == 3 or 4 gives "enabled=1" and every other n
    // gives "enabled=0".
    for (int n = 0; n <= 10; ++n) {
        expected += "[audio_codec_" + QByteArray::number(n)
            + "]\nenabled=" + (n == 3 || n == 4 ? "1" : "0") + "\n";
    }
    expected += "[video_codec_1]\n"
                "enabled=0\n"
                "recv_fmtp=profile-level-id=42801E\n"
                "[video_codec_0]\n"
                "enabled=0\n"
                "[video]\n"
                "automatically_accept=1\n"
                "automatically_initiate=1\n"
                "self_view=0\n"
                "show_local=0\n"
                "size=qvga\n";
    QCOMPARE(readFile(path), expected);
    // The file holds an account's settings: the owner's only.
    const QFile::Permissions permissions = QFile::permissions(path);
    // Only the group and other read and write bits are tested; the owner bits and execute bits are
    // not checked here.
    QVERIFY(!(permissions
              & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
}

// Merges rows into a copy of a file the engine wrote. It then checks that every row reads back and
// that every line the program does not own survives in order.
void TestLinphoneRc::updateInPlaceKeepsEngineKeys()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linphonerc"));
    QVERIFY(QFile::copy(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/linphonerc.engine"), path));
    // Gives the copy owner read and write, so update can both read and replace it whatever mode
    // the copy ended up with.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = readFile(path);

    TConfig config = serverConfig();
    config.NATcase = 3; // the engine's own NAT keys stay as they are
    const QList<LinphoneRc::Row> rows = LinphoneRc::rows(config, version, paths);
    QString error;
    QVERIFY2(LinphoneRc::update(path, rows, &error), qPrintable(error));
    const QByteArray after = readFile(path);

    // Every row reads back with its value.
    IniFile ini;
    // Reading back through IniFile checks the values as a parser sees them, independent of spacing
    // such as "sip_port =-1".
    QVERIFY(ini.load(path));
    for (const LinphoneRc::Row &row : rows)
        QCOMPARE(ini.readString(row.section, row.key, QStringLiteral("<none>")), row.value);

    // Every line the program does not own is still there, byte for byte and
    // in its order: the lines of the old file, minus the program's keys,
    // form a subsequence of the new file.
    QSet<QByteArray> owned;
    // Owned keys as "section/key"; keyOf lowercases the file's keys, so matching assumes the row
    // keys are lowercase, as all rows here are.
    for (const LinphoneRc::Row &row : rows)
        owned.insert(row.section.toUtf8() + '/' + row.key.toUtf8());
    const QList<QByteArray> newLines = after.split('\n');
    // Cursor into the new file that only moves forward, so a kept line found before the previous
    // match fails the test and order is enforced.
    qsizetype at = 0;
    QByteArray section;
    int kept = 0;
    for (const QByteArray &line : before.split('\n')) {
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1);
        // Owned lines are skipped because their value, spelling or position may legitimately
        // change.
        if (!keyOf(line).isEmpty() && owned.contains(section + '/' + keyOf(line)))
            continue;
        // Advances to the next identical line. Repeated lines such as blank ones each consume
        // their own match, so a dropped duplicate is also caught.
        while (at < newLines.size() && newLines[at] != line)
            ++at;
        // On failure the message is the old line that could not be found in order.
        QVERIFY2(at < newLines.size(), line.constData());
        ++at;
        ++kept;
    }
    // Guards against a vacuous pass: if the copy were empty, before.split would yield a single
    // empty line and kept would be 1.
    QVERIFY(kept > 40);
    // Spot checks of what changed and what did not.
    // The key keeps its spelling as the engine's file had it.
    QVERIFY(after.contains("[sip]\nsip_port =-1\n"));
    QVERIFY(after.contains("\nsip_tcp_port=-1\n"));
    QVERIFY(after.contains("\nuse_ipv6=0\n"));
    QVERIFY(after.contains("\nbind_address=127.0.0.1\n"));
    QVERIFY(after.contains("[proxy_0]\nreg_proxy=<sip:10.0.0.1:5060>\n"
                           "reg_identity=\"Reception\" <sip:101@10.0.0.1>\nreg_expires=3600\n"
                           "reg_sendregister=0\npublish=0\n"));
    QVERIFY(after.contains("[auth_info_0]\nusername=Tivok 1.3.6\nuserid=Tivok 1.3.6\n"
                           "passwd=engine-kept\nrealm=\"asterisk\"\n"));
    // Case 3 emits no net/use_* rows, so the section ends with the engine's blank line. The next
    // check confirms the engine's file had no use_nat either.
    QVERIFY(after.contains("[net]\nmtu=1300\nnat_policy_ref=nat_policy_0\nnat_address=\n"
                           "stun_server=\n\n"));
    QVERIFY(!after.contains("use_nat"));
    // An owned key that already exists in an engine section stays at its place after the engine's
    // own keys, with the new value.
    QVERIFY(after.contains("[audio_codec_3]\nmime=PCMU\nrate=8000\nchannels=1\nenabled=1\n"));
    // enabled becomes 1 because NAT case 3 turns video on; recv_fmtp, absent from the engine's
    // section, follows the existing keys.
    QVERIFY(after.contains("[video_codec_1]\nmime=H264\nrate=90000\nenabled=1\n"
                           "recv_fmtp=profile-level-id=42801E\n"));
    // A section holding no owned keys comes through unchanged.
    QVERIFY(after.contains("[friend_0]\nurl=\"Door\" <sip:201@10.0.0.1>\npol=accept\n"
                           "subscribe=0\n"));
    // Sections the engine had not written go to the end.
    QVERIFY(after.indexOf("[misc]") > after.indexOf("[friend_0]"));
    QVERIFY(after.indexOf("[video]") > after.indexOf("[audio_codec_10]"));
}

// Running update twice with the same rows must leave identical bytes. Repeated updates therefore
// add no duplicate keys, sections or blank lines. It also shows that a null error pointer is
// accepted.
void TestLinphoneRc::secondUpdateChangesNothing()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linphonerc"));
    QVERIFY(QFile::copy(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/linphonerc.engine"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QList<LinphoneRc::Row> rows = LinphoneRc::rows(serverConfig(), version, paths);
    QVERIFY(LinphoneRc::update(path, rows, nullptr));
    const QByteArray first = readFile(path);
    QVERIFY(LinphoneRc::update(path, rows, nullptr));
    QCOMPARE(readFile(path), first);
}

void TestLinphoneRc::unreadableFileIsLeftAlone()
{
    // The test relies on a write-only file failing to open for reading, which does not happen for
    // a root user.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linphonerc"));
    QVERIFY(QFile::copy(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/linphonerc.engine"), path));
    // Owner write only: update cannot read the file, so it cannot merge into it.
    QFile::setPermissions(path, QFile::WriteOwner);
    QString error;
    // Fails and names the path in the error rather than replacing the engine's file with only the
    // program's rows.
    QVERIFY(!LinphoneRc::update(path, LinphoneRc::rows(serverConfig(), version, paths), &error));
    QVERIFY(error.contains(path));
    // Restores read permission only so the test can compare the untouched contents.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(readFile(path),
             readFile(QStringLiteral(TIVOK_TEST_DATA_DIR "/sip/linphonerc.engine")));
}

void TestLinphoneRc::unwritableFolder()
{
    QTemporaryDir folder;
    // The "missing" folder does not exist inside the temporary folder; update creates no folders,
    // so writing fails.
    const QString path = folder.filePath(QStringLiteral("missing/linphonerc"));
    QString error;
    QVERIFY(!LinphoneRc::update(path, LinphoneRc::rows(serverConfig(), version, paths), &error));
    // The error text is checked exactly: "cannot write " followed by the path.
    QCOMPARE(error, QStringLiteral("cannot write ") + path);
    // A failed write leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

// Runs the slots with a QCoreApplication and no GUI, since nothing here needs a display.
QTEST_GUILESS_MAIN(TestLinphoneRc)
#include "tst_linphonerc.moc"
