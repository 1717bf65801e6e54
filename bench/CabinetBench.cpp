// The cabinet stage at 48 kHz in 512-sample stereo blocks: "mivo.cab2" with
// its default cabinet and microphone, with both microphones, and the
// impulse-response loader with a 2048-tap response. "rtf" is the real-time
// factor.
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;
constexpr int kResponseTaps = 2048;

template <typename Setup>
void runBlock(benchmark::State& state, const std::string& id, Setup&& setup)
{
    bench::RateScope rate(kRate);
    auto fx = std::make_unique<DSPLib::MultiChannelFx>(id);
    fx->setChannels(2);
    fx->setSampleRate(kRate);
    setup(*fx);
    bench::timeStereoBlocks(state, *fx, kBlock, kRate);
}

void Cab2Default(benchmark::State& state)
{
    runBlock(state, "mivo.cab2", [](DSPLib::MultiChannelFx&) {});
}

void Cab2TwoMicrophones(benchmark::State& state)
{
    runBlock(state, "mivo.cab2", [](DSPLib::MultiChannelFx& fx) {
        fx.setParameter(0, 0.01f);   // a 4x12 response
        fx.setParameter(10, 0.003f); // a second microphone
    });
}

void IRLoader2048Taps(benchmark::State& state)
{
    runBlock(state, "mivo.IRLoader", [](DSPLib::MultiChannelFx& fx) {
        std::vector<float> response = bench::noiseBlock(kResponseTaps, 3);
        for (int i = 0; i < kResponseTaps; ++i)
            response[static_cast<size_t>(i)] *= std::exp(-static_cast<float>(i) / 400.0f);
        fx.setParameter(8, kRate); // recorded at the engine rate: all 2048 taps are used
        fx.setBinaryData(0, response.data(), kResponseTaps * static_cast<int>(sizeof(float)));
        fx.setParameter(7, 1.0f);
    });
}
} // namespace

BENCHMARK(Cab2Default);
BENCHMARK(Cab2TwoMicrophones);
BENCHMARK(IRLoader2048Taps);
