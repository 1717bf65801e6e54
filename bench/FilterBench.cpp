// The filter building blocks over one 512-sample block at 48 kHz: the biquad's
// per-sample and block paths, and the one-pole low-pass.
#include "BenchSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_BiquadPerSample(benchmark::State& state)
{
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
} // namespace
