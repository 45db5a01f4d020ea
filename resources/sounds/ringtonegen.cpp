// Writes the program's ring tones: soft sine chimes with smooth envelopes,
// computed from their notes so the build makes the same files every time.
//
//   ringtonegen <output folder>
//
// sound1.wav  the default ring: a two-note door chime, sounded twice
// sound2.wav  a gentle rising three-note chime
// ring.wav    the tone heard while a call is ringing at the other end: a
//             short soft tone followed by a pause, for playing in a loop
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SampleRate = 22050;
constexpr double Pi = 3.14159265358979323846;

struct Note
{
    double start;     // seconds
    double frequency; // Hz
    double length;    // seconds until it has faded out
    double level;     // 0..1
};

// A bell-like note: a few sine partials, each fading at its own pace, with
// a short attack so it starts without a click.
void addChime(std::vector<double> &mix, const Note &note)
{
    struct Partial
    {
        double ratio;
        double level;
        double decay; // relative speed of fading
    };
    static const Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.0, 0.12, 2.6}, {4.2, 0.05, 3.5}};
    const int first = int(note.start * SampleRate);
    const int count = int(note.length * SampleRate);
    const double attack = 0.008 * SampleRate;
    for (int i = 0; i < count && first + i < int(mix.size()); ++i) {
        const double t = double(i) / SampleRate;
        const double rise = i < attack ? std::sin(0.5 * Pi * i / attack) : 1.0;
        // The tail is brought to exactly zero at the end of the note.
        const double tail = std::min(1.0, (count - i) / (0.05 * SampleRate));
        double value = 0;
        for (const Partial &p : partials) {
            const double fade = std::exp(-p.decay * 4.0 * t / note.length);
            value += p.level * fade * std::sin(2 * Pi * note.frequency * p.ratio * t);
        }
        mix[first + i] += note.level * rise * tail * value;
    }
}

// A soft steady tone with a smooth rise and fall.
void addTone(std::vector<double> &mix, double start, double length, double frequency,
             double level)
{
    const int first = int(start * SampleRate);
    const int count = int(length * SampleRate);
    const double edge = 0.08 * SampleRate;
    for (int i = 0; i < count && first + i < int(mix.size()); ++i) {
        const double t = double(i) / SampleRate;
        double envelope = 1.0;
        if (i < edge)
            envelope = 0.5 - 0.5 * std::cos(Pi * i / edge);
        else if (count - i < edge)
            envelope = 0.5 - 0.5 * std::cos(Pi * (count - i) / edge);
        const double value = std::sin(2 * Pi * frequency * t)
            + 0.25 * std::sin(2 * Pi * frequency * 2 * t)
            + 0.5 * std::sin(2 * Pi * (frequency * 1.25) * t);
        mix[first + i] += level * envelope * value / 1.75;
    }
}

void putLe(std::string &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

bool writeWav(const std::string &path, const std::vector<double> &mix, double peak)
{
    double highest = 1e-9;
    for (double v : mix)
        highest = std::max(highest, std::fabs(v));
    std::string pcm;
    pcm.reserve(mix.size() * 2);
    for (double v : mix) {
        const auto sample = int16_t(std::lround(v / highest * peak * 32767.0));
        putLe(pcm, uint16_t(sample), 2);
    }
    std::string wav = "RIFF";
    putLe(wav, uint32_t(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    putLe(wav, 16, 4);
    putLe(wav, 1, 2); // PCM
    putLe(wav, 1, 2); // mono
    putLe(wav, SampleRate, 4);
    putLe(wav, SampleRate * 2, 4);
    putLe(wav, 2, 2);
    putLe(wav, 16, 2);
    wav += "data";
    putLe(wav, uint32_t(pcm.size()), 4);
    wav += pcm;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    return std::fclose(file) == 0 && written;
}

std::vector<double> silence(double seconds)
{
    return std::vector<double>(size_t(seconds * SampleRate), 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;

    // Door chime: E5 then C5, twice.
    {
        auto mix = silence(3.6);
        const double e5 = 659.26, c5 = 523.25;
        for (double at : {0.0, 1.8}) {
            addChime(mix, {at + 0.02, e5, 1.6, 1.0});
            addChime(mix, {at + 0.55, c5, 1.2, 0.95});
        }
        ok = writeWav(folder + "/sound1.wav", mix, 0.6) && ok;
    }
    // Rising chime: G4, C5, E5.
    {
        auto mix = silence(2.8);
        const Note notes[] = {
            {0.02, 392.00, 1.8, 0.9}, {0.30, 523.25, 1.8, 0.9}, {0.58, 659.26, 2.2, 1.0}};
        for (const Note &note : notes)
            addChime(mix, note);
        ok = writeWav(folder + "/sound2.wav", mix, 0.55) && ok;
    }
    // Ringing at the other end: a soft tone of one second, then quiet.
    {
        auto mix = silence(3.0);
        addTone(mix, 0.0, 1.0, 440.0, 1.0);
        ok = writeWav(folder + "/ring.wav", mix, 0.4) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "ringtonegen: could not write the ring tones to %s\n",
                     folder.c_str());
        return 1;
    }
    return 0;
}
