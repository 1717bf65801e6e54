// The knob-driven tone stages over one 512-sample block at 48 kHz: the
// gain knob (its table computed for the rate) and the master taper.
#include "BenchSupport.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

const KnobRows kRows = {
    {0.0f, 0.0f, 0.0035f, 510.0f, 3690.0f},
    {0.00645175f, 0.02745175f, 0.25f, 130.0f, 3510.0f},
    {0.01348625f, 0.07298625f, 0.25f, 120.0f, 1790.0f},
    {0.092055f, 0.246055f, 0.5f, 100.0f, 1180.0f},
    {0.215278f, 0.649278f, 1.0f, 60.0f, 1030.0f},
};

void BM_GainKnob(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    GainKnob k;
    k.setKnobRows(kRows);
    k.setKnob(0.6f);
    auto buf = bench::noiseBlock(kBlock);
    for (auto _ : state)
    {
        k.process(buf.data(), buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_GainKnob);

void BM_Taper(benchmark::State& state)
{
    Taper t;
    t.setKnob(0.7f);
    auto buf = bench::noiseBlock(kBlock);
    for (auto _ : state)
    {
        t.process(buf.data(), buf.data(), kBlock);
        benchmark::DoNotOptimize(buf.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_Taper);
} // namespace
