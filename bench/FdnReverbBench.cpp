// The feedback-delay-network core's block path as the rack reverb runs it:
// one channel, in place, 512-sample blocks at 48 kHz, on the "Long Plate" tail.
#include "BenchSupport.h"
#include "Core/DenormalGuard.h"
#include "ORBA/Reverb/FDNReverb/FDNReverb.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_FdnReverbBlockPath(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DenormalGuard noDenormals;
    auto core = std::make_unique<FDNReverb>();
    core->reset();
    core->setParameter(FDNReverb::DecayLow, 0.7f);
    core->setParameter(FDNReverb::DecayHigh, 0.35f);
    core->setParameter(FDNReverb::Mix, 1.0f);
    const auto input = bench::noiseBlock(kBlock, 1);
    auto buffer = input;
    float* io[1] = {buffer.data()};
    for (auto _ : state)
    {
        // Fresh input each block, so the in-place output does not feed itself.
        std::copy(input.begin(), input.end(), buffer.begin());
        core->process_vDSP(io, io, kBlock);
        benchmark::DoNotOptimize(buffer.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_FdnReverbBlockPath);
} // namespace
