// The tone-matching block at 48 kHz in 512-sample stereo blocks: matching
// (state 4) with a 2048-tap FIR, the two convolutions the registry bench's
// defaults never run; and the capture of a source, whose analysis of eight
// 4096-point transforms runs once per 32768 samples. "rtf" is the real-time
// factor.
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;
constexpr int kTaps = 2048;

std::unique_ptr<DSPLib::MultiChannelFx> toneMatching()
{
    auto fx = std::make_unique<DSPLib::MultiChannelFx>("mivo.toneMatching");
    fx->setChannels(2);
    fx->setSampleRate(kRate);
    return fx;
}

void ToneMatchingApplied2048Taps(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    auto fx = toneMatching();
    std::vector<float> fir = bench::noiseBlock(kTaps, 5);
    for (int i = 0; i < kTaps; ++i)
        fir[static_cast<size_t>(i)] *= std::exp(-static_cast<float>(i) / 300.0f);
    fx->setParameter(9, kRate); // designed at the engine rate: no conversion
    fx->setBinaryData(0, fir.data(), kTaps * static_cast<int>(sizeof(float)));
    fx->setParameter(0, 0.4f); // apply
    bench::timeStereoBlocks(state, *fx, kBlock, kRate);
}

void ToneMatchingCapture(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    auto fx = toneMatching(); // a new block captures its source
    bench::timeStereoBlocks(state, *fx, kBlock, kRate);
}
} // namespace

BENCHMARK(ToneMatchingApplied2048Taps);
BENCHMARK(ToneMatchingCapture);
