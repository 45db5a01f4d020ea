#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

// Finds DTMF digits in a stream of 16-bit mono samples with the Goertzel
// algorithm: blocks of about 25 ms, eight tone energies per block, a digit
// when one row tone and one column tone carry most of the block's energy.
// A digit is reported once, when it has been present for two blocks; it
// may be reported again only after two blocks without it, so one lost
// packet inside a tone does not double it.
class DtmfDetector
{
public:
    explicit DtmfDetector(int sampleRate = 8000);

    int sampleRate() const { return m_sampleRate; }
    // Feeds samples and returns the digits that started in them, in order.
    std::string process(const std::int16_t *samples, std::size_t count);

private:
    char analyseBlock() const;
    void finishBlock(std::string &digits);

    static constexpr std::array<double, 8> frequencies
        = {697.0, 770.0, 852.0, 941.0, 1209.0, 1336.0, 1477.0, 1633.0};

    int m_sampleRate;
    std::size_t m_blockLength;
    std::array<double, 8> m_coefficients {};
    std::array<double, 8> m_state1 {};
    std::array<double, 8> m_state2 {};
    double m_energy = 0.0;
    std::size_t m_filled = 0;

    char m_candidate = 0;
    int m_candidateBlocks = 0;
    char m_reported = 0;
    int m_quietBlocks = 0;
};

} // namespace Engine
