// A growing pause between the attempts at something that keeps failing: the
// first pause is the shortest, each further one twice the last, up to the
// longest. A success starts over from the shortest.
#pragma once

#include <algorithm>

class Backoff
{
public:
    constexpr Backoff(int shortestMs, int longestMs)
        : m_shortest(shortestMs)
        , m_longest(std::max(shortestMs, longestMs))
        , m_next(shortestMs)
    { }

    // The pause before the next attempt; the one after it grows.
    constexpr int next()
    {
        const int pause = m_next;
        m_next = std::min(m_longest, m_next * 2);
        return pause;
    }
    constexpr int upcoming() const { return m_next; }
    constexpr void reset() { m_next = m_shortest; }

private:
    int m_shortest;
    int m_longest;
    int m_next;
};
