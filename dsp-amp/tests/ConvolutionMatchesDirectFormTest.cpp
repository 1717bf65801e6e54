// The cabinets, the legacy cabinet, the impulse-response loader and the
// cabinet/match combination convolve in FFT partitions; this checks that they
// sound as the direct form they used before, kept here as the reference, at
// every stored rate, over block lengths that change from block to block and
// across changes of response and length while playing.
#include "CabTestSupport.h"
#include "Core/VectorOps.h"
#include "Fir/RealtimeFir.h"
#include "ampLib/CabDatabase.h"
#include "ampLib/CabResponseConverter.h"
#include "ampLib/CabSim.h"
#include "ampLib/mivoAmp2CabCelestion.h"
#include "ampLib/mivoAmp2CabSim.h"
#include "mivoAmp/mivoCabAMCombine.h"
#include "mivoAmp/mivoIRLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// For a unit-energy response on full-scale noise the two forms may differ by
// float rounding only: below 1e-5 of full scale (sums of a few thousand
// products in another order stray by a few 1e-6). Responses of other energy
// and level scale the bound with their RMS gain.
constexpr float kUnitEnergyBound = 1e-5f;

// The direct form as the filter ran it before: the last L - 1 inputs, then
// the block, multiplied tap by tap; history cleared when L changes.
class DirectFormReference
{
public:
    void process(const float* h, int L, const float* in, float* out, int n)
    {
        if (L != historyLength)
        {
            history.assign(static_cast<size_t>(L - 1), 0.0f);
            historyLength = L;
        }
        std::vector<float> x(history);
        x.insert(x.end(), in, in + n);
        vops::convolveByTaps(x.data(), h, L, out, n);
        std::copy(x.end() - (L - 1), x.end(), history.begin());
    }

private:
    std::vector<float> history;
    int historyLength = -1;
};

float rmsGain(const float* h, int L)
{
    double energy = 0.0;
    for (int i = 0; i < L; ++i)
        energy += static_cast<double>(h[i]) * h[i];
    return static_cast<float>(std::sqrt(energy));
}

// One step of a comparison: the block length, and a change made before it.
struct Step
{
    int samples;
    std::function<void()> change;
};

// What a block plays: its taps, and the gain applied after the convolution.
struct Playing
{
    const float* taps;
    int length;
    float gain;
};

// Feeds full-scale noise through `playNew` and through the reference with
// the taps and gain `current()` reports; returns the largest difference in
// units of the bound for that response.
float worstInBounds(const std::vector<Step>& steps, const std::function<void(const float*, float*, int)>& playNew,
                    const std::function<Playing()>& current, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    DirectFormReference reference;
    float worst = 0.0f;
    for (const Step& step : steps)
    {
        if (step.change)
            step.change();
        const Playing p = current();
        std::vector<float> in(static_cast<size_t>(step.samples)), expected(in.size()), out(in.size());
        for (auto& v : in)
            v = d(rng);
        reference.process(p.taps, p.length, in.data(), expected.data(), step.samples);
        vops::scale(expected.data(), p.gain, expected.data(), step.samples);
        playNew(in.data(), out.data(), step.samples);
        const float bound = kUnitEnergyBound * std::max(1e-3f, rmsGain(p.taps, p.length) * std::fabs(p.gain));
        for (size_t i = 0; i < in.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - expected[i]) / bound);
    }
    return worst;
}

std::vector<Step> stepsWithChanges(unsigned seed, const std::vector<std::function<void()>>& changes)
{
    const auto lengths = dsptest::randomBlockLengths(static_cast<int>(changes.size()) * 3 + 2, seed);
    std::vector<Step> steps;
    size_t next = 0;
    for (size_t i = 0; i < lengths.size(); ++i)
        steps.push_back({lengths[i], i % 3 == 2 && next < changes.size() ? changes[next++] : nullptr});
    return steps;
}
} // namespace

TEST(ConvolutionMatchesDirectForm, LegacyCabinet)
{
    for (float rate : dsptest::kSixRates)
    {
        cabtest::RateScope scope(rate);
        CabSim cab;
        cab.setType(10);
        // Another row of the same length keeps the inputs; a shorter length
        // starts afresh, in both forms.
        const auto steps =
            stepsWithChanges(1, {[&] { cab.setType(30); }, [&] { cab.setFirLength(300); }, [&] { cab.setType(3); }});
        const float worst = worstInBounds(
            steps, [&](const float* in, float* out, int n) { cab.vDSP_firProcess(in, out, static_cast<unsigned>(n)); },
            [&] {
                return Playing{cab.taps(), cab.firLength(), 1.0f};
            },
            2);
        EXPECT_LT(worst, 1.0f) << rate;
    }
}

TEST(ConvolutionMatchesDirectForm, SpeakerCabinetEngine)
{
    for (float rate : dsptest::kSixRates)
    {
        cabtest::RateScope scope(rate);
        mivoAmp2CabCelestion engine;
        engine.setType(10, 0, 0);
        const auto steps = stepsWithChanges(3, {[&] { engine.setType(20, 1, 2); }, [&] { engine.setType(44, 0, 1); },
                                                [&] { engine.setFirLength(700); }});
        const float worst = worstInBounds(
            steps, [&](const float* in, float* out, int n) { engine.vDSP_Process(in, out, n); },
            [&] {
                return Playing{engine.taps(), engine.firLength(), engine.levelCorrection() * 0.2f};
            },
            4);
        EXPECT_LT(worst, 1.0f) << rate;
    }
}

