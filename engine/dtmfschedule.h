#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace Engine {

// The DTMF digits still to be sent in one call, one at a time and evenly
// spaced. A door code often arrives before the door has answered, and the
// hang-up often follows the code by a second: the digits wait for the
// media, and the hang-up waits for the digits.
class DtmfSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    // Room for one tone (in-band tones last 100 ms) plus a clear pause.
    static constexpr std::chrono::milliseconds spacing {250};

    void add(const std::string &digits);
    bool pending() const { return !m_queue.empty(); }
    // The digit to send now, if one is due.
    std::optional<char> next(Clock::time_point now);
    // Nothing left to send and the last tone has had its time.
    bool drained(Clock::time_point now) const;

private:
    std::string m_queue;
    Clock::time_point m_nextAt {};
};

} // namespace Engine
