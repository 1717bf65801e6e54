#pragma once

// The building blocks' helpers (RateScope, impulse, sine) serve here too.
#include "../../dsp-common/tests/DspTestSupport.h"

#include "Core/IFxCommon.h"
#include "TestSupport/Noise.h"

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

// Helpers of the cabinet tests: noise, magnitudes of measured impulse
// responses and a block driver that gets an effect past its power fade.
namespace cabtest
{
using dsptest::impulse;
using dsptest::RateScope;

// The convolution past its first 64 taps runs through FFTs, which round
// otherwise than a sum of products: an impulse gives back taps (of at most
// about 1) within some 1e-9; a misplaced tap would miss by 1e-3 or more.
constexpr float kTapRounding = 1e-7f;

using testsupport::noise;

// |H(f)| in dB of an impulse response.
inline double magnitudeDb(const std::vector<float>& h, double f, double rate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * f / rate;
    for (size_t k = 0; k < h.size(); ++k)
        sum += static_cast<double>(h[k]) * std::polar(1.0, -w * static_cast<double>(k));
    return 20.0 * std::log10(std::abs(sum));
}

// Runs one channel of an effect block by block.
class Driver
{
public:
    explicit Driver(IFxCommon& effect, int block = 64) : fx(effect), blockSize(block) {}

    std::vector<float> run(const std::vector<float>& input)
    {
        std::vector<float> out(input.size());
        for (size_t at = 0; at < input.size(); at += static_cast<size_t>(blockSize))
        {
            const int n = static_cast<int>(std::min(input.size() - at, static_cast<size_t>(blockSize)));
            std::vector<float> in(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at) + n);
            float* ins[1] = {in.data()};
            float* outs[1] = {out.data() + at};
            IFxCommon::ProcessParam p{1, n, ins, outs, ins};
            fx.process(p);
        }
        return out;
    }

    // Switches on and feeds silence until the power fade has passed, then
    // `blocks` more silent blocks (for glides and smoothers to settle).
    void powerOnAndSettle(int blocks = 8)
    {
        fx.powerOn(true);
        run(std::vector<float>(static_cast<size_t>(blockSize * (16 + blocks)), 0.0f));
    }

private:
    IFxCommon& fx;
    int blockSize;
};
} // namespace cabtest
