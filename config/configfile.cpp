#include "configfile.h"

#include "inifile.h"

#include <QFile>

namespace {

const QString Application = QStringLiteral("Application");
const QString Register = QStringLiteral("Register");

struct TextKey
{
    const char *key;
    QString TConfig::*field;
    const char *def;
};
struct IntegerKey
{
    const char *key;
    qint32 TConfig::*field;
    qint32 def;
};

// The "Register" section in the order the file is written; SIPserverKey sits
// between SIPregistrarPort and SIPproxyIP and is handled apart.
const TextKey RegisterTextsBeforeKey[] = {
    {"SIPserverIP", &TConfig::SIPserverIP, "192.168.1.250"},
    {"SIPauthenticationID", &TConfig::SIPauthenticationID, ""},
};
const IntegerKey RegisterIntegersBeforeKey[] = {
    {"SIPserverPort", &TConfig::SIPserverPort, 5060},
};
const TextKey RegistrarText = {"SIPregistrarIP", &TConfig::SIPregistrarIP, ""};
const IntegerKey RegistrarPort = {"SIPregistrarPort", &TConfig::SIPregistrarPort, 5060};
const TextKey ProxyText = {"SIPproxyIP", &TConfig::SIPproxyIP, ""};
const IntegerKey ProxyPort = {"SIPproxyPort", &TConfig::SIPproxyPort, 5060};
const TextKey OutboundProxy = {"OutboundProxyIP", &TConfig::OutboundProxyIP, ""};
const IntegerKey NatCase = {"NATcase", &TConfig::NATcase, 0};
const TextKey PublicIp = {"Public_IP", &TConfig::Public_IP, ""};
const TextKey StunIp = {"STUN_IP", &TConfig::STUN_IP, ""};
const IntegerKey DoorsKey = {"Doors", &TConfig::Doors, 0};

struct DoorTextKey
{
    const char *key;
    QString TDoor::*field;
    const char *def;
};
const DoorTextKey DoorTextsBeforePort[] = {
    {"DoorName", &TDoor::DoorName, "###"},
    {"DoorPhoneIP", &TDoor::DoorPhoneIP, "192.168.1.250"},
};
const DoorTextKey DoorTextsAfterPort[] = {
    {"DoorPhoneKey", &TDoor::DoorPhonePassword, ""},
    {"DoorPhoneCallNumber", &TDoor::DoorPhoneCallNumber, "250"},
    {"DoorPhoneIncommingCallNumber", &TDoor::DoorPhoneIncommingCallNumber, ""},
};
// Per relay n = 1..4: ReleTone<n>, CameraRele<n>, CameraUser<n>, CameraKey<n>.
struct RelayKey
{
    const char *prefix;
    QString TRelay::*field;
};
const RelayKey RelayKeys[] = {
    {"ReleTone", &TRelay::ReleTone},
    {"CameraRele", &TRelay::CameraRele},
    {"CameraUser", &TRelay::CameraUser},
    {"CameraKey", &TRelay::CameraPassword},
};
const char DoorPortKey[] = "DoorPhonePort";
constexpr qint32 DoorPortDefault = 80;

QString doorSection(int d)
{
    return QStringLiteral("Door %1").arg(d);
}
QString relayKey(const RelayKey &k, int n)
{
    return QLatin1String(k.prefix) + QString::number(n);
}

void readText(const IniFile &ini, const QString &section, const TextKey &k, TConfig &c)
{
    c.*k.field = ini.readString(section, QLatin1String(k.key), QLatin1String(k.def));
}
void readInteger(const IniFile &ini, const QString &section, const IntegerKey &k, TConfig &c)
{
    c.*k.field = ini.readInteger(section, QLatin1String(k.key), k.def);
}
void writeText(IniFile &ini, const QString &section, const TextKey &k, const TConfig &c)
{
    ini.writeString(section, QLatin1String(k.key), c.*k.field);
}
void writeInteger(IniFile &ini, const QString &section, const IntegerKey &k, const TConfig &c)
{
    ini.writeInteger(section, QLatin1String(k.key), c.*k.field);
}

TDoor readDoor(const IniFile &ini, int d)
{
    const QString section = doorSection(d);
    TDoor door;
    auto text = [&](const DoorTextKey &k) {
        door.*k.field = ini.readString(section, QLatin1String(k.key), QLatin1String(k.def));
    };
    for (const auto &k : DoorTextsBeforePort)
        text(k);
    // The port keeps its low 16 bits, so 65616 reads as 80.
    door.DoorPhonePort
        = quint16(ini.readInteger(section, QLatin1String(DoorPortKey), DoorPortDefault));
    for (const auto &k : DoorTextsAfterPort)
        text(k);
    for (int n = 1; n <= RelayCount; ++n) {
        for (const auto &k : RelayKeys)
            door.Rele[n - 1].*k.field = ini.readString(section, relayKey(k, n), QString());
    }
    return door;
}

void writeDoor(IniFile &ini, const TDoor &door, int d)
{
    const QString section = doorSection(d);
    for (const auto &k : DoorTextsBeforePort)
        ini.writeString(section, QLatin1String(k.key), door.*k.field);
    ini.writeInteger(section, QLatin1String(DoorPortKey), door.DoorPhonePort);
    for (const auto &k : DoorTextsAfterPort)
        ini.writeString(section, QLatin1String(k.key), door.*k.field);
    for (int n = 1; n <= RelayCount; ++n) {
        for (const auto &k : RelayKeys)
            ini.writeString(section, relayKey(k, n), door.Rele[n - 1].*k.field);
    }
}

} // namespace

