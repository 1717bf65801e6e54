#pragma once

// Drives one channel of an effect directly, past its power-on fades, for the
// tests of the filter pedals.
#include "Core/FxCommon.h"
#include "Filters/BiquadDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace pedaltest
{
// Runs `in` through the effect in blocks of `block` samples; returns the output.
inline std::vector<float> run(FxCommon& fx, std::vector<float> in, int block = 256)
{
    std::vector<float> out(in.size(), 0.0f);
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        float* ins[1] = {in.data() + at};
        float* outs[1] = {out.data() + at};
        fx.process(ins, outs, n);
    }
    return out;
}

// Switches the effect on and runs silence until both power fades are over.
inline void switchOn(FxCommon& fx)
{
    fx.powerOn(true);
    run(fx, std::vector<float>(static_cast<size_t>(2 * fx.rampSamples() + 64), 0.0f), 64);
}

inline std::vector<float> dc(int n, float level)
{
    return std::vector<float>(static_cast<size_t>(n), level);
}

// Steady-state gain of the effect at hz: a sine of `amplitude` runs for
// `settle` seconds, then the output's RMS over the next second against the input's.
inline double gainAt(FxCommon& fx, double hz, double rate, float amplitude = 0.5f, double settle = 1.0)
{
    const int lead = static_cast<int>(settle * rate), length = static_cast<int>(rate);
    std::vector<float> in(static_cast<size_t>(lead + length));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    const std::vector<float> out = run(fx, in);
    double inPower = 0.0, outPower = 0.0;
    for (size_t i = static_cast<size_t>(lead); i < in.size(); ++i)
    {
        inPower += static_cast<double>(in[i]) * in[i];
        outPower += static_cast<double>(out[i]) * out[i];
    }
    return std::sqrt(outPower / inPower);
}

// The section's response at hz.
inline std::complex<double> response(const BiquadCoeffs& c, double hz, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / rate), z2 = z1 * z1;
    return (static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2)
           / (1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2);
}

// One text case: a parameter's text for a given value, the same text once
// the value is stored, and the stored value given back as it was set.
struct TextCase
{
    int index;
    float knob;
    const wchar_t* text;
};

template <typename Fx>
void expectTexts(std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
    {
        Fx fx;
        EXPECT_EQ(fx.getParameterText(c.index, c.knob), c.text) << c.index << " at " << c.knob;
        fx.setParameter(c.index, c.knob);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << c.index << " at " << c.knob;
        EXPECT_EQ(fx.getParameter(c.index), c.knob) << c.index;
    }
}

inline double toDb(double gain)
{
    return 20.0 * std::log10(gain);
}
} // namespace pedaltest
