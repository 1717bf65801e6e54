#include "Amp/KnobFrequency.h"

namespace
{
// The middle switch's three positions, compared in single precision so that
// only 0.5 itself is the middle one.
float threeWay(float x)
{
    if (x < 0.5f)
        return 200.0f;
    return x > 0.5f ? 800.0f : 400.0f;
}

// The stepped sweep compares the stored float with 0.3, 0.4, 0.6 and 0.7 in
// double and with 0.5 in single precision: the float nearest 0.3, 0.4 or 0.6
// is above its step (the higher frequency), the one nearest 0.7 below it.
float sixPositions(float x)
{
    const double d = x;
    if (d < 0.3)
        return 50.0f;
    if (d < 0.4)
        return 100.0f;
    if (x < 0.5f)
        return 200.0f;
    if (d < 0.6)
        return 400.0f;
    return d < 0.7 ? 1000.0f : 2200.0f;
}
} // namespace

float knobFrequency(FrequencyLaw law, float hz, float x)
{
    switch (law)
    {
    case FrequencyLaw::Fixed: return hz;
    case FrequencyLaw::ThreeWay: return threeWay(x);
    case FrequencyLaw::Sweep: return static_cast<float>(200.0 + 600.0 * static_cast<double>(x));
    case FrequencyLaw::SixPositions: return sixPositions(x);
    }
    return hz;
}
