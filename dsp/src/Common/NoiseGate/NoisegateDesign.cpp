/*
 * Maps knob positions, closing times and corner frequencies to linear thresholds and one-pole
 * steps; the functions keep no state, so a new rate needs new calls.
 */
#include "Common/NoiseGate/NoisegateDesign.h"

#include "Core/LibCommon.h"
#include "Tables/Taper.h"

#include <cmath>

namespace NoisegateDesign
{
namespace
{
// The detectors run on whole-hertz rates (44100.7 Hz computes as 44100 Hz).
float wholeHertz(float sampleRate)
{
    return static_cast<float>(static_cast<int>(sampleRate));
}
} // namespace

Thresholds thresholds(float knob)
{
    const float a = audioTaper(knob);
    // Both lines meet at 0.0025 for a = 1; at a = 0 the mid threshold is the lower one, 0.000015
    // against 0.00003.
    return {0.00247f * a + 0.00003f, 0.002485f * a + 0.000015f};
}

OpeningCorners openingCorners(float knob)
{
    return {130.0f * knob + 15.0f, 70.0f * knob + 7.5f, 20.0f * knob + 2.5f};
}

float closingCoefficient(float seconds, float sampleRate)
{
    const float fs = wholeHertz(sampleRate);
    // 0.1 s at 44100 Hz is 4410 samples, a step of about 0.000227.
    return 1.0f - std::exp(-1.0f / (seconds * fs));
}

float openingCoefficient(float hz, float sampleRate)
{
    const float fs = wholeHertz(sampleRate);
    return 1.0f - std::exp(-2.0f * LibCommon::pi * hz / fs);
}

float openingCoefficientWide(float hz, float sampleRate)
{
    const double fs = wholeHertz(sampleRate);
    return static_cast<float>(1.0 - std::exp(-static_cast<double>(LibCommon::twoPi) * hz / fs));
}
} // namespace NoisegateDesign
