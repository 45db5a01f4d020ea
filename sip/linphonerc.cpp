#include "linphonerc.h"

#include "config/inifile.h"
#include "platform/folders.h"

#include <QFile>

namespace LinphoneRc {

namespace {

// Only audio codecs 3 and 4 of the engine's own numbering are offered.
constexpr int AudioCodecCount = 11;
constexpr bool audioCodecEnabled(int n)
{
    return n == 3 || n == 4;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString modeLogLine(const TConfig &config)
{
    return config.SIPserverIP.isEmpty()
        ? QStringLiteral("INFO Peer-To-Peer Mode - internal SIP port 5060")
        : QStringLiteral("INFO SIP Server Mode - random internal SIP port");
}

QList<Row> rows(const TConfig &config, const QString &versionText, const Paths &paths)
{
    const QString res
        = Folders::join(paths.programFolder, QStringLiteral("res")) + QLatin1Char('/');
    const QString defaultDevice = QStringLiteral("ALSA: default device");
    const bool serverMode = !config.SIPserverIP.isEmpty();

    QList<Row> list = {
        {QStringLiteral("misc"), QStringLiteral("user_certificates_path"),
         Folders::join(paths.configFolder, QStringLiteral("linphone-usr-crt"))},
        {QStringLiteral("sound"), QStringLiteral("local_ring"), res + config.LocalRing},
        {QStringLiteral("sound"), QStringLiteral("remote_ring"), res + QStringLiteral("ring.wav")},
        {QStringLiteral("sound"), QStringLiteral("playback_dev_id"), defaultDevice},
        {QStringLiteral("sound"), QStringLiteral("ringer_dev_id"), defaultDevice},
        {QStringLiteral("sound"), QStringLiteral("capture_dev_id"), defaultDevice},
        // Both off: the engine plays the code as tones in the audio, which
        // is also what a method the program does not know falls back to.
        {QStringLiteral("sip"), QStringLiteral("use_info"),
         flag(config.DtmfMethod == DtmfMethod::SipInfo)},
        {QStringLiteral("sip"), QStringLiteral("use_rfc2833"),
         flag(config.DtmfMethod == DtmfMethod::Rfc4733)},
        {QStringLiteral("sip"), QStringLiteral("use_ipv6"), flag(false)},
        // In server mode the engine picks a free port; peer-to-peer callers
        // reach the program on the standard port.
        {QStringLiteral("sip"), QStringLiteral("sip_port"),
         serverMode ? QStringLiteral("-1") : QStringLiteral("5060")},
        {QStringLiteral("sip"), QStringLiteral("sip_tcp_port"), QStringLiteral("-1")},
        {QStringLiteral("sip"), QStringLiteral("sip_tls_port"), QStringLiteral("-1")},
        // The program registers with its own command, never the engine.
        {QStringLiteral("proxy_0"), QStringLiteral("reg_sendregister"), flag(false)},
        {QStringLiteral("auth_info_0"), QStringLiteral("username"), versionText},
        {QStringLiteral("auth_info_0"), QStringLiteral("userid"),
         config.SIPauthenticationID.isEmpty() ? versionText : config.SIPauthenticationID},
        {QStringLiteral("rtp"), QStringLiteral("audio_rtp_port"), QStringLiteral("7078-7200")},
        {QStringLiteral("rtp"), QStringLiteral("video_rtp_port"), QStringLiteral("9078-9200")},
        {QStringLiteral("rtp"), QStringLiteral("text_rtp_port"), QStringLiteral("11078")},
        {QStringLiteral("net"), QStringLiteral("nat_address"), config.Public_IP},
        {QStringLiteral("net"), QStringLiteral("stun_server"), config.STUN_IP},
    };

    // 0 local network, 1 public address, 2 STUN; other values leave the
    // engine's own choice alone.
    if (config.NATcase >= 0 && config.NATcase <= 2) {
        list.append({QStringLiteral("net"), QStringLiteral("use_nat"), flag(config.NATcase == 1)});
        list.append({QStringLiteral("net"), QStringLiteral("use_stun"), flag(config.NATcase == 2)});
        list.append({QStringLiteral("net"), QStringLiteral("use_ice"), flag(false)});
    }
    for (int n = 0; n < AudioCodecCount; ++n) {
        list.append({QStringLiteral("audio_codec_%1").arg(n), QStringLiteral("enabled"),
                     flag(audioCodecEnabled(n))});
    }
    // Video over SIP goes with the internet NAT cases; on the local network
    // the picture comes from the intercom's camera over HTTP.
    list.append(
        {QStringLiteral("video_codec_1"), QStringLiteral("enabled"), flag(config.NATcase > 0)});
    list.append({QStringLiteral("video_codec_1"), QStringLiteral("recv_fmtp"),
                 QStringLiteral("profile-level-id=42801E")});
    list.append({QStringLiteral("video_codec_0"), QStringLiteral("enabled"), flag(false)});
    list.append({QStringLiteral("video"), QStringLiteral("automatically_accept"), flag(true)});
    list.append({QStringLiteral("video"), QStringLiteral("automatically_initiate"), flag(true)});
    list.append({QStringLiteral("video"), QStringLiteral("self_view"), flag(false)});
    list.append({QStringLiteral("video"), QStringLiteral("show_local"), flag(false)});
    list.append({QStringLiteral("video"), QStringLiteral("size"), QStringLiteral("qvga")});
    return list;
}

void apply(IniFile &ini, const QList<Row> &rows)
{
    for (const Row &row : rows)
        ini.writeString(row.section, row.key, row.value);
}

bool update(const QString &path, const QList<Row> &rows, QString *error)
{
    IniFile ini;
    if (!ini.load(path)) {
        // Writing now would lose the engine's own keys.
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    apply(ini, rows);
    if (!ini.save(path)) {
        if (error)
            *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

} // namespace LinphoneRc
