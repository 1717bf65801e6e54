#pragma once

// Helpers shared by the fixed model tests: running a model, and comparing its
// stages with freshly designed ones.
#include "Amp/FixedAmpFrame.h"
#include "Core/LibCommon.h"
#include "Filters/FiltBiquad.h"
#include "Tables/Tonestack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace fixed_amp_support
{
// The five values a tone stack of `row` applies at the given knobs.
inline std::vector<float> stackAt(int row, float bass, float middle, float treble)
{
    Tonestack reference;
    reference.setType(row);
    reference.setKnobs(bass, middle, treble);
    float v[kTonestackValues];
    reference.getCoefficients(v);
    return std::vector<float>(v, v + kTonestackValues);
}

inline std::vector<float> stackOf(const FixedAmpFrame& amp)
{
    float v[kTonestackValues];
    amp.tonestack().getCoefficients(v);
    return std::vector<float>(v, v + kTonestackValues);
}

// Switches the model on (a new effect is bypassed) and runs `in` through it.
inline std::vector<float> run(FixedAmpFrame& amp, const std::vector<float>& in, int block = 256)
{
    if (amp.isBypassed())
        amp.powerOn(true);
    std::vector<float> work = in, out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        float* ins[1] = {work.data() + at};
        float* outs[1] = {out.data() + at};
        amp.process(ins, outs, std::min(block, static_cast<int>(in.size() - at)));
    }
    return out;
}

// Whether a model's biquad holds the design `design` gives a fresh one at the
// running rate.
inline void expectDesign(const FiltBiquad& got, const std::function<void(FiltBiquad&)>& design)
{
    FiltBiquad want;
    design(want);
    const BiquadCoeffs a = got.coeffs(), b = want.coeffs();
    // A knob-driven gain is computed in double and rounded; 1e-6 covers that.
    EXPECT_NEAR(a.b0, b.b0, 1e-6f);
    EXPECT_NEAR(a.b1, b.b1, 1e-6f);
    EXPECT_NEAR(a.b2, b.b2, 1e-6f);
    EXPECT_NEAR(a.a1, b.a1, 1e-6f);
    EXPECT_NEAR(a.a2, b.a2, 1e-6f);
}

// Moves a model to another rate as the engine does.
inline void changeRate(FixedAmpFrame& amp, float rate)
{
    LibCommon::sampleRate = rate;
    amp.fxOnSampleRateChanged();
}
} // namespace fixed_amp_support