namespace ConfigFile {

TConfig read(const IniFile &ini, int screenScale, const QString &defaultServerKey,
             const TConfig &previous)
{
    TConfig c = previous;
    c.Form_Height = ini.readInteger(Application, QStringLiteral("Height"), 676);
    c.Form_Width = ini.readInteger(Application, QStringLiteral("Width"), 658);
    c.Form_Top = ini.readInteger(Application, QStringLiteral("Top"), screenScale * 25);
    c.Form_Left = ini.readInteger(Application, QStringLiteral("Left"), screenScale * 25);
    c.FirstRun = ini.readBool(Application, QStringLiteral("FirstRun"), true);
    c.ChMinimizeOnStart = ini.readBool(Application, QStringLiteral("MinimizeOnStart"), true);
    c.CurrentLanguageISO
        = ini.readString(Application, QStringLiteral("CurrentLanguageISO"), QStringLiteral("en"));
    c.LocalRing
        = ini.readString(Application, QStringLiteral("LocalRing"), QStringLiteral("sound1.wav"));

    for (const auto &k : RegisterTextsBeforeKey)
        readText(ini, Register, k, c);
    for (const auto &k : RegisterIntegersBeforeKey)
        readInteger(ini, Register, k, c);
    readText(ini, Register, RegistrarText, c);
    readInteger(ini, Register, RegistrarPort, c);
    const TCredentials account = DecodeCredentials(
        ini.readString(Register, QStringLiteral("SIPserverKey"), defaultServerKey));
    c.SIPserverAccount = account.User;
    c.SIPserverPassword = account.Password;
    readText(ini, Register, ProxyText, c);
    readInteger(ini, Register, ProxyPort, c);
    readText(ini, Register, OutboundProxy, c);
    readInteger(ini, Register, NatCase, c);
    readText(ini, Register, PublicIp, c);
    readText(ini, Register, StunIp, c);
    readInteger(ini, Register, DoorsKey, c);

    // A first run always has exactly one door, read from "Door 1" with its
    // defaults, whatever the file says; otherwise a count out of range means
    // no door at all (and the first-run setup opens).
    if (c.FirstRun)
        c.Doors = 1;
    else if (c.Doors < 1 || c.Doors > MaxDoors)
        c.Doors = 0;
    for (int d = 1; d <= c.Doors; ++d)
        c.Door[d - 1] = readDoor(ini, d);
    return c;
}

IniFile write(const TConfig &c, const WindowGeometry &geometry)
{
    IniFile ini;
    ini.writeInteger(Application, QStringLiteral("Height"), geometry.height);
    ini.writeInteger(Application, QStringLiteral("Width"), geometry.width);
    ini.writeInteger(Application, QStringLiteral("Top"), geometry.top);
    ini.writeInteger(Application, QStringLiteral("Left"), geometry.left);
    ini.writeBool(Application, QStringLiteral("FirstRun"), c.FirstRun);
    ini.writeBool(Application, QStringLiteral("MinimizeOnStart"), c.ChMinimizeOnStart);
    ini.writeString(Application, QStringLiteral("CurrentLanguageISO"), c.CurrentLanguageISO);
    ini.writeString(Application, QStringLiteral("LocalRing"), c.LocalRing);

    for (const auto &k : RegisterTextsBeforeKey)
        writeText(ini, Register, k, c);
    for (const auto &k : RegisterIntegersBeforeKey)
        writeInteger(ini, Register, k, c);
    writeText(ini, Register, RegistrarText, c);
    writeInteger(ini, Register, RegistrarPort, c);
    ini.writeString(Register, QStringLiteral("SIPserverKey"),
                    EncodeCredentials(c.SIPserverAccount, c.SIPserverPassword));
    writeText(ini, Register, ProxyText, c);
    writeInteger(ini, Register, ProxyPort, c);
    writeText(ini, Register, OutboundProxy, c);
    writeInteger(ini, Register, NatCase, c);
    writeText(ini, Register, PublicIp, c);
    writeText(ini, Register, StunIp, c);
    writeInteger(ini, Register, DoorsKey, c);

    if (c.Doors >= 1 && c.Doors <= MaxDoors) {
        for (int d = 1; d <= c.Doors; ++d)
            writeDoor(ini, c.Door[d - 1], d);
    }
    return ini;
}

bool save(const QString &path, const TConfig &config, const WindowGeometry &geometry)
{
    // The new file replaces the old one whole (through a temporary file), so
    // sections of removed doors disappear and a failed write keeps the old
    // configuration instead of leaving none.
    return write(config, geometry).save(path);
}

} // namespace ConfigFile
