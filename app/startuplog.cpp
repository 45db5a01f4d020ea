// The block the log gets at every start: the banner, the machine and the
// configuration as loaded, secrets masked.
#include "mainform.h"

#include "config/configfields.h"
#include "platform/systeminfo.h"

// Writes everything through WriteLog, one line per call, in a fixed order: banner, addresses,
// system, memory and disk, then the configuration.
void TForm_Main::WriteStartupLog()
{
    const QString rule = QStringLiteral("----------------------------------------");
    WriteLog(rule);
    WriteLog(QStringLiteral("---------- START NEW INSTANCE"));
    WriteLog(QStringLiteral("---------- ") + Global::VersionText);
    WriteLog(rule);

    const QStringList addresses = SystemInfo::ipAddresses();
    for (const QString &address : addresses)
        WriteLog(QStringLiteral("Tivok IP address: ") + address);
    // No address logs an error and two or more log a warning; exactly one address logs only its
    // own line.
    if (addresses.isEmpty())
        WriteLog(QStringLiteral("ERROR: Network not found"));
    else if (addresses.size() >= 2)
        WriteLog(QStringLiteral("WARNING: More Networks found"));

    WriteLog(QStringLiteral("OS Version = ") + SystemInfo::osVersion());
    const SystemInfo::Memory memory = SystemInfo::memory();
    WriteLog(QStringLiteral("TotalPhys = ") + QString::number(memory.totalPhys));
    WriteLog(QStringLiteral("AvailPhys = ") + QString::number(memory.availPhys));
    WriteLog(QStringLiteral("TotalVirtual = ") + QString::number(memory.totalVirtual));
    WriteLog(QStringLiteral("AvailVirtual = ") + QString::number(memory.availVirtual));
    const SystemInfo::Disk disk = SystemInfo::disk();
    WriteLog(QStringLiteral("DiskSize = ") + QString::number(disk.size));
    WriteLog(QStringLiteral("DiskFree = ") + QString::number(disk.free));

    const TConfig &c = Global::Config;
    // On the first run no configuration lines are written.
    if (c.FirstRun) {
        WriteLog(QStringLiteral("---------- THE FIRST RUN"));
        return;
    }
    // Each line from ConfigFields::logLines is written as given, behind the INI FILE prefix.
    for (const QString &line : ConfigFields::logLines(c))
        WriteLog(QStringLiteral("INI FILE: ") + line);
}
