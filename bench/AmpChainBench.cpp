// The engine's fixed chain running a typical designed amplifier: the noise
// gate, then preamp, tonestack, power amp, output transformer and two-mic
// cabinet with their default settings, stereo at 48 kHz, at the block lengths
// hosts use. Blocks whose effects are not registered yet are left out (the
// label lists them), so the chain grows as they land.
#include "BenchSupport.h"
#include "EngineRig.h"
#include "Lib/FxRegistry.h"
#include "TypicalAmp.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;


struct AmpChain
{
    std::vector<std::string> present;
    std::string label;
};

AmpChain registeredPartOfTypicalAmp()
{
    const auto registered = DSPLib::GetFxIds();
    AmpChain chain;
    std::string missing;
    for (const std::string id : enginetest::kTypicalAmp)
    {
        if (std::binary_search(registered.begin(), registered.end(), id))
            chain.present.push_back(id);
        else
            missing += (missing.empty() ? "" : " ") + id;
    }
    chain.label = "noisegate";
    for (const auto& id : chain.present)
        chain.label += " > " + id;
    if (!missing.empty())
        chain.label += " (not yet registered: " + missing + ")";
    return chain;
}

void runTypicalAmp(benchmark::State& state, const AmpChain& chain)
{
    const int block = static_cast<int>(state.range(0));
    bench::RateScope rate(static_cast<float>(kRate));
    bench::EngineRig rig(kRate, block);
    for (const auto& id : chain.present)
        rig.appendBlock(id);
    rig.settle();
    for (auto _ : state)
    {
        rig.processBlock();
        benchmark::DoNotOptimize(rig.leftOutput());
    }
    bench::reportRealTime(state, block, static_cast<float>(kRate));
    state.SetLabel(chain.label);
}

const bool registered = [] {
    benchmark::RegisterBenchmark("AmpChain/Typical", runTypicalAmp, registeredPartOfTypicalAmp())
        ->ArgName("block")
        ->Arg(64)
        ->Arg(128)
        ->Arg(512);
    return true;
}();
} // namespace
