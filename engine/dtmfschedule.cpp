/*
 * add appends digits, and next releases one at a time, at least spacing apart, with the first due
 * at once. drained stays false until one spacing after the last.
 */
#include "dtmfschedule.h"

namespace Engine {

void DtmfSchedule::add(const std::string &digits)
{
    m_queue += digits;
}

std::optional<char> DtmfSchedule::next(Clock::time_point now)
{
    if (m_queue.empty() || now < m_nextAt)
        return std::nullopt;
    const char digit = m_queue.front();
    m_queue.erase(0, 1);
    m_nextAt = now + spacing;
    return digit;
}

bool DtmfSchedule::drained(Clock::time_point now) const
{
    return m_queue.empty() && now >= m_nextAt;
}

} // namespace Engine
