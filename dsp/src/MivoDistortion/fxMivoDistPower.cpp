/*
 * Maps the output knob linearly in dB; 0.5 gives unity gain.
 */
#include "MivoDistortion/fxMivoDistPower.h"

#include "Core/Decibels.h"

float fxMivoDistPower::outputLevelFor(float x)
{
    return dbToGain(30.0f * x - 15.0f);
}
