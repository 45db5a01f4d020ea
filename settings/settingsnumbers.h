// The number fields of the settings dialog. Every one is checked before
// anything is stored, so a bad entry never leaves a half-applied save.
#pragma once

#include <QString>

#include <optional>

namespace SettingsNumbers {

inline constexpr int LowestPort = 1;
inline constexpr int HighestPort = 65535;

// The port an edit holds: decimal digits (blanks around them allowed) for
// a value from 1 to 65535; nothing for anything else, the empty text
// included.
std::optional<int> parsePort(const QString &text);

} // namespace SettingsNumbers
