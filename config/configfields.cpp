/*
 * Holds the tables that describe every configuration field once, and the helpers that read and
 * write a field through its member pointer. Each row's variant names a member of TConfig, TDoor or
 * TRelay. std::visit with the toText, assignNumber and assignText templates converts between that
 * member and text, so callers treat QString, qint32, bool and quint16 fields alike. Lookups scan
 * the arrays in order by name or key and return a pointer into the static table, or null. logLines
 * walks the same tables to build the start-up log, passing any field marked secret through
 * maskedSecret.
 */
#include "configfields.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace ConfigFields {

namespace {

using S = Section;

// The Application section, then the Register section, in the file's order.
const RecordField RecordFields[] = {
    {.name = "Form_Height",
     .section = S::Application,
     .key = "Height",
     .field = &TConfig::Form_Height,
     .numberDefault = 676,
     .logLabel = "Form_Height",
     .logRank = 1},
    {.name = "Form_Width",
     .section = S::Application,
     .key = "Width",
     .field = &TConfig::Form_Width,
     .numberDefault = 658,
     .logLabel = "Form_Width",
     .logRank = 2},
    {.name = "Form_Top",
     .section = S::Application,
     .key = "Top",
     .field = &TConfig::Form_Top,
     .numberDefault = 25,
     .scaledDefault = true,
     .logLabel = "Form_Top",
     .logRank = 4},
    {.name = "Form_Left",
     .section = S::Application,
     .key = "Left",
     .field = &TConfig::Form_Left,
     .numberDefault = 25,
     .scaledDefault = true,
     .logLabel = "Form_Left",
     .logRank = 3},
    {.name = "FirstRun",
     .section = S::Application,
     .key = "FirstRun",
     .field = &TConfig::FirstRun,
     .numberDefault = 1,
     .logLabel = "FirstRun",
     .logRank = 5},
    {.name = "ChMinimizeOnStart",
     .section = S::Application,
     .key = "MinimizeOnStart",
     .field = &TConfig::ChMinimizeOnStart,
     .numberDefault = 1},
    {.name = "CurrentLanguageISO",
     .section = S::Application,
     .key = "CurrentLanguageISO",
     .field = &TConfig::CurrentLanguageISO,
     .textDefault = "en",
     .logLabel = "CurrentLanguageISO",
     .logRank = 6},
    {.name = "LocalRing",
     .section = S::Application,
     .key = "LocalRing",
     .field = &TConfig::LocalRing,
     .textDefault = "sound1.wav",
     .logLabel = "LocalRing",
     .logRank = 7},
    {.name = "GridShown",
     .section = S::Application,
     .key = "CameraGrid",
     .field = &TConfig::GridShown,
     .numberDefault = 0},
    {.name = "GridSize",
     .section = S::Application,
     .key = "CameraGridSize",
     .field = &TConfig::GridSize,
     .numberDefault = 3},
    {.name = "GridDoors",
     .section = S::Application,
     .key = "CameraGridDoors",
     .field = &TConfig::GridDoors},

    {.name = "SIPserverIP",
     .section = S::Register,
     .key = "SIPserverIP",
     .field = &TConfig::SIPserverIP,
     .textDefault = "192.168.1.250",
     .logLabel = "SIPserverIP",
     .logRank = 8},
    {.name = "SIPauthenticationID",
     .section = S::Register,
     .key = "SIPauthenticationID",
     .field = &TConfig::SIPauthenticationID,
     .logLabel = "AuthenticationID",
     .logRank = 14},
    {.name = "SIPserverPort",
     .section = S::Register,
     .key = "SIPserverPort",
     .field = &TConfig::SIPserverPort,
     .numberDefault = 5060,
     .logLabel = "SIPserverPort",
     .logRank = 9},
    {.name = "SIPregistrarIP",
     .section = S::Register,
     .key = "SIPregistrarIP",
     .field = &TConfig::SIPregistrarIP,
     .logLabel = "SIPregistrarIP",
     .logRank = 10},
    {.name = "SIPregistrarPort",
     .section = S::Register,
     .key = "SIPregistrarPort",
     .field = &TConfig::SIPregistrarPort,
     .numberDefault = 5060,
     .logLabel = "SIPregistrarPort",
     .logRank = 11},
    {.name = "SIPserverAccount",
     .section = S::Register,
     .key = "SIPserverKey",
     .field = &TConfig::SIPserverAccount,
     .logLabel = "SIPserverAccount",
     .logRank = 12,
     .stored = Stored::KeyUser},
    {.name = "SIPserverPassword",
     .section = S::Register,
     .key = "SIPserverKey",
     .field = &TConfig::SIPserverPassword,
     .logLabel = "SIPserverPassword",
     .logRank = 13,
     .secret = true,
     .stored = Stored::KeyPassword},
    {.name = "SIPproxyIP",
     .section = S::Register,
     .key = "SIPproxyIP",
     .field = &TConfig::SIPproxyIP,
     .logLabel = "SIPproxyIP",
     .logRank = 15},
    {.name = "SIPproxyPort",
     .section = S::Register,
     .key = "SIPproxyPort",
     .field = &TConfig::SIPproxyPort,
     .numberDefault = 5060,
     .logLabel = "SIPproxyPort",
     .logRank = 16},
    {.name = "OutboundProxyIP",
     .section = S::Register,
     .key = "OutboundProxyIP",
     .field = &TConfig::OutboundProxyIP,
     .logLabel = "OutboundProxyIP",
     .logRank = 17},
    {.name = "NATcase",
     .section = S::Register,
     .key = "NATcase",
     .field = &TConfig::NATcase,
     .logLabel = "NATcase",
     .logRank = 18},
    {.name = "Public_IP",
     .section = S::Register,
     .key = "Public_IP",
     .field = &TConfig::Public_IP,
     .logLabel = "Public_IP",
     .logRank = 19},
    {.name = "STUN_IP",
     .section = S::Register,
     .key = "STUN_IP",
     .field = &TConfig::STUN_IP,
     .logLabel = "STUN_IP",
     .logRank = 20},
    {.name = "Doors",
     .section = S::Register,
     .key = "Doors",
     .field = &TConfig::Doors,
     .logLabel = "Doors",
     .logRank = 21},
    // Files written before the setting existed read as tones. Not in the
    // start-up log, whose block keeps its established lines.
    {.name = "DtmfMethod",
     .section = S::Register,
     .key = "DtmfMethod",
     .field = &TConfig::DtmfMethod,
     .numberDefault = DtmfMethod::Tones},
};

// A door's section; the door's name, passwords and substitute incoming
// number stay out of the log.
const DoorField DoorFields[] = {
    {.key = "DoorName", .field = &TDoor::DoorName, .textDefault = "###"},
    {.key = "DoorPhoneIP",
     .field = &TDoor::DoorPhoneIP,
     .textDefault = "192.168.1.250",
     .logged = true},
    {.key = "DoorPhonePort", .field = &TDoor::DoorPhonePort, .numberDefault = 80, .logged = true},
    {.key = "DoorPhoneKey", .field = &TDoor::DoorPhonePassword, .secret = true},
    {.key = "DoorPhoneCallNumber",
     .field = &TDoor::DoorPhoneCallNumber,
     .textDefault = "250",
     .logged = true},
    {.key = "DoorPhoneIncommingCallNumber", .field = &TDoor::DoorPhoneIncommingCallNumber},
    // Not in the start-up log: a link may carry a password of its own.
    {.key = "DoorPhoneVideoLink", .field = &TDoor::DoorPhoneVideoLink},
};

// A relay code opens a door: it is a secret like a password.
const RelayField RelayFields[] = {
    {.prefix = "ReleTone", .field = &TRelay::ReleTone, .logged = true, .secret = true},
    {.prefix = "CameraRele", .field = &TRelay::CameraRele, .logged = true},
    {.prefix = "CameraUser", .field = &TRelay::CameraUser, .logged = true},
    {.prefix = "CameraKey", .field = &TRelay::CameraPassword, .secret = true},
};

// A field's value as text and back: numbers in decimal, flags as 1 or 0.
template<class T> QString toText(const T &value)
{
    // Chosen at compile time per member type: QString passes through, bool becomes "1" or "0", and
    // qint32 and quint16 are written in decimal.
    if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return QString::number(value ? 1 : 0);
    else
        return QString::number(value);
}

template<class T> void assignNumber(T &target, qint32 value)
{
    // A QString target gets the decimal text, so setNumber also works on text fields; a bool
    // target takes any nonzero value, such as 2 or -1, as true; a quint16 port given 70000 keeps
    // 4464.
    if constexpr (std::is_same_v<T, QString>)
        target = QString::number(value);
    else if constexpr (std::is_same_v<T, bool>)
        target = value != 0;
    else
        target = T(value); // a port keeps its low 16 bits, as the file's reading does
}

template<class T> void assignText(T &target, const QString &value)
{
    // Non-text targets go through QString::toInt, which yields 0 for text that is not a whole
    // decimal number, so "abc" sets a number to 0 and a flag to false.
    if constexpr (std::is_same_v<T, QString>)
        target = value;
    else
        assignNumber(target, value.toInt());
}

QString logged(bool secret, const QString &value)
{
    // Secret values reach a log line only through maskedSecret; all other values appear as stored.
    return secret ? maskedSecret(value) : value;
}

} // namespace

