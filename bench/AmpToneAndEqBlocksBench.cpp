// The tonestack, output-transformer and EQ blocks of the amplifier designer,
// one channel, 512-sample blocks at 48 kHz, each in a configuration that
// runs all of its stages (bands switched on, the sag working).
#include "BenchSupport.h"
#include "mivoAmp/mivoEQ.h"
#include "mivoAmp/mivoEQ5.h"
#include "mivoAmp/mivoPeaveyEQ.h"
#include "mivoAmp/mivoTonestack.h"
#include "mivoAmp/mivoTransformer.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Times one mono amplifier block per benchmark by pushing the same 512 samples of noise through it
// repeatedly. Each benchmark names a concrete block type and passes a small function that sets its
// parameters; a shared template does the rest. That template sets the rate, applies the
// parameters, switches the block on, runs a few untimed blocks and only then starts the timed
// loop. Parameters are therefore in place before the first sample is processed.
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

// Block must be default-constructible and usable as an IFxCommon; configure sees the concrete
// type, so it can use that type's own parameter names.
template <typename Block>
void runBlock(benchmark::State& state, const std::function<void(Block&)>& configure)
{
    bench::RateScope rate(kRate);
    auto block = std::make_unique<Block>();
    block->setSampleRate(kRate);
    block->fxOnSampleRateChanged();
    configure(*block);
    block->powerOn(true);
    IFxCommon& fx = *block;
    const auto source = bench::noiseBlock(kBlock);
    std::vector<float> in(kBlock), out(kBlock);
    // Raw pointers into the two vectors are kept from here on, so neither may be resized before
    // the loop ends.
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    IFxCommon::ProcessParam param{1, kBlock, ins, outs, ins};
    for (int i = 0; i < 4; ++i) // let the power fade finish
    {
        in = source;
        fx.process(param);
    }
    for (auto _ : state)
    {
        // The EQs filter their input in place: give them fresh noise each block.
        std::copy(source.begin(), source.end(), in.begin());
        fx.process(param);
        benchmark::DoNotOptimize(out.data());
    }
    // One iteration stands for 512 / 48000 s, about 10.67 ms of audio; if it takes 0.1 ms, rtf is
    // about 107. The copy inside the loop is part of the measured time.
    bench::reportRealTime(state, kBlock, kRate);
}

float code(int k)
{
    // The double divisor avoids integer division, which would turn 3 into 0; here 3 gives 0.003
    // and 14 gives 0.014.
    return static_cast<float>(k / 1000.0);
}

void BM_TonestackTableModel(benchmark::State& state)
{
    runBlock<mivoTonestack>(state, [](mivoTonestack& b) { b.setParameter(mivoTonestack::TypeCode, code(3)); });
}
BENCHMARK(BM_TonestackTableModel);

void BM_TonestackPeakingBands(benchmark::State& state)
{
    runBlock<mivoTonestack>(state, [](mivoTonestack& b) {
        b.setParameter(mivoTonestack::TypeCode, code(14));
        b.setParameter(mivoTonestack::LowGain, 0.8f);
    });
}
BENCHMARK(BM_TonestackPeakingBands);

void BM_TransformerSolidState(benchmark::State& state)
{
    runBlock<mivoTransformer>(state, [](mivoTransformer& b) { b.setParameter(mivoTransformer::InputLevel, 1.0f); });
}
BENCHMARK(BM_TransformerSolidState);

void BM_TransformerTubeRectifier(benchmark::State& state)
{
    // InputLevel matches the solid-state case, so the two runs differ only in RectifierType and
    // LimiterThreshold.
    runBlock<mivoTransformer>(state, [](mivoTransformer& b) {
        b.setParameter(mivoTransformer::RectifierType, 0.0f);
        b.setParameter(mivoTransformer::InputLevel, 1.0f);
        b.setParameter(mivoTransformer::LimiterThreshold, 1.0f);
    });
}
BENCHMARK(BM_TransformerTubeRectifier);

template <typename Eq>
void allBandsOn(Eq& eq, int bands)
{
    for (int band = 0; band < bands; ++band)
    {
        eq.setParameter(ParametricEqFrame::bandParameter(band, ParametricEqFrame::Gain), 3.0f);
        // Frequencies are spaced so that no two bands coincide: band 0 gets 100, band 4 gets 4100
        // and band 7 gets 7100.
        eq.setParameter(ParametricEqFrame::bandParameter(band, ParametricEqFrame::Frequency), 100.0f + 1000.0f * band);
        eq.setParameter(ParametricEqFrame::bandParameter(band, ParametricEqFrame::Enable), 1.0f);
    }
    eq.setParameter(ParametricEqFrame::Mix, 0.8f);
}

void BM_EqEightBands(benchmark::State& state)
{
    runBlock<mivoEQ>(state, [](mivoEQ& b) { allBandsOn(b, 8); });
}
BENCHMARK(BM_EqEightBands);

void BM_EqFiveBands(benchmark::State& state)
{
    runBlock<mivoEQ5>(state, [](mivoEQ5& b) { allBandsOn(b, 5); });
}
BENCHMARK(BM_EqFiveBands);

void BM_PeaveyEq(benchmark::State& state)
{
    runBlock<mivoPeaveyEQ>(state, [](mivoPeaveyEQ& b) { b.setParameter(5, 0.8f); });
}
BENCHMARK(BM_PeaveyEq);
} // namespace
