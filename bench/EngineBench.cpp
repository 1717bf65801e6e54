// The engine's own cost per block: the fixed chain (input level, noise gate,
// signal path, output level) with the -12 dB gain, stereo at 48 kHz, with an
// empty signal path and with ten pass-through blocks, at 64 and 512 samples.
#include "BenchSupport.h"
#include "EngineRig.h"

namespace
{
constexpr int kRate = 48000;

void runEngine(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    const int dummies = static_cast<int>(state.range(1));
    bench::RateScope rate(static_cast<float>(kRate));
    bench::EngineRig rig(kRate, block);
    for (int i = 0; i < dummies; ++i)
        rig.appendBlock("Dummy");
    rig.settle();
    for (auto _ : state)
    {
        rig.processBlock();
        benchmark::DoNotOptimize(rig.leftOutput());
    }
    bench::reportRealTime(state, block, static_cast<float>(kRate));
}
BENCHMARK(runEngine)->Name("Engine/FixedChain")->ArgNames({"block", "dummies"})->ArgsProduct({{64, 512}, {0, 10}});
} // namespace
