// The mastering EQ at its heaviest: all eight bands on, 8 x 256 taps per
// sample (the registry row runs its defaults, every band off); and what one
// band change costs the thread that makes it (the design of a band's FIR).
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"
#include "Mastering/fxLinearPhaseEQ.h"

namespace mastering_eq_bench
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void setAllBandsOn(IFxCommon& fx)
{
    for (int b = 0; b < fxLinearPhaseEQ::kBands; ++b)
    {
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::Type), 0.0f);
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::Frequency), 200.0f * static_cast<float>(b + 1));
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::Gain), 3.0f);
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::On), 1.0f);
    }
}

void allBandsOn(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DSPLib::MultiChannelFx fx("mastering.linearPhaseEQ");
    fx.setChannels(2);
    fx.setSampleRate(kRate);
    setAllBandsOn(fx);
    bench::timeStereoBlocks(state, fx, kBlock, kRate);
}
BENCHMARK(allBandsOn)->Name("Effect/mastering.linearPhaseEQ/8bands");

// One band's frequency moved on a stereo instance: both channels redesign.
void bandChange(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DSPLib::MultiChannelFx fx("mastering.linearPhaseEQ");
    fx.setChannels(2);
    fx.setSampleRate(kRate);
    setAllBandsOn(fx);
    const int frequency = fxLinearPhaseEQ::index(3, fxLinearPhaseEQ::Frequency);
    float hz = 1000.0f;
    for (auto _ : state)
    {
        hz = hz > 5000.0f ? 1000.0f : hz * 1.01f;
        fx.setParameter(frequency, hz);
    }
}
BENCHMARK(bandChange)->Name("MasteringEq/bandChange");
} // namespace mastering_eq_bench
