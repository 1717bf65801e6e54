// Oversampling and resampling over one 512-sample block at 48 kHz: the anti-
// alias FIR alone at 2x and 3x, a whole 2x tube stage (up, filter, curve,
// filter, down), and streaming conversion between 48 and 44.1 kHz.
#include "BenchSupport.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Oversampling/AudioUpDn.h"
#include "Oversampling/FiltAliasing.h"
#include "Oversampling/Resample.h"

namespace
{
// Measures the parts of rate conversion separately and then a complete oversampled stage. In each
// benchmark the objects are set up once and reused for every iteration, so the loop covers
// processing and not construction. Throughput is reported in samples at the base rate, whatever
// length the inner buffers have.
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_AntiAliasFir(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    const int factor = static_cast<int>(state.range(0));
    FiltAliasing f;
    f.setUpSampleFactor(factor);
    // The filter runs at the raised rate, so the buffer holds 1024 samples at factor 2 and 1536 at
    // factor 3.
    auto buf = bench::noiseBlock(kBlock * factor);
    for (auto _ : state)
    {
        f.vDSP_firProcess(buf.data(), buf.data(), kBlock * factor);
        benchmark::DoNotOptimize(buf.data());
    }
    // Passing kBlock, not kBlock * factor, keeps rtf tied to the 48 kHz audio the work stands for.
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_AntiAliasFir)->Arg(2)->Arg(3);

void BM_OversampledTubeStage(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    AudioUpDn updown;
    // One filter for each side of the curve, since they see different signals.
    FiltAliasing before, after;
    AudioNonLinearCurve curve;
    curve.setPreGain(5.3f);
    curve.setBias(0.123f);
    curve.poly4SetCurve(0);
    auto in = bench::noiseBlock(kBlock);
    std::vector<float> wide(2 * kBlock), out(kBlock);
    for (auto _ : state)
    {
        updown.upSample(in.data(), wide.data(), 2, kBlock);
        // The order matters: the curve must see the raised rate, and the harmonics it adds must be
        // filtered before dnSample discards samples, or they would fold back as aliases.
        before.vDSP_firProcess(wide.data(), wide.data(), 2 * kBlock);
        curve.vDSP_poly4BiasProcess(wide.data(), wide.data(), 2 * kBlock);
        after.vDSP_firProcess(wide.data(), wide.data(), 2 * kBlock);
        updown.dnSample(wide.data(), out.data(), 2, kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_OversampledTubeStage);

void BM_ResampleStreaming(benchmark::State& state)
{
    Resample r;
    // The ratio is 0.91875, so 512 input samples last as long as 470.4 at 44.1 kHz; a whole number
    // of outputs cannot match that in every block, hence the count returned through produced.
    r.setParameter(1, 44100.0f / kRate);
    auto in = bench::noiseBlock(kBlock);
    std::vector<float> out(kBlock + 8);
    int produced = 0;
    for (auto _ : state)
    {
        r.process(in.data(), out.data(), kBlock, &produced);
        benchmark::DoNotOptimize(out.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_ResampleStreaming);
} // namespace
