/*
 * Follows the input's magnitude, turns it into a gain through the hard-knee law and scales the
 * result by a gliding output gain. The envelope and the tone stage come from the base frame, and
 * the tone runs last.
 */
#include "ORBA/Compressor/FxBlueCompOrba.h"

#include "Common/CompressorKnobLaws.h"
#include "Core/Decibels.h"

#include <cmath>

namespace
{
constexpr float kBlueCompOrbaRatio = 5.0f;
constexpr float kBlueCompOrbaSmoothingShare = 0.01f;
} // namespace

FxBlueCompOrba::FxBlueCompOrba()
{
    law.setRatio(kBlueCompOrbaRatio);
    output.setCoefficient(kBlueCompOrbaSmoothingShare);
    start();
}

void FxBlueCompOrba::applyLevel(float knob)
{
    // The knob reaches 0 dB at 0.3.
    output.setTarget(dbToGain(30.0f * knob - 9.0f));
}

void FxBlueCompOrba::applyThreshold(float knob)
{
    law.setThreshold(pedalThresholdDb(knob));
}

void FxBlueCompOrba::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float g = output.step();
        const float x = in[i];
        out[i] = g * (law.gainFor(envelope.track(std::fabs(x))) * x);
    }
    tone.process(out, out, n);
}
