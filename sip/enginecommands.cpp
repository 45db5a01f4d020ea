/*
 * Builds engine command strings from the SIP settings of the configuration: a non-empty server
 * address selects server mode, and registrar and proxy fall back to the server's host and port.
 */
#include "enginecommands.h"

namespace EngineCommands {

namespace {
QString hostPort(const QString &host, qint32 port)
{
    return host + QLatin1Char(':') + QString::number(port);
}
} // namespace

bool serverMode(const TConfig &config)
{
    return !config.SIPserverIP.isEmpty();
}

QString registrar(const TConfig &config)
{
    if (!config.SIPregistrarIP.isEmpty())
        return hostPort(config.SIPregistrarIP, config.SIPregistrarPort);
    return hostPort(config.SIPserverIP, config.SIPserverPort);
}

QString proxy(const TConfig &config)
{
    if (!config.SIPproxyIP.isEmpty())
        return hostPort(config.SIPproxyIP, config.SIPproxyPort);
    return hostPort(config.SIPserverIP, config.SIPserverPort);
}

QString registerCommandForLog(const TConfig &config)
{
    return QStringLiteral("register sip:") + config.SIPserverAccount + QLatin1Char('@')
        + registrar(config) + QLatin1Char(' ') + proxy(config) + QLatin1Char(' ');
}

QString registerCommand(const TConfig &config)
{
    return registerCommandForLog(config) + config.SIPserverPassword;
}

QString callCommand(const TConfig &config, const TDoor &door, bool audioOnly)
{
    QString command = serverMode(config)
        ? QStringLiteral("call ") + door.DoorPhoneCallNumber + QLatin1Char('@') + config.SIPserverIP
        : QStringLiteral("call Tivok@") + door.DoorPhoneIP;
    if (audioOnly)
        command += QStringLiteral(" --audio-only");
    return command;
}

} // namespace EngineCommands
