#pragma once

#include "Core/FxCommon.h"
#include "Core/LibCommon.h"
#include "Filters/BiquadDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

// Shared set-up of the amplifier design-block tests.
namespace blocktest
{
// Blocks are built for the process-wide rate of the moment: each test starts
// at 44.1 kHz and leaves the rate as it found it.
class RateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = LibCommon::sampleRate;
        LibCommon::sampleRate = 44100.0f;
    }
    void TearDown() override { LibCommon::sampleRate = saved; }

    // Moves an existing block to another rate, as the engine does.
    static void changeRate(IFxCommon& fx, float rate)
    {
        fx.setSampleRate(rate);
        fx.fxOnSampleRateChanged();
    }

private:
    float saved = 44100.0f;
};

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

inline std::vector<float> sine(int n, double hz, double rate, float amplitude = 0.5f)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / rate));
    return v;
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
