// The INI reader and the settings mapping on any bytes: the settings file
// may be damaged or edited by hand. Read, mapped to the record (as the
// program starts), cut to bounds and written back.
#include "config/configfile.h"
#include "config/inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    IniFile ini;
    ini.loadFromData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ini.limitValues(1024);
    QStringList problems;
    const TConfig config = ConfigFile::read(ini, 1, QString(), TConfig {}, &problems);
    ConfigFile::write(config, WindowGeometry {}).data();
    ini.writeString(QStringLiteral("Door 1"), QStringLiteral("DoorName"), QStringLiteral("x"));
    ini.data();
    return 0;
}
