// The guitar-modelling block in 512-sample stereo blocks: playing (state 4)
// through the correction at 44100 Hz (1024 taps) and at 96000 Hz (2048 taps),
// which the registry bench's defaults (state 0, pass-through) never run; and
// a measurement step (detection and spectrum capture). "rtf" is the
// real-time factor.
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"

#include <memory>
#include <vector>

namespace
{
constexpr int kBlock = 512;
constexpr int kBins = 2048;

std::unique_ptr<DSPLib::MultiChannelFx> guitarModeling(float rate)
{
    auto fx = std::make_unique<DSPLib::MultiChannelFx>("TRV.GuitarModeling");
    fx->setChannels(2);
    fx->setSampleRate(rate);
    return fx;
}

void GuitarModelingPlay(benchmark::State& state)
{
    const float rate = static_cast<float>(state.range(0));
    bench::RateScope scope(rate);
    auto fx = guitarModeling(rate);
    // A measured neck response: the correction toward the first guitar.
    std::vector<float> measured(kBins, 20.0f);
    fx->setBinaryData(0, measured.data(), kBins * static_cast<int>(sizeof(float)));
    fx->setParameter(0, 1.0f); // play
    bench::timeStereoBlocks(state, *fx, kBlock, rate);
}

void GuitarModelingMeasuring(benchmark::State& state)
{
    constexpr float rate = 48000.0f;
    bench::RateScope scope(rate);
    auto fx = guitarModeling(rate);
    fx->setParameter(0, 0.5f); // measure
    bench::timeStereoBlocks(state, *fx, kBlock, rate);
}
} // namespace

BENCHMARK(GuitarModelingPlay)->Arg(44100)->Arg(96000);
BENCHMARK(GuitarModelingMeasuring);
