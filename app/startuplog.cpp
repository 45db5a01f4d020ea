// The block the log gets at every start: the banner, the machine and the
// configuration as loaded, secrets masked.
#include "mainform.h"

#include "platform/systeminfo.h"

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
    if (c.FirstRun) {
        WriteLog(QStringLiteral("---------- THE FIRST RUN"));
        return;
    }
    auto ini = [this](const QString &name, const QString &value) {
        WriteLog(QStringLiteral("INI FILE: ") + name + QStringLiteral("= ") + value);
    };
    auto number = [](qint64 value) { return QString::number(value); };
    ini(QStringLiteral("Form_Height"), number(c.Form_Height));
    ini(QStringLiteral("Form_Width"), number(c.Form_Width));
    ini(QStringLiteral("Form_Left"), number(c.Form_Left));
    ini(QStringLiteral("Form_Top"), number(c.Form_Top));
    ini(QStringLiteral("FirstRun"), number(c.FirstRun ? 1 : 0));
    ini(QStringLiteral("CurrentLanguageISO"), c.CurrentLanguageISO);
    ini(QStringLiteral("LocalRing"), c.LocalRing);
    ini(QStringLiteral("SIPserverIP"), c.SIPserverIP);
    ini(QStringLiteral("SIPserverPort"), number(c.SIPserverPort));
    ini(QStringLiteral("SIPregistrarIP"), c.SIPregistrarIP);
    ini(QStringLiteral("SIPregistrarPort"), number(c.SIPregistrarPort));
    ini(QStringLiteral("SIPserverAccount"), c.SIPserverAccount);
    ini(QStringLiteral("SIPserverPassword"), maskedSecret(c.SIPserverPassword));
    ini(QStringLiteral("AuthenticationID"), c.SIPauthenticationID);
    ini(QStringLiteral("SIPproxyIP"), c.SIPproxyIP);
    ini(QStringLiteral("SIPproxyPort"), number(c.SIPproxyPort));
    ini(QStringLiteral("OutboundProxyIP"), c.OutboundProxyIP);
    ini(QStringLiteral("NATcase"), number(c.NATcase));
    ini(QStringLiteral("Public_IP"), c.Public_IP);
    ini(QStringLiteral("STUN_IP"), c.STUN_IP);
    ini(QStringLiteral("Doors"), number(c.Doors));
    if (c.Doors < 1 || c.Doors > MaxDoors)
        return;
    for (int d = 1; d <= c.Doors; ++d) {
        const TDoor &door = c.Door[d - 1];
        const QString prefix = QStringLiteral("Door[%1].").arg(d);
        ini(prefix + QStringLiteral("DoorPhoneIP"), door.DoorPhoneIP);
        ini(prefix + QStringLiteral("DoorPhonePort"), number(door.DoorPhonePort));
        ini(prefix + QStringLiteral("DoorPhoneCallNumber"), door.DoorPhoneCallNumber);
        for (int n = 1; n <= RelayCount; ++n) {
            const TRelay &relay = door.Rele[n - 1];
            const QString suffix = QString::number(n);
            // A relay code opens a door: it is a secret like a password.
            ini(prefix + QStringLiteral("ReleTone") + suffix, maskedSecret(relay.ReleTone));
            ini(prefix + QStringLiteral("CameraRele") + suffix, relay.CameraRele);
            ini(prefix + QStringLiteral("CameraUser") + suffix, relay.CameraUser);
        }
    }
}
