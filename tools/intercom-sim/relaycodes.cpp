#include "relaycodes.h"

namespace {
// Longer than any code, so the tail that can still complete one is kept,
// and short enough that a caller pressing keys for ever costs nothing.
constexpr qsizetype KeptDigits = 64;
} // namespace

void RelayCodes::setCode(int relay, const QString &code)
{
    if (relay >= 0 && relay < RelayCount)
        m_codes[relay] = code.trimmed();
}

QString RelayCodes::code(int relay) const
{
    return relay >= 0 && relay < RelayCount ? m_codes[relay] : QString();
}

int RelayCodes::feed(QChar digit)
{
    m_digits += digit.toUpper();
    if (m_digits.size() > KeptDigits)
        m_digits.remove(0, m_digits.size() - KeptDigits);
    // When one code ends another ("12" and "312"), the longer one is meant.
    int match = -1;
    for (int relay = 0; relay < RelayCount; ++relay) {
        const QString &code = m_codes[relay];
        if (!code.isEmpty() && m_digits.endsWith(code, Qt::CaseInsensitive)
            && (match < 0 || code.size() > m_codes[match].size()))
            match = relay;
    }
    if (match >= 0)
        m_digits.clear();
    return match;
}
