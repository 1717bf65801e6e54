// Every registered effect at 48 kHz, stereo, 512-sample blocks, default
// parameters, switched on. The "rtf" counter is the real-time factor.
#include "BenchSupport.h"
#include "Lib/FxRegistry.h"
#include "Lib/MultiChannelFx.h"

#include <memory>
#include <string>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void runEffect(benchmark::State& state, const std::string& id)
{
    bench::RateScope rate(kRate);
    auto fx = std::make_unique<DSPLib::MultiChannelFx>(id);
    fx->setChannels(2);
    fx->setSampleRate(kRate);
    bench::timeStereoBlocks(state, *fx, kBlock, kRate);
}

const bool registered = [] {
    for (const auto& id : DSPLib::GetFxIds())
        benchmark::RegisterBenchmark(("Effect/" + id).c_str(), runEffect, id);
    return true;
}();
} // namespace
