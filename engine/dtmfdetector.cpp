#include "dtmfdetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr char keypad[4][4] = {
    {'1', '2', '3', 'A'},
    {'4', '5', '6', 'B'},
    {'7', '8', '9', 'C'},
    {'*', '0', '#', 'D'},
};

// A block quieter than about -45 dBFS (RMS) is treated as silence.
constexpr double minimumMeanSquare = 180.0 * 180.0;
// Share of the block's energy the two tones must hold together.
constexpr double minimumToneShare = 0.55;
// How much stronger the chosen tone must be than the others of its group.
constexpr double groupDominance = 5.0;
// Allowed level difference between the row and the column tone (about 9 dB).
constexpr double maximumTwist = 8.0;

constexpr int blocksToReport = 2;
constexpr int quietBlocksToRearm = 2;

} // namespace

DtmfDetector::DtmfDetector(int sampleRate)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 8000)
    // 205 samples at 8 kHz, the classic length: bins 39 Hz wide, ~26 ms.
    , m_blockLength(std::max<std::size_t>(64, static_cast<std::size_t>(m_sampleRate) * 205 / 8000))
{
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        m_coefficients[i] = 2.0 * std::cos(2.0 * std::numbers::pi * frequencies[i] / m_sampleRate);
}

std::string DtmfDetector::process(const std::int16_t *samples, std::size_t count)
{
    std::string digits;
    for (std::size_t n = 0; n < count; ++n) {
        const double x = samples[n];
        m_energy += x * x;
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const double s = x + m_coefficients[i] * m_state1[i] - m_state2[i];
            m_state2[i] = m_state1[i];
            m_state1[i] = s;
        }
        if (++m_filled == m_blockLength)
            finishBlock(digits);
    }
    return digits;
}

char DtmfDetector::analyseBlock() const
{
    const double length = static_cast<double>(m_blockLength);
    if (m_energy / length < minimumMeanSquare)
        return 0;

    std::array<double, 8> power {};
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        power[i] = m_state1[i] * m_state1[i] + m_state2[i] * m_state2[i]
            - m_coefficients[i] * m_state1[i] * m_state2[i];
    }
    // A full-scale sine of amplitude a gives power (a*N/2)^2 and energy
    // N*a^2/2; this scale makes a pure tone count as share 1.
    const double scale = 2.0 / (length * m_energy);

    auto strongest = [&](std::size_t first) {
        std::size_t best = first;
        for (std::size_t i = first; i < first + 4; ++i) {
            if (power[i] > power[best])
                best = i;
        }
        for (std::size_t i = first; i < first + 4; ++i) {
            if (i != best && power[i] * groupDominance > power[best])
                return std::size_t(8);
        }
        return best;
    };
    const std::size_t row = strongest(0);
    const std::size_t column = strongest(4);
    if (row == 8 || column == 8)
        return 0;
    if ((power[row] + power[column]) * scale < minimumToneShare)
        return 0;
    if (power[row] > power[column] * maximumTwist || power[column] > power[row] * maximumTwist)
        return 0;
    return keypad[row][column - 4];
}

void DtmfDetector::finishBlock(std::string &digits)
{
    const char digit = analyseBlock();
    m_state1.fill(0.0);
    m_state2.fill(0.0);
    m_energy = 0.0;
    m_filled = 0;

    if (digit == 0) {
        m_candidate = 0;
        m_candidateBlocks = 0;
        if (++m_quietBlocks >= quietBlocksToRearm)
            m_reported = 0;
        return;
    }
    m_quietBlocks = 0;
    if (digit != m_candidate) {
        m_candidate = digit;
        m_candidateBlocks = 0;
    }
    if (++m_candidateBlocks >= blocksToReport && digit != m_reported) {
        m_reported = digit;
        digits.push_back(digit);
    }
}

} // namespace Engine
