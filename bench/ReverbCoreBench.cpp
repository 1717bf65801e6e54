// The delay pedal's reverb stage as its tone stage runs it: in place, stereo,
// one 512-sample block at 48 kHz.
#include "BenchSupport.h"
#include "Core/DenormalGuard.h"
#include "MivoDelay/ReverbCore.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_ReverbCoreStereoInPlace(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DenormalGuard noDenormals;
    auto core = std::make_unique<ReverbCore>();
    core->reset();
    core->setSampleRate(kRate);
    const auto left = bench::noiseBlock(kBlock, 1), right = bench::noiseBlock(kBlock, 2);
    auto bufL = left, bufR = right;
    float* io[2] = {bufL.data(), bufR.data()};
    for (auto _ : state)
    {
        // Fresh input each block, so the in-place output does not feed itself.
        std::copy(left.begin(), left.end(), bufL.begin());
        std::copy(right.begin(), right.end(), bufR.begin());
        core->process(io, io, kBlock, 2);
        benchmark::DoNotOptimize(bufL.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_ReverbCoreStereoInPlace);
} // namespace
