#pragma once

#include "Core/DenormalGuard.h"
#include "Core/IFxCommon.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <benchmark/benchmark.h>

#include <vector>

// Shared set-up of the DSP benchmarks: a block of noise at a given rate, and
// the real-time factor (audio seconds processed per wall-clock second).
namespace bench
{
using testsupport::RateScope;

inline std::vector<float> noiseBlock(int samples, unsigned seed = 1)
{
    return testsupport::uniformNoise(samples, 0.5f, seed);
}

// Reports samples per second and the real-time factor at `rate`.
inline void reportRealTime(benchmark::State& state, int samplesPerIteration, float rate)
{
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(samplesPerIteration) / rate,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// Switches a stereo effect on, lets its power fade pass, then processes one
// block of noise per iteration and reports the real-time factor.
inline void timeStereoBlocks(benchmark::State& state, IFxCommon& fx, int block, float rate)
{
    // The engine runs every block with denormals flushed; so must its measurement.
    const DenormalGuard noDenormals;
    fx.powerOn(true);
    auto left = noiseBlock(block, 1), right = noiseBlock(block, 2);
    std::vector<float> outL(static_cast<size_t>(block)), outR(static_cast<size_t>(block));
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    IFxCommon::ProcessParam param{2, block, ins, outs, ins};
    for (int i = 0; i < 4; ++i) // let the power fade finish
        fx.process(param);
    for (auto _ : state)
    {
        fx.process(param);
        benchmark::DoNotOptimize(outL.data());
    }
    reportRealTime(state, block, rate);
}
} // namespace bench
