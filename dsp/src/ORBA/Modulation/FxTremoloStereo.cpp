/*
 * Multiplies one or two channels by a shared tremolo sweep after a glided input gain.
 * applyParameter sets the sweep, its shape and the gain's target, and processPair reads them
 * sample by sample.
 */
#include "ORBA/Modulation/FxTremoloStereo.h"

#include "Tables/KnobLaws.h"

namespace
{
constexpr ParameterRow kTremoloStereoParameters[FxTremoloStereo::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
constexpr float kTremoloStereoLevelShare = 0.01f;
} // namespace

FxTremoloStereo::FxTremoloStereo() : FirstGenModulationFrame(kTremoloStereoParameters, Count, Channels::Pair)
{
    // A new instance fades its level up from silence.
    level.setCoefficient(kTremoloStereoLevelShare);
    level.jumpTo(0.0f);
    start();
}

void FxTremoloStereo::applyParameter(int index, float x)
{
    switch (index)
    {
    case Depth: sweep.setDepth(x); break;
    case Shape: shape = x; break;
    // Runs from 0.1 to 5 Hz; the default 0.4 gives 2.06 Hz.
    case Speed: sweep.setRate(static_cast<float>(4.9 * static_cast<double>(x) + 0.1)); break;
    case Level: level.setTarget(plusMinus15Gain(x)); break;
    default: break;
    }
}

void FxTremoloStereo::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    for (int i = 0; i < n; ++i)
    {
        // Level and sweep step once per sample, not per channel: a second step for channel 1 would
        // double the speed and part the two channels.
        const float g = level.step();
        const float v = sweep.nextBlended(shape);
        out[0][i] = tremoloBlend(g * in[0][i], kMix, v);
        if (stereo)
            out[1][i] = tremoloBlend(g * in[1][i], kMix, v);
    }
}