QString sectionName(Section section)
{
    // Any value other than Application maps to Register, since the enum has only these two.
    return section == Section::Application ? QStringLiteral("Application")
                                           : QStringLiteral("Register");
}

QString doorSection(int number)
{
    // The number is not range checked here: doorSection(0) gives "Door 0".
    return QStringLiteral("Door %1").arg(number);
}

std::span<const RecordField> recordFields()
{
    // The spans point into the static arrays, which live for the whole program, so callers may
    // keep them and the row pointers taken from them.
    return RecordFields;
}

std::span<const DoorField> doorFields()
{
    return DoorFields;
}

std::span<const RelayField> relayFields()
{
    return RelayFields;
}

const RecordField *recordField(QStringView name)
{
    // The name must match exactly, case included; recordField looks up by name rather than by key
    // because two rows share the key SIPserverKey.
    for (const RecordField &field : RecordFields) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

const DoorField *doorField(QStringView key)
{
    // Each door key appears once in the table, so at most one row can match.
    for (const DoorField &field : DoorFields) {
        if (key == QLatin1String(field.key))
            return &field;
    }
    return nullptr;
}

QString relayKey(const RelayField &field, int relay)
{
    // The ReleTone row with relay 2 gives "ReleTone2"; the relay number is not range checked.
    return QLatin1String(field.prefix) + QString::number(relay);
}

bool isNumber(const RecordField &field)
{
    // Only qint32 members count as numbers; bool flags and QString members do not.
    return std::holds_alternative<qint32 TConfig::*>(field.field);
}

bool isNumber(const DoorField &field)
{
    // For doors, only the quint16 members, such as the port, count as numbers.
    return std::holds_alternative<quint16 TDoor::*>(field.field);
}

QString text(const RecordField &field, const TConfig &config)
{
    // The generic lambda is instantiated for each alternative of the variant, and member is a
    // pointer of the active type, so toText sees the field's real type.
    return std::visit([&](auto member) { return toText(config.*member); }, field.field);
}

QString text(const DoorField &field, const TDoor &door)
{
    return std::visit([&](auto member) { return toText(door.*member); }, field.field);
}

void setText(const RecordField &field, TConfig &config, const QString &value)
{
    // The text is converted according to the member's type, as assignText does: numbers and flags
    // are parsed with toInt, and text is stored unchanged.
    std::visit([&](auto member) { assignText(config.*member, value); }, field.field);
}

void setText(const DoorField &field, TDoor &door, const QString &value)
{
    std::visit([&](auto member) { assignText(door.*member, value); }, field.field);
}

void setNumber(const RecordField &field, TConfig &config, qint32 value)
{
    // A number reaches a text member as decimal text, and a flag as true for any nonzero value.
    std::visit([&](auto member) { assignNumber(config.*member, value); }, field.field);
}

void setNumber(const DoorField &field, TDoor &door, qint32 value)
{
    std::visit([&](auto member) { assignNumber(door.*member, value); }, field.field);
}

QStringList logLines(const TConfig &config)
{
    // Only rows with a log label take part; they are collected as pointers so that the table
    // itself keeps its file order.
    std::vector<const RecordField *> order;
    for (const RecordField &field : RecordFields) {
        if (field.logLabel)
            order.push_back(&field);
    }
    // Sorted by logRank in ascending order: Form_Left has rank 3 and Form_Top rank 4, so Left
    // prints before Top although Top comes first in the table. Ranks 1 to 21 are each used once,
    // so the order is fully fixed.
    std::sort(order.begin(), order.end(),
              [](const RecordField *a, const RecordField *b) { return a->logRank < b->logRank; });
    auto line = [](const QString &name, const QString &value) {
        // A line reads, for example, "SIPserverPort= 5060": the label, an equals sign and one
        // space before the value.
        return name + QStringLiteral("= ") + value;
    };
    QStringList lines;
    for (const RecordField *field : order)
        lines << line(QLatin1String(field->logLabel), logged(field->secret, text(*field, config)));
    // Each door in the loop below reads config.Door[d - 1], so this bound keeps that index between
    // 0 and MaxDoors - 1.
    if (config.Doors < 1 || config.Doors > MaxDoors)
        return lines;
    for (int d = 1; d <= config.Doors; ++d) {
        const TDoor &door = config.Door[d - 1];
        // Door lines carry a prefix such as "Door[2].DoorPhoneIP", which differs from the INI
        // section name "Door 2".
        const QString prefix = QStringLiteral("Door[%1].").arg(d);
        for (const DoorField &field : DoorFields) {
            if (field.logged)
                lines << line(prefix + QLatin1String(field.key),
                              logged(field.secret, text(field, door)));
        }
        // Output goes relay by relay, with the logged relay fields in table order: ReleTone1
        // masked, CameraRele1, CameraUser1, then ReleTone2 and so on. CameraKey has logged set to
        // false and never appears.
        for (int n = 1; n <= RelayCount; ++n) {
            for (const RelayField &field : RelayFields) {
                if (field.logged)
                    lines << line(prefix + relayKey(field, n),
                                  logged(field.secret, door.Rele[n - 1].*field.field));
            }
        }
    }
    return lines;
}

} // namespace ConfigFields
