// The multi-mode wah redesigns its section every sample; what moves the
// pedal (knob, oscillator or envelope follower) adds to that cost, so each
// control source gets a case (48 kHz, stereo, 512-sample blocks).
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"
#include "ORBA2/Filter/FxWahHD.h"

#include <memory>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void BM_WahHDControlSource(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    auto fx = std::make_unique<DSPLib::MultiChannelFx>("TRV.WahHD");
    fx->setChannels(2);
    fx->setSampleRate(kRate);
    // 0 manual, 0.5 oscillator, 1 envelope.
    fx->setParameter(FxWahHD::ControlSource, 0.5f * static_cast<float>(state.range(0)));
    bench::timeStereoBlocks(state, *fx, kBlock, kRate);
}
BENCHMARK(BM_WahHDControlSource)->ArgName("source")->Arg(0)->Arg(1)->Arg(2);
} // namespace
