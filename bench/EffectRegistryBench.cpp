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
    fx->powerOn(true);
    auto left = bench::noiseBlock(kBlock, 1), right = bench::noiseBlock(kBlock, 2);
    std::vector<float> outL(kBlock), outR(kBlock);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    IFxCommon::ProcessParam param{2, kBlock, ins, outs, ins};
    for (int i = 0; i < 4; ++i) // let the power fade finish
        fx->process(param);
    for (auto _ : state)
    {
        fx->process(param);
        benchmark::DoNotOptimize(outL.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}

const bool registered = [] {
    for (const auto& id : DSPLib::GetFxIds())
        benchmark::RegisterBenchmark(("Effect/" + id).c_str(), runEffect, id);
    return true;
}();
} // namespace
