#include "PluckedDi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plucked_di
{
namespace
{
constexpr double kPi = juce::MathConstants<double>::pi;

// How much of harmonic `h` (at `hz`) the pickup hands on.
double pickedUp(const Playing& playing, int h, double hz)
{
    double amount = 1.0;
    if (!playing.coilsAt.empty())
    {
        double sum = 0.0;
        for (double at : playing.coilsAt)
            sum += std::sin(kPi * h * at);
        amount = sum / static_cast<double>(playing.coilsAt.size());
    }
    if (playing.resonanceHz > 0.0)
    {
        const double x = hz / playing.resonanceHz;
        amount /= std::sqrt((1.0 - x * x) * (1.0 - x * x) + x * x / (playing.resonanceQ * playing.resonanceQ));
    }
    return amount;
}

// A harmonic's starting phase, scattered as a stiff string scatters them.
double phaseOf(int h)
{
    uint32_t hash = static_cast<uint32_t>(h) * 2654435761u;
    hash ^= hash >> 15;
    return 2.0 * kPi * static_cast<double>(hash & 0xffffu) / 65536.0;
}

struct Harmonic
{
    double hz, amount, decay, phase;
};
} // namespace

juce::AudioBuffer<float> play(const Playing& playing, int sampleRate)
{
    const int noteLength = static_cast<int>(playing.noteSeconds * sampleRate);
    juce::AudioBuffer<float> out(1, noteLength * static_cast<int>(playing.notes.size()));
    float peak = 0.0f;
    uint32_t noise = 0x9e3779b9u;
    for (size_t n = 0; n < playing.notes.size(); ++n)
    {
        const double f = playing.notes[n];
        std::vector<Harmonic> harmonics;
        double swing = 0.0;
        for (int h = 1;; ++h)
        {
            const double hz = f * h * std::sqrt(1.0 + playing.stiffness * h * h);
            if (hz >= playing.topHz)
                break;
            const double amount = std::sin(kPi * h * playing.pluckAt) / h * pickedUp(playing, h, hz);
            harmonics.push_back({hz, amount, playing.stringDecay + playing.harmonicDecay * h, phaseOf(h)});
            swing += std::abs(amount);
        }
        for (int i = 0; i < noteLength; ++i)
        {
            const double t = static_cast<double>(i) / sampleRate;
            double sum = 0.0;
            for (const auto& harmonic : harmonics)
                sum += harmonic.amount * std::sin(2.0 * kPi * harmonic.hz * t + harmonic.phase)
                       * std::exp(-t * harmonic.decay);
            sum *= std::min(1.0, t * 1000.0 / playing.riseMs);
            if (playing.click > 0.0)
            {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                const double white = static_cast<double>(noise) / 2147483648.0 - 1.0;
                sum += playing.click * swing * white * std::exp(-t * 1000.0 / playing.clickMs);
            }
            const float sample = static_cast<float>(sum);
            out.setSample(0, static_cast<int>(n) * noteLength + i, sample);
            peak = std::max(peak, std::abs(sample));
        }
    }
    out.applyGain(1.0f / peak);
    return out;
}

const std::vector<Playing>& guitars()
{
    static const std::vector<Playing> all = {
        // The plain string over the guitar's range, E2 to E4.
        {.name = "guitar, plain string, E2 to E4", .notes = {82.41, 110.0, 146.83, 196.0, 246.94, 329.63}},
        // A single coil near the bridge, picked hard: bright, a sharp click.
        {.name = "guitar, bridge single coil, picked hard",
         .notes = {110.0, 146.83, 196.0, 246.94, 329.63, 440.0},
         .pluckAt = 0.12, .coilsAt = {0.09}, .resonanceHz = 5500.0, .resonanceQ = 2.2,
         .stringDecay = 2.5, .harmonicDecay = 0.6, .click = 0.15, .topHz = 10000.0},
        // A neck humbucker played with the fingers: dark and round.
        {.name = "guitar, neck humbucker, fingered",
         .notes = {82.41, 110.0, 146.83, 196.0, 246.94},
         .pluckAt = 0.3, .coilsAt = {0.22, 0.26}, .resonanceHz = 2200.0, .resonanceQ = 1.0,
         .stringDecay = 1.5, .harmonicDecay = 0.8, .riseMs = 3.0},
        // A bridge humbucker on the low strings, picked.
        {.name = "guitar, bridge humbucker, low strings",
         .notes = {82.41, 87.31, 98.0, 110.0, 123.47},
         .pluckAt = 0.1, .coilsAt = {0.06, 0.1}, .resonanceHz = 3200.0, .resonanceQ = 1.4,
         .click = 0.1, .topHz = 8000.0},
        // A neck single coil, lead notes high up the neck.
        {.name = "guitar, neck single coil, high notes",
         .notes = {329.63, 392.0, 440.0, 523.25, 659.26, 783.99},
         .pluckAt = 0.2, .coilsAt = {0.25}, .resonanceHz = 4800.0, .resonanceQ = 1.8,
         .stringDecay = 3.0, .click = 0.08, .topHz = 10000.0},
    };
    return all;
}

const std::vector<Playing>& basses()
{
    static const std::vector<Playing> all = {
        // The plain string over the bass's range, E1 to G2, ringing longer.
        {.name = "bass, plain string, E1 to G2", .notes = {41.2, 55.0, 73.42, 98.0}, .stringDecay = 1.0},
        // Fingered over the neck: dark, a soft onset, a stiff string.
        {.name = "bass, fingered at the neck",
         .notes = {41.2, 55.0, 73.42, 98.0, 61.74},
         .pluckAt = 0.3, .coilsAt = {0.2}, .resonanceHz = 2500.0, .resonanceQ = 0.9,
         .stringDecay = 0.8, .harmonicDecay = 0.5, .stiffness = 0.0002, .riseMs = 4.0},
        // Slapped with the thumb and popped an octave up: bright, a hard click
        // and upper harmonics that die at once.
        {.name = "bass, slapped and popped",
         .notes = {41.2, 82.41, 55.0, 110.0, 73.42, 146.83},
         .pluckAt = 0.04, .coilsAt = {0.12}, .resonanceHz = 5000.0, .resonanceQ = 1.5,
         .stringDecay = 1.5, .harmonicDecay = 2.5, .stiffness = 0.0004, .click = 0.2, .topHz = 10000.0},
        // Picked near the bridge, up the neck.
        {.name = "bass, picked at the bridge, upper notes",
         .notes = {98.0, 110.0, 130.81, 146.83, 196.0},
         .pluckAt = 0.1, .coilsAt = {0.08, 0.11}, .resonanceHz = 3500.0, .resonanceQ = 1.2,
         .stringDecay = 1.2, .click = 0.1, .topHz = 8000.0},
    };
    return all;
}
const std::vector<LikeHands>& likeHands()
{
    // Plain with plain, fingered with fingered, a hard pick beside a slap,
    // the picked low strings and the high lead notes beside a pick at the
    // bass's bridge.
    static const std::vector<LikeHands> all = {{0, 0}, {2, 1}, {1, 2}, {3, 3}, {4, 3}};
    return all;
}
} // namespace plucked_di
