#pragma once

#include "AmpBlockTestSupport.h"
#include "Core/IFxCommon.h"
#include "Filters/BiquadDesign.h"

#include <cmath>
#include <complex>
#include <vector>

// Helpers of the tonestack, transformer and EQ block tests, on top of the
// amplifier block fixture (AmpBlockTest: 44.1 kHz, restored afterwards).
namespace blocktest
{
// A stored type code k as the block reads it (k / 1000).
inline float code(int k)
{
    return static_cast<float>(k / 1000.0);
}

// Moves an existing block to another rate, as the engine does.
inline void changeRate(IFxCommon& fx, float rate)
{
    fx.setSampleRate(rate);
    fx.fxOnSampleRateChanged();
}

// Runs `in` through a one-channel effect in blocks of `block` samples.
inline std::vector<float> run(IFxCommon& fx, std::vector<float> in, int block = 512)
{
    std::vector<float> out(in.size(), 0.0f);
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        float* ins[1] = {in.data() + at};
        float* outs[1] = {out.data() + at};
        IFxCommon::ProcessParam param{1, n, ins, outs, ins};
        fx.process(param);
    }
    return out;
}

// Switches a new effect on and lets the power cross-fade finish (3 ms each
// way is at most 288 samples), so that what follows is the effect alone.
inline void switchOn(IFxCommon& fx)
{
    fx.powerOn(true);
    run(fx, std::vector<float>(2048, 0.0f));
}

// Peak of the last `tail` samples.
inline float tailPeak(const std::vector<float>& v, size_t tail)
{
    float peak = 0.0f;
    for (size_t i = v.size() - tail; i < v.size(); ++i)
        peak = std::max(peak, std::fabs(v[i]));
    return peak;
}

// |H| of a second-order section at hz, in dB.
inline double sectionDb(const BiquadCoeffs& c, double hz, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / rate), z2 = z1 * z1;
    const auto num = double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2;
    const auto den = 1.0 + double(c.a1) * z1 + double(c.a2) * z2;
    return 20.0 * std::log10(std::abs(num / den));
}

// Corner frequency of a one-pole low-pass from its b0.
inline double corner(float b0, double rate)
{
    return -std::log(1.0 - double(b0)) * rate / (2.0 * M_PI);
}
} // namespace blocktest
