/*
 * Turns compressor pedal knob positions and times into attack seconds, threshold decibels,
 * detector shares and shelf settings, keeping no state between calls.
 */
#include "Common/CompressorKnobLaws.h"

#include "Core/LibCommon.h"
#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Filters/FiltBiquad.h"
#include "Tables/Taper.h"

float pedalAttackSeconds(float knob)
{
    const double k = clampUnit(knob);
    const float curve =
        static_cast<float>(1.8518901 * k * k * k - 0.93320858 * k * k + 0.081999624 * k + 0.00040519976);
    // At knob 0 only the cubic's constant is left: 0.1 x 0.000405 + 0.001 = 0.00104 s.
    return static_cast<float>(0.1 * static_cast<double>(curve) + 0.001);
}

float pedalThresholdDb(float knob)
{
    return 40.0f * audioTaper(clampUnit(knob)) - 40.0f;
}

float compressorShare(float seconds)
{
    const float samples = seconds * LibCommon::sampleRate;
    return envelopeCoefficient(samples, 1.0);
}

void designPedalToneShelf(FiltBiquad& shelf, float knob)
{
    shelf.setHS(18.0f * clampUnit(knob) - 9.0f, 1000.0f, 4.0f);
}
