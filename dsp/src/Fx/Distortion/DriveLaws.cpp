/*
 * Turns knob positions into gains in double, rounding the result to float.
 */
#include "Fx/Distortion/DriveLaws.h"

#include "Core/UnitRange.h"
#include "Tables/KnobLaws.h"

float driveGain(float knob)
{
    return static_cast<float>(0.9 * static_cast<double>(taperKnob(1, knob)) + 0.1);
}

float fuzzLevel(float knob)
{
    // Beyond 1 the quintic would climb past full level.
    const double x = clampUnit(knob);
    return static_cast<float>(x * (1.0049686 + x * (-4.9826275 + x * (14.010824 + x * (-13.627608 + x * 4.5934432)))));
}
