#include "configfile.h"

#include "inifile.h"

#include <QFile>

#include <variant>

namespace {

const QString Application = QStringLiteral("Application");
const QString Register = QStringLiteral("Register");

// The "Register" section, in the order the file is written. SIPserverKey
// holds the account and its password together, in key form.
struct ServerKey
{
};
struct RegisterKey
{
    const char *key;
    std::variant<QString TConfig::*, qint32 TConfig::*, ServerKey> field;
    const char *textDefault = "";
    qint32 integerDefault = 0;
};
const RegisterKey RegisterKeys[] = {
    {"SIPserverIP", &TConfig::SIPserverIP, "192.168.1.250"},
    {"SIPauthenticationID", &TConfig::SIPauthenticationID},
    {"SIPserverPort", &TConfig::SIPserverPort, "", 5060},
    {"SIPregistrarIP", &TConfig::SIPregistrarIP},
    {"SIPregistrarPort", &TConfig::SIPregistrarPort, "", 5060},
    {"SIPserverKey", ServerKey {}},
    {"SIPproxyIP", &TConfig::SIPproxyIP},
    {"SIPproxyPort", &TConfig::SIPproxyPort, "", 5060},
    {"OutboundProxyIP", &TConfig::OutboundProxyIP},
    {"NATcase", &TConfig::NATcase},
    {"Public_IP", &TConfig::Public_IP},
    {"STUN_IP", &TConfig::STUN_IP},
    {"Doors", &TConfig::Doors},
};

template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

void readRegister(const IniFile &ini, const QString &defaultServerKey, TConfig &c)
{
    for (const RegisterKey &k : RegisterKeys) {
        const QString key = QLatin1String(k.key);
        std::visit(Overloaded {
                       [&](QString TConfig::*field) {
                           c.*field = ini.readString(Register, key, QLatin1String(k.textDefault));
                       },
                       [&](qint32 TConfig::*field) {
                           c.*field = ini.readInteger(Register, key, k.integerDefault);
                       },
                       [&](ServerKey) {
                           const TCredentials account
                               = DecodeCredentials(ini.readString(Register, key, defaultServerKey));
                           c.SIPserverAccount = account.User;
                           c.SIPserverPassword = account.Password;
                       },
                   },
                   k.field);
    }
}

void writeRegister(IniFile &ini, const TConfig &c)
{
    for (const RegisterKey &k : RegisterKeys) {
        const QString key = QLatin1String(k.key);
        std::visit(Overloaded {
                       [&](QString TConfig::*field) { ini.writeString(Register, key, c.*field); },
                       [&](qint32 TConfig::*field) { ini.writeInteger(Register, key, c.*field); },
                       [&](ServerKey) {
                           ini.writeString(
                               Register, key,
                               EncodeCredentials(c.SIPserverAccount, c.SIPserverPassword));
                       },
                   },
                   k.field);
    }
}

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
             const TConfig &previous, QStringList *problems)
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

    readRegister(ini, defaultServerKey, c);

    // A first run always has exactly one door, read from "Door 1" with its
    // defaults, whatever the file says; otherwise a count out of range means
    // no door at all (and the first-run setup opens).
    if (c.FirstRun) {
        c.Doors = 1;
    } else if (c.Doors < 1 || c.Doors > MaxDoors) {
        const QString written = ini.readString(Register, QStringLiteral("Doors"), QString());
        c.Doors = 0;
        if (!written.isEmpty() && IniFile::parseInteger(written) != 0) {
            // A count no save writes: the door sections that are there are
            // the user's doors, and a save with no door would delete them.
            while (c.Doors < MaxDoors && ini.hasSection(doorSection(c.Doors + 1)))
                ++c.Doors;
            if (problems)
                problems->append(QStringLiteral("ERROR: The configuration file gives Doors=%1, "
                                                "which is no door count; the %2 door sections "
                                                "found in it are used")
                                     .arg(written)
                                     .arg(c.Doors));
        }
    }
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

    writeRegister(ini, c);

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
