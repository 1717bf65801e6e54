// The four-band mastering compressor: band split and sum, mute and solo,
// band selection, texts, meters and the compressor law.
#include "Mastering/compressor.h"
#include "Mastering/fxMultiComp.h"
#include "MasteringTestSupport.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mastering_multicomp_test
{
using masteringtest::runMono;
using masteringtest::switchOn;

constexpr int kSettled = 2048; // the make-up smoothing (about 100 samples) has settled long before

// Bands are numbered 1 to 4 in these tests, while fxMultiComp::index() counts from zero, so idx(1,
// k) asks for band 0.
int idx(int band, fxMultiComp::BandParameter k)
{
    return fxMultiComp::index(band - 1, k);
}

// Three split points divide four bands, so band 4 gets no crossover. Unlike the 0 to 1 knobs,
// these parameters take the values as they are, in rising order. Called before switchOn(), so that
// the silent blocks run with the splits already in place.
void setCrossovers(fxMultiComp& fx)
{
    fx.setParameter(idx(1, fxMultiComp::Crossover), 200.0f);
    fx.setParameter(idx(2, fxMultiComp::Crossover), 1000.0f);
    fx.setParameter(idx(3, fxMultiComp::Crossover), 5000.0f);
}

std::vector<float> noise(int n)
{
    return testsupport::uniformNoise(n, 0.5f, 7u);
}

TEST(MasteringMultiComp, DefaultsPassTheInputOnceTheMakeupHasSettled)
{
    // Opened before the effect is built, so the constructor runs under this rate. As a local
    // declared first, it is also destroyed after the effect.
    testsupport::RateScope rate(44100.0f);
    fxMultiComp fx;
    switchOn(fx);
    // 8192 samples, of which the first 2048 are skipped and the remaining 6144 compared.
    const auto in = noise(4 * kSettled);
    const auto out = runMono(fx, in);
    for (size_t i = kSettled; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1e-5f) << i; // float rounding of the band differences only
}

TEST(MasteringMultiComp, BandsSumBackWithCrossoversSet)
{
    testsupport::RateScope rate(48000.0f);
    fxMultiComp fx;
    setCrossovers(fx);
    switchOn(fx);
    const auto in = noise(4 * kSettled);
    const auto out = runMono(fx, in);
    for (size_t i = kSettled; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1e-5f) << i;
}

TEST(MasteringMultiComp, SoloedBandsAloneAreHeard)
{
    testsupport::RateScope rate(44100.0f);
    const auto in = noise(4 * kSettled);
    // Builds a fresh effect for each set of bands, so no filter or gain state carries over from
    // one run to the next. All runs get the same input, which is what lets their outputs be added
    // sample by sample.
    auto soloed = [&](std::initializer_list<int> bands) {
        fxMultiComp fx;
        setCrossovers(fx);
        for (int b : bands)
            fx.setParameter(idx(b, fxMultiComp::Solo), 1.0f);
        switchOn(fx);
        return runMono(fx, in);
    };
    const auto both = soloed({2, 4});
    const auto two = soloed({2});
    const auto four = soloed({4});
    float energy = 0.0f;
    for (size_t i = kSettled; i < in.size(); ++i)
    {
        // Holds per sample only while the bands are split alike in all three runs and none is
        // compressed by an amount that depends on the others.
        ASSERT_NEAR(both[i], two[i] + four[i], 1e-5f) << i;
        // A sum of absolute differences, not of squares. Over 6144 samples a total of 10 means an
        // average difference of only about 0.0016, so the limit below separates missing bands from
        // rounding.
        energy += std::fabs(in[i] - both[i]);
    }
    EXPECT_GT(energy, 10.0f); // bands 1 and 3 are really gone
}

TEST(MasteringMultiComp, MuteAndSoloClearEachOther)
{
    fxMultiComp fx;
    fx.setParameter(idx(2, fxMultiComp::Solo), 1.0f);
    // The later of the two settings wins: Solo drops to 0, while Mute keeps the 0.8 it was given
    // instead of being rounded to 1.
    fx.setParameter(idx(2, fxMultiComp::Mute), 0.8f);
    EXPECT_EQ(fx.getParameter(idx(2, fxMultiComp::Solo)), 0.0f);
    EXPECT_EQ(fx.getParameter(idx(2, fxMultiComp::Mute)), 0.8f);
    fx.setParameter(idx(2, fxMultiComp::Solo), 0.9f);
    EXPECT_EQ(fx.getParameter(idx(2, fxMultiComp::Mute)), 0.0f);
}

TEST(MasteringMultiComp, BandSelectionTakesOnlyExactValues)
{
    fxMultiComp fx;
    EXPECT_EQ(fx.getParameterText(fxMultiComp::SelectedBand), L"Band 1");
    // The value counts from zero, so 2.0 selects band 3, whereas the text and selectedBand() count
    // from one.
    fx.setParameter(fxMultiComp::SelectedBand, 2.0f);
    EXPECT_EQ(fx.getParameterText(fxMultiComp::SelectedBand), L"Band 3");
    // 0.5 names no band, so the earlier choice must stand in both the number and the text.
    fx.setParameter(fxMultiComp::SelectedBand, 0.5f);
    EXPECT_EQ(fx.selectedBand(), 3);
    EXPECT_EQ(fx.getParameterText(fxMultiComp::SelectedBand), L"Band 3");
}

TEST(MasteringMultiComp, Texts)
{
    fxMultiComp fx;
    EXPECT_EQ(fx.getParameterText(idx(1, fxMultiComp::Attack)), L"2.5ms");
    EXPECT_EQ(fx.getParameterText(idx(2, fxMultiComp::Threshold)), L"-4.6dB");
    EXPECT_EQ(fx.getParameterText(idx(3, fxMultiComp::Release)), L"59.6ms");
    EXPECT_EQ(fx.getParameterText(idx(4, fxMultiComp::Makeup)), L"0.0dB");
    fx.setParameter(idx(1, fxMultiComp::Ratio), 1.0f);
    EXPECT_EQ(fx.getParameterText(idx(1, fxMultiComp::Ratio)), L"8.0:1");
    EXPECT_EQ(fx.getParameterText(idx(1, fxMultiComp::Crossover)), L"");
    // Valid indices run from 0 to 38. 39 and -1 are the nearest ones outside on either side, and
    // both read as 0.
    EXPECT_EQ(fx.getNumParameters(), 39);
    EXPECT_EQ(fx.getParameter(39), 0.0f);
    EXPECT_EQ(fx.getParameter(-1), 0.0f);
}

TEST(MasteringMultiComp, RatioOneAppliesTenToOne)
{
    testsupport::RateScope rate(44100.0f);
    Mastering::compressor c;
    c.setSampleRate(44100.0f);
    c.setAttack(0.0f);
    c.setRelease(1.0f);
    c.setThreshold(0.0f); // -60 dB
    c.setRatio(1.0f);     // applies 10^1
    c.setGain(0.5f);      // 0 dB
    // A constant 1.0 is 0 dB, and 20000 samples last about 0.45 s. Only the last output sample is
    // checked, so the attack does not enter into the result.
    std::vector<float> in(20000, 1.0f), out(in.size());
    c.process(in.data(), out.data(), static_cast<int>(in.size()));
    // 60 dB over the threshold at 10:1 leaves 6 dB over it: -54 dB in all.
    EXPECT_NEAR(20.0f * std::log10(out.back()), -54.0f, 0.01f);
    // With the input at 0 dB and the gain at 0 dB, the reduction equals the output level, so both
    // checks expect the same number.
    EXPECT_NEAR(c.getCurrentReducedGain(), -54.0f, 0.01f);
}

TEST(MasteringMultiComp, MetersReadMinusInfinityBeforeAnySampleAndKeepAMutedBand)
{
    testsupport::RateScope rate(44100.0f);
    fxMultiComp fx;
    // Starts at 1 so that a band the call fails to fill cannot pass for minus infinity.
    float readings[4] = {1, 1, 1, 1};
    // Sixteen bytes are four floats, one for each band. The 12-byte buffer below is one float
    // short and must be refused, as must a null pointer.
    EXPECT_EQ(fx.realtimeDataSize(15), 16);
    EXPECT_EQ(fx.realtimeDataSize(16), 0);
    EXPECT_FALSE(fx.getRealtimeData(6, readings, 12));
    EXPECT_FALSE(fx.getRealtimeData(6, nullptr, 16));
    ASSERT_TRUE(fx.getRealtimeData(6, readings, 16));
    for (float r : readings)
        EXPECT_EQ(r, -std::numeric_limits<float>::infinity());

    fx.setParameter(idx(1, fxMultiComp::Makeup), 1.0f); // +12 dB
    switchOn(fx);
    runMono(fx, noise(kSettled));
    ASSERT_TRUE(fx.getRealtimeData(33, readings, 16));
    EXPECT_NEAR(readings[0], 12.0f, 0.01f);
    const float before = readings[0];
    // The make-up goes back to 0 dB together with the mute, so a meter that kept running would
    // fall from 12 to about 0. An unchanged reading shows that the muted band's meter holds its
    // last value, while band 2 goes on reading 0 dB.
    fx.setParameter(idx(1, fxMultiComp::Makeup), 0.5f);
    fx.setParameter(idx(1, fxMultiComp::Mute), 1.0f);
    runMono(fx, noise(kSettled));
    ASSERT_TRUE(fx.getRealtimeData(24, readings, 16));
    EXPECT_EQ(readings[0], before);
    EXPECT_NEAR(readings[1], 0.0f, 0.01f);
}
} // namespace mastering_multicomp_test
