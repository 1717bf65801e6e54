#pragma once

#include "Core/LibCommon.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// Shared set-up of the DSP benchmarks: a block of noise at a given rate, and
// the real-time factor (audio seconds processed per wall-clock second).
namespace bench
{
inline std::vector<float> noiseBlock(int samples, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.5f, 0.5f);
    std::vector<float> v(static_cast<size_t>(samples));
    for (auto& x : v)
        x = d(rng);
    return v;
}

// Reports samples per second and the real-time factor at `rate`.
inline void reportRealTime(benchmark::State& state, int samplesPerIteration, float rate)
{
    state.SetItemsProcessed(state.iterations() * samplesPerIteration);
    state.counters["rtf"] = benchmark::Counter(static_cast<double>(samplesPerIteration) / rate,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

class RateScope
{
public:
    explicit RateScope(float rate) : saved(LibCommon::sampleRate) { LibCommon::sampleRate = rate; }
    ~RateScope() { LibCommon::sampleRate = saved; }

private:
    float saved;
};
} // namespace bench
