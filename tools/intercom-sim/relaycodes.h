// Which relay a stream of received DTMF digits asks for.
#pragma once

#include <QString>

#include <array>

// An intercom switches a relay when the digits it has received end with
// that relay's code: whatever the caller pressed before (a wrong digit, a
// code cut short by a lost tone) must not keep the right code from working.
class RelayCodes
{
public:
    static constexpr int RelayCount = 4;

    // relay 0..3; an empty code switches nothing.
    void setCode(int relay, const QString &code);
    QString code(int relay) const;

    // Adds one digit; the relay (0..3) whose code it completes, else -1.
    // A completed code is used up: its digits start no second switch.
    int feed(QChar digit);
    // Forgets the digits so far (a call ended).
    void reset() { m_digits.clear(); }

private:
    std::array<QString, RelayCount> m_codes;
    QString m_digits;
};
