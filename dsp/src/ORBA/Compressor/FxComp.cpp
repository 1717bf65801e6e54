/*
 * Compresses the input into the output buffer, runs the tone shelf over it and then blends in the
 * untouched input. The three stages each cover the whole block in turn, so the input must stay
 * intact until the last one. Filter and detector states carry over from block to block.
 */
#include "ORBA/Compressor/FxComp.h"

#include "Common/CompressorKnobLaws.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr float kCompRatio = 4.0f;
constexpr float kCompReleaseSeconds = 0.25f;
constexpr float kCompSmoothingShare = 0.01f;
// The mix knob follows taper 5: 0 at 0, 0.85156 at 0.7, 1.0009 at 1.
constexpr int kMixTaper = 5;

constexpr ParameterRow kCompKnobs[FxComp::Count] = {
    {nullptr, 0.7f, law::tenths()},  {nullptr, 0.4f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.48f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
};
} // namespace

FxComp::FxComp() : CompressorFrame(kCompKnobs, Count, 0)
{
    law.setRatio(kCompRatio);
    mix.setCoefficient(kCompSmoothingShare);
    start();
}

void FxComp::prepareForRate()
{
    envelope.setReleaseShare(compressorShare(kCompReleaseSeconds));
}

void FxComp::applyParameter(int index, float x)
{
    switch (index)
    {
    // The target is only approached: mix.step() moves towards it sample by sample, which avoids a
    // jump in the blend.
    case Mix: mix.setTarget(taperGain(kMixTaper, x)); break;
    case Attack:
        attackTime = pedalAttackSeconds(x);
        envelope.setAttackShare(compressorShare(attackTime));
        break;
    // Runs from -12 to +12 dB, with unity gain at 0.5.
    case OutputGain: output = dbToGain(24.0f * x - 12.0f); break;
    case Tone: designPedalToneShelf(tone, x); break;
    case Threshold: law.setThreshold(36.0f * audioTaper(x) - 36.0f); break;
    default: break;
    }
}

void FxComp::processChannel(float* in, float* out, int n)
{
    // This loop must not overwrite the dry signal, which the mix below reads again.
    for (int i = 0; i < n; ++i)
        out[i] = law.gainFor(envelope.track(std::fabs(in[i]))) * in[i];
    tone.process(out, out, n);
    const float g = output;
    for (int i = 0; i < n; ++i)
    {
        const float m = mix.step();
        // The output gain scales dry and wet alike. At the top of the knob m nears 1.0009, so the
        // dry share becomes -0.0009.
        out[i] = ((1.0f - m) * in[i] + m * out[i]) * g;
    }
}

void FxComp::reset()
{
    envelope.clearBrokenStates();
    clearBrokenStates(tone);
}
