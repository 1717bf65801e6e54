// The filter building blocks over one 512-sample block at 48 kHz: the biquad's
// per-sample and block paths, the one-pole low-pass, and both channels'
// cascades of 1 to 8 sections side by side.
#include "BenchSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

#include <vector>

namespace
{
// Compares ways of running the same kind of filter. The two single-biquad cases share one setting
// and one noise block and differ only in the process call, so their times can be set against each
// other. The single-filter cases work in place, each iteration taking the previous output as its
// input, while the cascade reads constant inputs and writes to separate buffers.
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_BiquadPerSample(benchmark::State& state)
{
    // Opened before the filter is designed, because setPK is given no sample rate of its own.
    bench::RateScope rate(kRate);
    FiltBiquad f;
    f.setPK(6.0f, 1000.0f, 0.7f);
    auto buf = bench::noiseBlock(kBlock);
    for (auto _ : state)
    {
        f.process(buf.data(), buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_BiquadPerSample);

void BM_BiquadBlock(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    FiltBiquad f;
    f.setPK(6.0f, 1000.0f, 0.7f);
    auto buf = bench::noiseBlock(kBlock);
    for (auto _ : state)
    {
        f.vDSP_process(buf.data(), buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_BiquadBlock);

void BM_OnePoleLowPass(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    FiltOnePole f;
    f.setLPF(800.0f);
    auto buf = bench::noiseBlock(kBlock);
    for (auto _ : state)
    {
        f.process(buf.data(), buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_OnePoleLowPass);

void BM_BiquadCascadePair(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    const int count = static_cast<int>(state.range(0));
    // Room for eight sections per channel; a larger benchmark argument would write past these
    // arrays.
    FiltBiquad left[8], right[8];
    FiltBiquad* chainL[8];
    FiltBiquad* chainR[8];
    // Only the first count pointers are filled and the rest stay uninitialised, so the same count
    // must go to processCascadePair. Left and right get different settings: with eight sections
    // the last ones are at 1600 and 1680.
    for (int s = 0; s < count; ++s)
    {
        left[s].setPK(3.0f, 200.0f * static_cast<float>(s + 1), 0.7f);
        right[s].setPK(-3.0f, 210.0f * static_cast<float>(s + 1), 0.7f);
        chainL[s] = &left[s];
        chainR[s] = &right[s];
    }
    const auto inL = bench::noiseBlock(kBlock);
    const auto inR = bench::noiseBlock(kBlock, 2);
    std::vector<float> outL(kBlock), outR(kBlock);
    for (auto _ : state)
    {
        FiltBiquad::processCascadePair(chainL, chainR, count, inL.data(), inR.data(), outL.data(), outR.data(),
                                       kBlock);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
    }
    // Counts 512 samples per iteration although two channels are filtered, so rtf describes the
    // stereo pair.
    bench::reportRealTime(state, kBlock, kRate);
}
// DenseRange includes both ends, giving eight runs that show how the time grows with each added
// section.
BENCHMARK(BM_BiquadCascadePair)->ArgName("sections")->DenseRange(1, 8);
} // namespace
