/*
 * Turns text into a port number, or into nothing when it is not one.
 */
#include "settingsnumbers.h"

namespace SettingsNumbers {

std::optional<int> parsePort(const QString &text)
{
    const QString digits = text.trimmed();
    // Example: " 5060 " trims to four digits and reaches the range check; "123456" is too long;
    // "50a0" fails the digit test.
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int port = digits.toInt();
    if (port < LowestPort || port > HighestPort)
        return std::nullopt;
    return port;
}

} // namespace SettingsNumbers
