#include "configfile.h"

#include "cameragrid.h"
#include "configfields.h"
#include "inifile.h"

#include <QFile>

#include <variant>

namespace {

using namespace ConfigFields;

template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14,
// which builds the fuzz targets).
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

const QString Register = sectionName(Section::Register);

void readRecord(const IniFile &ini, int screenScale, const QString &defaultServerKey, TConfig &c)
{
    for (const RecordField &f : recordFields()) {
        const QString section = sectionName(f.section);
        const QString key = QLatin1String(f.key);
        if (f.stored != Stored::Plain) {
            const TCredentials account
                = DecodeCredentials(ini.readString(section, key, defaultServerKey));
            setText(f, c, f.stored == Stored::KeyUser ? account.User : account.Password);
            continue;
        }
        const qint32 number = f.scaledDefault ? f.numberDefault * screenScale : f.numberDefault;
        std::visit(Overloaded {
                       [&](QString TConfig::*m) {
                           c.*m = ini.readString(section, key, QLatin1String(f.textDefault));
                       },
                       [&](qint32 TConfig::*m) { c.*m = ini.readInteger(section, key, number); },
                       [&](bool TConfig::*m) { c.*m = ini.readBool(section, key, number != 0); },
                   },
                   f.field);
    }
}

void writeRecord(IniFile &ini, const TConfig &c)
{
    for (const RecordField &f : recordFields()) {
        const QString section = sectionName(f.section);
        const QString key = QLatin1String(f.key);
        if (f.stored == Stored::KeyUser) {
            ini.writeString(section, key,
                            EncodeCredentials(c.SIPserverAccount, c.SIPserverPassword));
            continue;
        }
        if (f.stored == Stored::KeyPassword)
            continue; // written with the account
        std::visit(Overloaded {
                       [&](QString TConfig::*m) { ini.writeString(section, key, c.*m); },
                       [&](qint32 TConfig::*m) { ini.writeInteger(section, key, c.*m); },
                       [&](bool TConfig::*m) { ini.writeBool(section, key, c.*m); },
                   },
                   f.field);
    }
}

TDoor readDoor(const IniFile &ini, int d)
{
    const QString section = doorSection(d);
    TDoor door;
    for (const DoorField &f : doorFields()) {
        const QString key = QLatin1String(f.key);
        std::visit(Overloaded {
                       [&](QString TDoor::*m) {
                           door.*m = ini.readString(section, key, QLatin1String(f.textDefault));
                       },
                       // The port keeps its low 16 bits, so 65616 reads as 80.
                       [&](quint16 TDoor::*m) {
                           door.*m = quint16(ini.readInteger(section, key, f.numberDefault));
                       },
                   },
                   f.field);
    }
    for (int n = 1; n <= RelayCount; ++n) {
        for (const RelayField &f : relayFields())
            door.Rele[n - 1].*f.field = ini.readString(section, relayKey(f, n), QString());
    }
    return door;
}

void writeDoor(IniFile &ini, const TDoor &door, int d)
{
    const QString section = doorSection(d);
    for (const DoorField &f : doorFields()) {
        const QString key = QLatin1String(f.key);
        std::visit(Overloaded {
                       [&](QString TDoor::*m) { ini.writeString(section, key, door.*m); },
                       [&](quint16 TDoor::*m) { ini.writeInteger(section, key, door.*m); },
                   },
                   f.field);
    }
    for (int n = 1; n <= RelayCount; ++n) {
        for (const RelayField &f : relayFields())
            ini.writeString(section, relayKey(f, n), door.Rele[n - 1].*f.field);
    }
}

} // namespace

namespace ConfigFile {

TConfig read(const IniFile &ini, int screenScale, const QString &defaultServerKey,
             const TConfig &previous, QStringList *problems)
{
    TConfig c = previous;
    readRecord(ini, screenScale, defaultServerKey, c);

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
    CameraGrid::checkRead(ini, c, problems);
    return c;
}

IniFile write(const TConfig &c, const WindowGeometry &geometry)
{
    // The window's size and place come from the window itself.
    TConfig saved = c;
    saved.Form_Height = geometry.height;
    saved.Form_Width = geometry.width;
    saved.Form_Top = geometry.top;
    saved.Form_Left = geometry.left;
    IniFile ini;
    writeRecord(ini, saved);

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
