/*
 * Turns knob positions into decibels, gains or values within a range by clamping the knob once and
 * passing it to the shared decibel and taper functions.
 */
#include "Tables/KnobLaws.h"

#include "Core/Decibels.h"
#include "Core/UnitRange.h"
#include "Tables/Taper.h"

float plusMinus15Db(float knob)
{
    return 30.0f * clampUnit(knob) - 15.0f;
}

float plusMinus15Gain(float knob)
{
    return dbToGain(plusMinus15Db(knob));
}

float audioTaperKnob(float knob)
{
    return audioTaper(clampUnit(knob));
}

float taperKnob(int type, float knob)
{
    return taperGain(type, clampUnit(knob));
}

float audioTaperRange(float knob, float low, float high)
{
    return audioTaperKnob(knob) * (high - low) + low;
}
