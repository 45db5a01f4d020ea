#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// Cuts a byte stream into lines ended by LF (a CR before it is dropped).
// A line longer than the limit is not kept in memory: its bytes are
// discarded up to the next LF and it comes out as one overlong line, so
// input of any length costs bounded memory.
class LineReader
{
public:
    struct Line
    {
        std::string text;
        bool overlong = false;
    };

    explicit LineReader(std::size_t maximumLength = 4096);

    void append(std::string_view bytes);
    // At the end of the input a last line without LF still counts.
    void finish();
    std::optional<Line> takeLine();

private:
    std::size_t m_maximumLength;
    std::string m_buffer; // bytes received but not yet returned
    std::size_t m_scanned = 0; // m_buffer[0, m_scanned) holds no LF
    bool m_discarding = false; // inside an overlong line
    bool m_finished = false;
};

} // namespace Engine
