/*
 * Splits the input with three parallel low-passes, weights the differences between them and scales
 * the sum. Knob changes store linear gains that processChannel() reads once per call, so they take
 * effect without a glide.
 */
#include "Fx/Misc/fxGraphicalEQ7.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"

namespace
{
// Every knob is a gain of 30 x - 15 dB, shown without a unit.
constexpr ParameterLaw kGraphicalEQ7GainLaw = law::linear(30.0f, -15.0f);
constexpr ParameterRow kGraphicalEQ7Parameters[fxGraphicalEQ7::Count] = {
    {nullptr, 0.5f, kGraphicalEQ7GainLaw}, {nullptr, 0.5f, kGraphicalEQ7GainLaw}, {nullptr, 0.5f, kGraphicalEQ7GainLaw},
    {nullptr, 0.5f, kGraphicalEQ7GainLaw}, {nullptr, 0.5f, kGraphicalEQ7GainLaw},
};
constexpr float kGraphicalEQ7SplitHz[] = {400.0f, 1000.0f, 2500.0f};
} // namespace

fxGraphicalEQ7::fxGraphicalEQ7() : FxBase(kGraphicalEQ7Parameters, Count)
{
    for (AutoBuffer& b : below)
        b.resizeTo(kMaxChunkSamples);
    start();
}

void fxGraphicalEQ7::prepareForRate()
{
    for (int i = 0; i < kSplits; ++i)
        split[i].setLPF(kGraphicalEQ7SplitHz[i]);
}

void fxGraphicalEQ7::applyParameter(int index, float x)
{
    // The knob maps linearly in decibels: 0 gives -15 dB, 0.5 gives 0 dB (gain 1) and 1 gives +15
    // dB.
    const float gain = static_cast<float>(dbToGainDouble(30.0 * static_cast<double>(x) - 15.0));
    // Band indices double as indices into bandGain, so Level must stay after the four bands in the
    // enum.
    if (index == Level)
        levelGain = gain;
    else
        bandGain[index] = gain;
}

void fxGraphicalEQ7::processChannel(float* in, float* out, int n)
{
    float* low[kSplits];
    for (int i = 0; i < kSplits; ++i)
    {
        low[i] = below[i].data;
        // Each split reads the original input, not the previous split's output; the differences
        // below depend on that.
        split[i].process(in, low[i], n);
    }
    const float g0 = bandGain[0], g1 = bandGain[1], g2 = bandGain[2], g3 = bandGain[3], level = levelGain;
    for (int s = 0; s < n; ++s)
    {
        // The bands in order, each the difference of two neighbouring low-passes.
        float sum = low[0][s] * g0;
        // With low-passes at 0.2, 0.5 and 0.8 and an input of 1, the bands are 0.2, 0.3, 0.3 and
        // 0.2; equal gains therefore cancel the splits and leave the scaled input.
        sum += (low[1][s] - low[0][s]) * g1;
        sum += (low[2][s] - low[1][s]) * g2;
        sum += (in[s] - low[2][s]) * g3;
        out[s] = sum * level;
    }
}

void fxGraphicalEQ7::reset()
{
    clearBrokenStates(split);
}