TEST(ConvolutionMatchesDirectForm, TwoMicrophoneCabinetEngine)
{
    // The engine shows no taps: the reference converts the same rows itself.
    for (float rate : dsptest::kSixRates)
    {
        cabtest::RateScope scope(rate);
        mivoAmp2CabSim engine;
        CabResponseConverter converter;
        CabResponseConverter::Result converted;
        const int W = CabResponseConverter::workingLength(rate, 942);
        auto select = [&](unsigned type) {
            engine.setType(0, type, 0);
            ASSERT_TRUE(converter.convert(s_CabDatabase_44[type].response, CabCatalog::kLength44, rate, W, converted));
            ASSERT_EQ(engine.firLength(), static_cast<int>(converted.taps.size()));
        };
        select(33);
        const auto steps = stepsWithChanges(5, {[&] { select(12); }, [&] { select(40); }});
        const float worst = worstInBounds(
            steps, [&](const float* in, float* out, int n) { engine.vDSP_Process(in, out, n); },
            [&] {
                return Playing{converted.taps.data(), static_cast<int>(converted.taps.size()),
                               converted.levelCorrection * 0.2f};
            },
            6);
        EXPECT_LT(worst, 1.0f) << rate;
    }
}

TEST(ConvolutionMatchesDirectForm, ImpulseResponseLoader)
{
    // The whole block with its defaults (mix 1, no cuts, no pre-delay): the
    // filter, then the level, which a fresh loader (a one-sample impulse, all
    // in the direct head) shows exactly.
    constexpr int kLength = 7;
    auto decaying = [](unsigned seed) {
        std::vector<float> h = cabtest::noise(2048, seed);
        for (int i = 0; i < 2048; ++i)
            h[static_cast<size_t>(i)] *= std::exp(-static_cast<float>(i) / 400.0f);
        return h;
    };
    const std::vector<float> a = decaying(12), b = decaying(13);
    for (float rate : dsptest::kSixRates)
    {
        cabtest::RateScope scope(rate);
        mivoIRLoader fx, level;
        std::vector<float> impulse = {1.0f};
        ASSERT_TRUE(level.setBinaryData(0, impulse.data(), static_cast<int>(sizeof(float))));
        const std::vector<float>* loaded = &a;
        auto load = [&](const std::vector<float>& h) {
            loaded = &h;
            ASSERT_TRUE(fx.setBinaryData(0, const_cast<float*>(h.data()), static_cast<int>(h.size() * sizeof(float))));
        };
        load(a);
        for (IFxCommon* block : {static_cast<IFxCommon*>(&fx), static_cast<IFxCommon*>(&level)})
            cabtest::Driver(*block).powerOnAndSettle();
        auto play = [](IFxCommon& block, const float* in, float* out, int n) {
            std::vector<float> x(in, in + n);
            float* ins[1] = {x.data()};
            float* outs[1] = {out};
            IFxCommon::ProcessParam p{1, n, ins, outs, ins};
            block.process(p);
        };
        std::vector<float> ones(1, 1.0f), gain(1);
        play(level, ones.data(), gain.data(), 1);

        const auto steps =
            stepsWithChanges(14, {[&] { load(b); }, [&] { fx.setParameter(kLength, 0.5f); }, [&] { load(a); }});
        const float worst = worstInBounds(
            steps, [&](const float* in, float* out, int n) { play(fx, in, out, n); },
            [&] {
                return Playing{loaded->data(), fx.appliedLength(), gain[0]};
            },
            15);
        EXPECT_LT(worst, 1.0f) << rate;
    }
}

TEST(ConvolutionMatchesDirectForm, LoaderAndCombinationFilters)
{
    // The filters as the loader sets them (2048 taps, played with a level
    // correction, the length control moving) and the combination's (room for 8192 taps;
    // 4096 played, since near 8192 the direct form's own rounding alone
    // comes close to the bound). The filter does not depend on the rate.
    struct Case
    {
        int maxTaps;
        int taps;
        int shorter;
    };
    for (const Case c : {Case{mivoIRLoader::kMaxTaps, 2048, 1100}, Case{mivoCabAMCombine::kMaxTaps, 4096, 2048}})
    {
        std::vector<float> a = cabtest::noise(c.taps, 8), b = cabtest::noise(c.taps, 9);
        for (int i = 0; i < c.taps; ++i)
        {
            const float decay = std::exp(-4.0f * static_cast<float>(i) / static_cast<float>(c.taps));
            a[static_cast<size_t>(i)] *= decay;
            b[static_cast<size_t>(i)] *= decay;
        }
        RealtimeFir fir(c.maxTaps);
        fir.useOwned(a, 0.7f);
        const auto steps = stepsWithChanges(10, {[&] { fir.useOwned(b, 1.3f); }, [&] { fir.setLength(c.shorter); },
                                                 [&] { fir.useOwned(a, 0.5f, c.shorter); }});
        const float worst = worstInBounds(
            steps,
            [&](const float* in, float* out, int n) {
                const float level = fir.process(in, out, n);
                vops::scale(out, level, out, n);
            },
            [&] {
                return Playing{fir.tapData(), fir.length(), fir.level()};
            },
            11);
        EXPECT_LT(worst, 1.0f) << c.taps << " taps";
    }
}
