/*
 * Turns knob values into the table rows, gains, ratio and threshold of a compressor with a voicing
 * filter, each function free of state.
 */
#include "mivoAmp/TransformerLaws.h"

#include "Core/Decibels.h"
#include "Tables/Taper.h"
#include "mivoAmp/AmpChoices.h"

#include <cmath>

namespace transformerlaw
{
namespace
{
// Type 1 of the knob tapers: slow at first, steep near the top.
constexpr int kAttackTaper = 1;
} // namespace

const SagSpeed& sagSpeed(float v)
{
    const double x = v;
    if (x < 0.0005)
        return kSagSpeeds[0];
    if (x < 0.0015)
        return kSagSpeeds[1];
    return kSagSpeeds[2];
}

const TransformerType& transformerType(float v)
{
    constexpr int kCodedTypes = 3; // "Pure" answers every other value
    // No match gives a negative k, which is replaced by row 3, the entry after the coded ones.
    const int k = ampchoice::exactCode(v, kCodedTypes);
    return kTransformerTypes[k < 0 ? kCodedTypes : k];
}

float levelGain(float v)
{
    return dbToGain(24.0f * v - 12.0f);
}

float ratio(float v, float exponent)
{
    return std::pow(10.0f, audioTaper(v) * exponent);
}

float attackShare(float v)
{
    return taperGain(kAttackTaper, v);
}

float releaseShare(float v)
{
    return 0.00040519976f + 0.081999624f * v - 0.93320858f * v * v + 1.8518901f * v * v * v;
}

float thresholdDb(float offsetDb, float v)
{
    // Turning the knob up lowers the threshold, from offset - 6 dB at 0 to offset - 25 dB at 1.
    return offsetDb + (1.0f - v) * 19.0f - 25.0f;
}

float makeupGain(float t, float ratioValue)
{
    const float r2 = (ratioValue + 1.0f) / 2.0f;
    // Ratio 1 gives r2 = 1 and a gain of 1; t = 0.5 with ratio 3 gives r2 = 2 and -1.75 / -1.5 =
    // 1.17. The divisor is 0 at t = 0, so t must be above 0.
    return (t * t - 2.0f * t + 1.0f - r2) / (r2 * t * t - 2.0f * r2 * t);
}
} // namespace transformerlaw
