/*
 * Decides by substring tests which engine lines reach the log, and adds their prefixes; none of
 * these functions keeps any state.
 */
#include "enginelog.h"

namespace EngineLog {

std::optional<QString> controlLine(const QString &text)
{
    const bool traffic = text.contains(QLatin1String("SIP_to_Tivok:"))
        || text.contains(QLatin1String("Tivok_to_SIP:"));
    if (!traffic)
        return QStringLiteral("INFO: ") + text;
    if (text.contains(QLatin1String("Registration")) && text.contains(QLatin1String("successful")))
        return std::nullopt;
    return text;
}

QString commandLine(const QString &logText)
{
    return QStringLiteral("INFO: Tivok_to_SIP: ") + logText;
}

QString commandLogText(const QString &command)
{
    if (!command.contains(QLatin1String("register sip:")))
        return command;
    // lastIndexOf finds the last blank, so "register sip:a@h:1 p:2 pw" keeps "register sip:a@h:1
    // p:2 ".
    return command.left(command.lastIndexOf(QLatin1Char(' ')) + 1);
}

std::optional<QString> outputLine(const QString &evaluated)
{
    if (evaluated.size() <= 5)
        return std::nullopt;
    return QStringLiteral("INFO: SIP_to_Tivok: ") + evaluated;
}

} // namespace EngineLog
