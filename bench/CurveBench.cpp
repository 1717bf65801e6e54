// The waveshaping curves over one 512-sample block at 48 kHz: the block forms
// the amplifier stages run, and the scalar quartic beside them.
#include "BenchSupport.h"
#include "Curves/AudioNonLinearCurve.h"

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

using Form = void (AudioNonLinearCurve::*)(const float*, float*, int);

// The quartic and rational families share their coefficients: one curve per form.
void runCurve(benchmark::State& state, Form form, bool rational)
{
    AudioNonLinearCurve c;
    c.setPreGain(rational ? 2.0f : 5.0f);
    c.setBias(rational ? 0.05f : 0.123f);
    if (rational)
        c.rationalSetCurve(2);
    else
        c.poly4SetCurve(0);
    auto in = bench::noiseBlock(kBlock);
    std::vector<float> out(kBlock);
    for (auto _ : state)
    {
        (c.*form)(in.data(), out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}

BENCHMARK_CAPTURE(runCurve, Poly4BiasBlock, &AudioNonLinearCurve::vDSP_poly4BiasProcess, false);
BENCHMARK_CAPTURE(runCurve, Poly4BiasScalar, &AudioNonLinearCurve::poly4BiasProcess, false);
BENCHMARK_CAPTURE(runCurve, RationalBiasBlock, &AudioNonLinearCurve::vDSP_rationalBiasProcess, true);
BENCHMARK_CAPTURE(runCurve, RationalBlock, &AudioNonLinearCurve::vDSP_rationalProcess, true);
} // namespace
