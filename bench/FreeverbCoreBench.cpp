// The comb and all-pass reverberator's block path, stereo, one 512-sample
// block at 48 kHz (the core most reverbs hold), and the down-sampled core's
// per-sample path at the half rate it runs at in the amplifier's reverb.
#include "BenchSupport.h"
#include "Common/Reverb/Freeverb/RevmodelDnSample.h"
#include "Common/Reverb/Freeverb/revmodel.h"
#include "Core/DenormalGuard.h"

#include <memory>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_RevmodelStereoBlock(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DenormalGuard noDenormals;
    auto core = std::make_unique<revmodel>();
    core->setSampleRate(static_cast<int>(kRate));
    auto left = bench::noiseBlock(kBlock, 1), right = bench::noiseBlock(kBlock, 2);
    std::vector<float> outL(kBlock), outR(kBlock);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (auto _ : state)
    {
        core->vDSP_process(ins, outs, 2, kBlock);
        benchmark::DoNotOptimize(outL.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}
BENCHMARK(BM_RevmodelStereoBlock);

void BM_RevmodelDnSampleHalfRate(benchmark::State& state)
{
    constexpr int kHalfBlock = kBlock / 2;
    DenormalGuard noDenormals;
    auto core = std::make_unique<RevmodelDnSample>();
    core->setSampleRate(static_cast<int>(kRate) / 2);
    auto in = bench::noiseBlock(kHalfBlock, 3);
    std::vector<float> out(kHalfBlock);
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out.data(), out.data()};
    for (auto _ : state)
    {
        core->vDSP_process(ins, outs, 1, kHalfBlock);
        benchmark::DoNotOptimize(out.data());
    }
    bench::reportRealTime(state, kHalfBlock, kRate / 2.0f);
}
BENCHMARK(BM_RevmodelDnSampleHalfRate);
} // namespace
