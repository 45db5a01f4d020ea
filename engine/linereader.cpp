/*
 * Splits appended bytes into lines on demand: each takeLine returns at most one line, or nothing
 * until more bytes or finish arrive. m_scanned lets repeated calls skip bytes already known to
 * hold no LF. m_discarding carries an overlong line across calls until its LF or the end of input.
 */
#include "linereader.h"

namespace Engine {

LineReader::LineReader(std::size_t maximumLength)
    : m_maximumLength(maximumLength)
{ }

void LineReader::append(std::string_view bytes)
{
    m_buffer.append(bytes);
}

void LineReader::finish()
{
    m_finished = true;
}

std::optional<LineReader::Line> LineReader::takeLine()
{
    // The search starts after bytes already searched, so a long line that arrives in small pieces
    // is not rescanned each time.
    const std::size_t newline = m_buffer.find('\n', m_scanned);
    if (newline == std::string::npos) {
        m_scanned = m_buffer.size();
        if (m_buffer.size() > m_maximumLength) {
            // Keep nothing of an overlong line but the fact that it was one.
            m_discarding = true;
            m_buffer.clear();
            m_scanned = 0;
        }
        if (m_finished && (!m_buffer.empty() || m_discarding)) {
            Line line {std::move(m_buffer), m_discarding};
            m_buffer.clear();
            m_scanned = 0;
            m_discarding = false;
            if (line.overlong)
                line.text.clear();
            return line;
        }
        return std::nullopt;
    }

    Line line;
    line.text = m_buffer.substr(0, newline);
    m_buffer.erase(0, newline + 1);
    m_scanned = 0;
    if (!line.text.empty() && line.text.back() == '\r')
        line.text.pop_back();
    // Example with limit 4096: 5000 bytes without LF are cleared above, and the LF that follows
    // yields one empty, overlong line here.
    if (m_discarding || line.text.size() > m_maximumLength) {
        line.text.clear();
        line.overlong = true;
        m_discarding = false;
    }
    return line;
}

} // namespace Engine
