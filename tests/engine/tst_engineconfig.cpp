// How the engine completes a configuration file before liblinphone reads
// it, and how run-only keys leave the file as it was.

#include "engineconfig.h"

#include <QtTest>

namespace {

// Owns a liblinphone configuration parsed from a text in the test and releases it when the handle
// goes out of scope, so each test starts from exactly the keys it writes.
struct ConfigHandle
{
    LinphoneConfig *config;
    explicit ConfigHandle(const char *text)
        : config(linphone_factory_create_config_from_string(linphone_factory_get(), text))
    { }
    ~ConfigHandle() { linphone_config_unref(config); }
    QByteArray get(const char *section, const char *key) const
    {
        return linphone_config_get_string(config, section, key, "<none>");
    }
};

} // namespace

class TestEngineConfig : public QObject
{
    Q_OBJECT

private slots:
    void namesCodecsByNumber();
    void keepsWhatTheFileSays();
    void readsDtmfMode_data();
    void readsDtmfMode();
    void publicAddressIsForOneRun();
    void recognisesLocalAddresses();
};

void TestEngineConfig::namesCodecsByNumber()
{
    // The program writes only "enabled" for its codec numbers.
    ConfigHandle rc("[audio_codec_0]\nenabled=0\n[audio_codec_3]\nenabled=1\n"
                    "[audio_codec_1]\nenabled=0\n[audio_codec_2]\nenabled=0\n"
                    "[audio_codec_4]\nenabled=1\n[video_codec_1]\nenabled=1\n"
                    "[video_codec_0]\nenabled=0\n");
    // Only the enabled flags are given, so every mime and rate checked below has to be filled in
    // from the section's number: audio_codec_3 becomes PCMU at 8000, video_codec_0 becomes VP8,
    // and the given enabled value stays as it was.
    Engine::prepareConfig(rc.config);
    QCOMPARE(rc.get("audio_codec_0", "mime"), QByteArray("opus"));
    QCOMPARE(rc.get("audio_codec_3", "mime"), QByteArray("PCMU"));
    QCOMPARE(rc.get("audio_codec_3", "rate"), QByteArray("8000"));
    QCOMPARE(rc.get("audio_codec_4", "mime"), QByteArray("PCMA"));
    QCOMPARE(rc.get("audio_codec_4", "enabled"), QByteArray("1"));
    QCOMPARE(rc.get("video_codec_1", "mime"), QByteArray("H264"));
    QCOMPARE(rc.get("video_codec_0", "mime"), QByteArray("VP8"));
    // Transports not configured stay off; IPv6 survives the start.
    QCOMPARE(rc.get("sip", "sip_tcp_port"), QByteArray("0"));
    QCOMPARE(rc.get("sip", "ipv6_migration_done"), QByteArray("1"));
}

void TestEngineConfig::keepsWhatTheFileSays()
{
    // A mime the file already names and a TCP port of -1 must come out unchanged: prepareConfig
    // completes the file without overriding what it says.
    ConfigHandle rc("[audio_codec_3]\nmime=GSM\nrate=8000\nenabled=1\n[sip]\nsip_tcp_port=-1\n");
    Engine::prepareConfig(rc.config);
    QCOMPARE(rc.get("audio_codec_3", "mime"), QByteArray("GSM"));
    QCOMPARE(rc.get("sip", "sip_tcp_port"), QByteArray("-1"));
}

void TestEngineConfig::readsDtmfMode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("inBand");
    QTest::addRow("both off: in-band") << QByteArray("[sip]\nuse_info=0\nuse_rfc2833=0\n") << true;
    QTest::addRow("rfc 2833") << QByteArray("[sip]\nuse_info=0\nuse_rfc2833=1\n") << false;
    QTest::addRow("sip info") << QByteArray("[sip]\nuse_info=1\nuse_rfc2833=0\n") << false;
    // Neither key given means RFC 2833; in-band is expected only when both keys are explicitly 0.
    QTest::addRow("nothing said: rfc 2833") << QByteArray("[sip]\n") << false;
}

void TestEngineConfig::readsDtmfMode()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, inBand);
    ConfigHandle rc(text.constData());
    QCOMPARE(Engine::readEngineSettings(rc.config).inBandDtmf, inBand);
}

void TestEngineConfig::publicAddressIsForOneRun()
{
    ConfigHandle rc("[sip]\ncontact=\"Tivok\" <sip:tivok@192.168.1.10>\n"
                    "[net]\nuse_nat=1\nnat_address=127.1.2.3\n");
    const Engine::EngineSettings settings = Engine::readEngineSettings(rc.config);
    QVERIFY(settings.useNat);
    // keys records what applyPublicAddress changes, so that restore can put back the old contact
    // and remove the keys it added.
    Engine::TransientKeys keys;
    Engine::applyPublicAddress(rc.config, settings, keys);
    // The contact's host becomes the NAT address while its user stays; contains is used so the
    // check does not depend on how the display name is quoted.
    QVERIFY2(rc.get("sip", "contact").contains("sip:tivok@127.1.2.3"), rc.get("sip", "contact"));
    QCOMPARE(rc.get("sip", "guess_hostname"), QByteArray("0"));
    QCOMPARE(rc.get("rtp", "bind_address"), QByteArray("127.1.2.3"));

    keys.restore(rc.config);
    QCOMPARE(rc.get("sip", "contact"), QByteArray("\"Tivok\" <sip:tivok@192.168.1.10>"));
    QCOMPARE(rc.get("sip", "guess_hostname"), QByteArray("<none>"));
    QCOMPARE(rc.get("rtp", "bind_address"), QByteArray("<none>"));
}

void TestEngineConfig::recognisesLocalAddresses()
{
    QVERIFY(Engine::isLocalAddress("127.0.0.1"));
    QVERIFY(!Engine::isLocalAddress("door.example"));
    QVERIFY(!Engine::isLocalAddress(""));
}

QTEST_GUILESS_MAIN(TestEngineConfig)
#include "tst_engineconfig.moc"
