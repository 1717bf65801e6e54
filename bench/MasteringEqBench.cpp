// The mastering EQ at its heaviest: all eight bands on, 8 x 256 taps per
// sample (the registry bench runs its defaults, every band off).
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"
#include "Mastering/fxLinearPhaseEQ.h"

namespace mastering_eq_bench
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

void allBandsOn(benchmark::State& state)
{
    bench::RateScope rate(kRate);
    DSPLib::MultiChannelFx fx("mastering.linearPhaseEQ");
    fx.setChannels(2);
    fx.setSampleRate(kRate);
    for (int b = 0; b < fxLinearPhaseEQ::kBands; ++b)
    {
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::Type), 0.0f);
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::Frequency), 200.0f * static_cast<float>(b + 1));
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::Gain), 3.0f);
        fx.setParameter(fxLinearPhaseEQ::index(b, fxLinearPhaseEQ::On), 1.0f);
    }
    bench::timeStereoBlocks(state, fx, kBlock, kRate);
}
BENCHMARK(allBandsOn)->Name("MasteringEq/allEightBandsOn");
} // namespace mastering_eq_bench
