#pragma once

#include <string>
#include <vector>

// The parametric model behind the generated cabinet responses: a voicing is a
// cascade of second-order sections plus a few low-passed reflections, turned
// into an impulse response at any rate.
namespace cabgen
{
enum class SectionKind
{
    HighPass,
    LowPass,
    Peak,
    LowShelf,
    HighShelf,
};

// One second-order section. `shape` is Q for the peak and pass designs and
// the slope S for the shelves.
struct Section
{
    SectionKind kind;
    double gainDb;
    double freq;
    double shape;
};

// A delayed copy added to the direct sound: y = x + gain * LP(x delayed).
// |gain| < 1 with a unity-DC one-pole low-pass keeps the added path below
// the direct one at every frequency, so the sum stays minimum phase.
struct Reflection
{
    double delayMs;
    double gain;
    double lowPassHz;
};

struct Voicing
{
    std::vector<Section> sections;
    std::vector<Reflection> reflections;
    // One line on what the voicing models (written into the data file).
    std::string summary;
};

// Second-order section coefficients, a0 = 1.
struct Biquad
{
    double b0, b1, b2, a1, a2;
};

// Designs a section at `rate` (the audio cookbook forms, in double). Sections
// at or above 0.45 x rate cannot be placed at that rate: a pass or peak
// section there is left out (returns false) and a shelf is moved down to it.
bool designSection(const Section& section, double rate, Biquad& out);

// True when every pole lies strictly inside the unit circle and every zero
// inside or on it: the cascade is then stable and minimum phase.
bool isMinimumPhase(const Biquad& b);

// The voicing's impulse response at `rate`, `length` samples, unscaled, with
// the last 15 % faded out so the truncation does not click.
std::vector<double> renderImpulse(const Voicing& voicing, double rate, int length);
} // namespace cabgen
