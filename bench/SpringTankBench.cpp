// The second-generation spring tank as its pedals run it: one channel,
// 512-sample blocks at 48 kHz (loop, 30 dispersion sections and tail).
#include "BenchSupport.h"
#include "Core/DenormalGuard.h"
#include "ORBA/Reverb/SpringReverb/springrevb.h"

#include <memory>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_SpringTankBlock(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DenormalGuard noDenormals;
    auto tank = std::make_unique<springrevb>();
    tank->onSampleRateChanged();
    tank->setParameter(springrevb::Wet, 1.0f);
    auto input = bench::noiseBlock(kBlock, 1);
    auto output = input;
    float* in[1] = {input.data()};
    float* out[1] = {output.data()};
    for (auto _ : state)
    {
        tank->processBlock(in, out, 1, kBlock);
        benchmark::DoNotOptimize(output.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_SpringTankBlock);
} // namespace
