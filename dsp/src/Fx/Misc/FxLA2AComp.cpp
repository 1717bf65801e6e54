/*
 * Compresses by the input's own level: an envelope follows the magnitude, the knee law turns it
 * into a gain, and the taper sets the output level last. The time constants depend on the sample
 * rate, while ratio and threshold come from the knobs.
 */
#include "Fx/Misc/FxLA2AComp.h"

#include "Common/CompressorKnobLaws.h"

#include <cmath>

namespace
{
constexpr float kLA2ACompAttackSeconds = 0.01f;
constexpr float kLA2ACompReleaseSeconds = 0.08f;
constexpr float kLevellingRatio = 2.5f;
constexpr float kLimitingRatio = 8.0f;
constexpr float kFixedGain = 2.0f;
constexpr int kLA2ACompAudioTaper = 3;

// Rows follow the Parameter enum. Peak reduction at 0.4 maps to a threshold of 0.6 * 20 - 20 = -8
// dB.
constexpr ParameterRow kLA2ACompKnobs[FxLA2AComp::Count] = {
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.75f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
};
} // namespace

FxLA2AComp::FxLA2AComp() : CompressorFrame(kLA2ACompKnobs, Count, 0)
{
    taper.setType(kLA2ACompAudioTaper);
    start();
}

void FxLA2AComp::prepareForRate()
{
    envelope.setAttackShare(compressorShare(kLA2ACompAttackSeconds));
    envelope.setReleaseShare(compressorShare(kLA2ACompReleaseSeconds));
}

void FxLA2AComp::applyParameter(int index, float x)
{
    switch (index)
    {
    // Exactly 0.5 still selects the levelling ratio.
    case Mode: law.setRatio(x > 0.5f ? kLimitingRatio : kLevellingRatio); break;
    case Gain: taper.setKnob(x); break;
    // 0 dB at 0 down to -20 dB at 1.
    case PeakReduction: law.setThreshold((1.0f - x) * 20.0f - 20.0f); break;
    default: break;
    }
}

void FxLA2AComp::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = law.gainFor(envelope.track(std::fabs(in[i]))) * in[i] * kFixedGain;
    taper.process(out, out, n);
}
