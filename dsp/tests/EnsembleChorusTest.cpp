/*
 * Tests two ensemble choruses and the vibrato they share. A table of cases lets one test body
 * build either effect, turn its knobs through its own parameter indices and look at the chorus
 * core or the vibrato behind it through source(). Further tests pin down how each effect mixes dry
 * and wet in its two modes, and the last one runs the vibrato by itself. Rates, depths and some
 * levels glide, so an effect is settled before its output is compared with its input. Each test
 * opens its rate scope before it builds anything.
 */
#include "ModulationTestSupport.h"
#include "ORBA/Modulation/EnsembleVibrato.h"
#include "ORBA/Modulation/FxAcousticChorus.h"
#include "ORBA/Modulation/fxBossCE1Chorus.h"
#include "Tables/Taper.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ensemble_chorus_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;

// The mode index and texts of the two ensemble choruses, and how to make one.
struct EnsembleCase
{
    const char* name;
    std::function<std::unique_ptr<FxBase>()> make;
    // The parameter indices belong to the concrete effect, so the shared tests must take them from
    // here and not from one class.
    int mode, rate, depth;
    const char* vibratoText;
    // Casts to the concrete class without a check, so it may be given only an effect that came
    // from make of the same case.
    std::function<const EnsembleSource&(FxBase&)> source;
};

std::vector<EnsembleCase> ensembles()
{
    return {
        {"acoustic chorus", [] { return std::make_unique<FxAcousticChorus>(); }, FxAcousticChorus::Mode,
         FxAcousticChorus::Rate, FxAcousticChorus::Depth, "Vibrato",
         [](FxBase& fx) -> const EnsembleSource& { return static_cast<FxAcousticChorus&>(fx).source(); }},
        {"CE-1", [] { return std::make_unique<fxBossCE1Chorus>(); }, fxBossCE1Chorus::Mode, fxBossCE1Chorus::Rate,
         fxBossCE1Chorus::Depth, "Vibrator",
         [](FxBase& fx) -> const EnsembleSource& { return static_cast<fxBossCE1Chorus&>(fx).source(); }},
    };
}

// Two channels processed with the outputs as their own inputs.
std::vector<std::vector<float>> runInPlace(FxCommon& fx, std::vector<std::vector<float>> x)
{
    // x is the function's own copy, so the caller's input survives. The block length is taken from
    // the first channel, and the second must be at least as long.
    float* chans[2] = {x[0].data(), x[1].data()};
    IFxCommon::ProcessParam param;
    param.iChannels = 2;
    param.iSamples = static_cast<int>(x[0].size());
    param.ppInputs = chans;
    param.ppOutputs = chans;
    fx.process(param);
    return x;
}

TEST(EnsembleChorus, DefaultsRunTheCoreCrossPannedAtTheirRates)
{
    testsupport::RateScope rate(44100.0f);
    for (const EnsembleCase& c : ensembles())
    {
        auto fx = c.make();
        // A reference into the effect, valid only while fx lives.
        const EnsembleSource& src = c.source(*fx);
        EXPECT_TRUE(src.chorusMode()) << c.name;
        EXPECT_EQ(narrow(fx->getParameterText(c.mode)), "Chorus") << c.name;
        // a(0.5) x 5.92 + 0.08 on the left channel, a tenth of it on the right.
        EXPECT_NEAR(src.chorusCore().rateTarget(0), 1.834f, 5e-4f) << c.name;
        // The tenth is taken of the whole left rate, its 0.08 offset included: 1.834 / 10 =
        // 0.1834.
        EXPECT_NEAR(src.chorusCore().rateTarget(1), 0.1834f, 5e-5f) << c.name;
        // Depth 0.7: 1.4 ms of swing.
        EXPECT_FLOAT_EQ(src.chorusCore().depthTarget(0), 0.0014f * 44100.0f) << c.name;
        // A depth of 0.7 giving 1.4 ms means 2 ms at full depth, which is 88.2 samples at 44100
        // Hz. Unlike the rate, the depth is the same on both channels.
        EXPECT_FLOAT_EQ(src.chorusCore().depthTarget(1), 0.0014f * 44100.0f) << c.name;
        // Voices at 22/24 ms and 12.5/14.5 ms, each sent mostly to the other side.
        EXPECT_FLOAT_EQ(src.chorusCore().voiceDelay(0, 0), 0.022f * 44100.0f) << c.name;
        EXPECT_FLOAT_EQ(src.chorusCore().voiceDelay(1, 1), 0.0145f * 44100.0f) << c.name;
        EXPECT_EQ(src.chorusCore().pan(0), 0.75f) << c.name;
        EXPECT_EQ(src.chorusCore().pan(1), 0.25f) << c.name;
        EXPECT_EQ(src.chorusCore().mixShare(), 1.0f) << c.name;
    }
}

TEST(EnsembleChorus, ModeIsChorusOnlyAboveOneHalfAndTakesRateAndDepthAlong)
{
    testsupport::RateScope rate(44100.0f);
    struct ModeCase
    {
        float value;
        bool chorus;
    };
    for (const EnsembleCase& c : ensembles())
    {
        auto fx = c.make();
        // The mode is offered as a choice between two values, while parameter 0 reports type 0 and
        // serves as the contrast.
        EXPECT_EQ(fx->getParameterTypeAndValueList(c.mode), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
        EXPECT_EQ(fx->getParameterTypeAndValueList(0).first, 0);
        for (const ModeCase& m :
             {ModeCase{0.0f, false}, ModeCase{0.5f, false}, ModeCase{0.5001f, true}, ModeCase{1.0f, true}})
        {
            // Exactly 0.5 still means Vibrato; 0.5001 stands for the first values above it.
            fx->setParameter(c.mode, m.value);
            EXPECT_EQ(c.source(*fx).chorusMode(), m.chorus) << c.name << " " << m.value;
            EXPECT_EQ(narrow(fx->getParameterText(c.mode)), m.chorus ? "Chorus" : c.vibratoText) << c.name;
            // This overload names the mode for a value passed in, and it must switch at the same
            // point as the stored one.
            EXPECT_EQ(narrow(fx->getParameterText(c.mode, m.value)), m.chorus ? "Chorus" : c.vibratoText);
        }
        // In Vibrato mode a rate and a depth go to the vibrato; the core keeps its last ones.
        fx->setParameter(c.mode, 0.5f);
        // Kept from before the rate change, to show that the new rate does not reach the core
        // while the vibrato is active.
        const float coreRate = c.source(*fx).chorusCore().rateTarget(0);
        fx->setParameter(c.rate, 1.0f);
        fx->setParameter(c.depth, 0.3f);
        EXPECT_EQ(c.source(*fx).chorusCore().rateTarget(0), coreRate) << c.name;
        EXPECT_FLOAT_EQ(c.source(*fx).vibrato().rateGoal(), audioTaper(1.0f) * 6.0f + 4.0f) << c.name;
        EXPECT_EQ(c.source(*fx).vibrato().depthGoal(), 0.3f) << c.name;
        // Back to Chorus: the stored rate and depth reach the core.
        fx->setParameter(c.mode, 1.0f);
        // The expected value is worked out in double and narrowed once at the end, which keeps
        // extra float rounding out of the comparison.
        EXPECT_FLOAT_EQ(c.source(*fx).chorusCore().rateTarget(0),
                        static_cast<float>(static_cast<double>(audioTaper(1.0f)) * 5.92 + 0.08));
        // 0.3 x 88.2 = 26.46 samples, the depth that was set while in Vibrato mode.
        EXPECT_FLOAT_EQ(c.source(*fx).chorusCore().depthTarget(0), 0.3f * 88.2f);
    }
}

TEST(EnsembleChorus, InPlaceProcessingGivesTheSameOutputAsSeparateArrays)
{
    testsupport::RateScope rate(44100.0f);
    for (const EnsembleCase& c : ensembles())
        for (float mode : {1.0f, 0.0f})
        {
            // Processing changes an effect's inner state, so each way of running needs its own
            // instance, with the same mode and the same settling before the comparison.
            auto separate = c.make();
            auto inPlace = c.make();
            for (FxBase* fx : {separate.get(), inPlace.get()})
            {
                fx->setParameter(c.mode, mode);
                modtest::settle(*fx);
            }
            ChannelPointerDriver d(2, 3000);
            // The channels get different noise; with equal inputs, mixed-up channels could go
            // unnoticed.
            d.in[0] = testsupport::noise(3000, 11);
            d.in[1] = testsupport::noise(3000, 12);
            d.run(*separate);
            const auto y = runInPlace(*inPlace, d.in);
            // Compared bit for bit: an effect that wrote an output sample before it had finished
            // reading that input would differ here.
            EXPECT_EQ(y[0], d.out[0]) << c.name << " mode " << mode;
            EXPECT_EQ(y[1], d.out[1]) << c.name << " mode " << mode;
            // The dry term is really there: the output is not the wet signal alone.
            EXPECT_NE(d.out[0], std::vector<float>(3000, 0.0f));
        }
}

TEST(EnsembleChorus, OneChannelRunsOnlyTheLeftChorusChannel)
{
    testsupport::RateScope rate(44100.0f);
    for (const EnsembleCase& c : ensembles())
    {
        auto fx = c.make();
        fxdrive::switchOn(*fx, 1);
        ChannelPointerDriver d(1, 1024);
        d.in[0] = testsupport::noise(1024, 2);
        d.run(*fx);
        // The left rate glides up from its start towards 1.834 and has to be past 1 by now.
        EXPECT_GT(c.source(*fx).chorusCore().smoothedRate(0), 1.0f) << c.name;
        // The right rate must still be exactly at its start of 0.08, which shows that its glide
        // was not run at all.
        EXPECT_EQ(c.source(*fx).chorusCore().smoothedRate(1), 0.08f) << c.name;
    }
}

TEST(AcousticChorus, LevelZeroPassesTheDryInputInBothModes)
{
    testsupport::RateScope rate(44100.0f);
    for (float mode : {1.0f, 0.0f})
    {
        FxAcousticChorus fx;
        fx.setParameter(FxAcousticChorus::EffectLevel, 0.0f);
        fx.setParameter(FxAcousticChorus::Mode, mode);
        modtest::settle(fx);
        ChannelPointerDriver d(2, 2048);
        d.in[0] = testsupport::noise(2048, 3);
        d.in[1] = testsupport::noise(2048, 4);
        d.run(fx);
        // Exact equality asks for a dry factor of exactly 1 and no trace of the wet signal, in
        // Vibrato as well as in Chorus.
        EXPECT_EQ(d.out, d.in) << "mode " << mode;
    }
}

TEST(AcousticChorus, VibratoWithoutDepthLowersTheInputToFourTenthsAtFullLevel)
{
    testsupport::RateScope rate(44100.0f);
    FxAcousticChorus fx;
    fx.setParameter(FxAcousticChorus::Mode, 0.0f);
    // With Depth at 0 the vibrato adds no throb, so the output is a plain scaled copy of the input
    // that can be checked sample by sample.
    fx.setParameter(FxAcousticChorus::Depth, 0.0f);
    fx.setParameter(FxAcousticChorus::EffectLevel, 1.0f);
    modtest::settle(fx);
    const auto x = testsupport::noise(2048, 6);
    const auto y = modtest::runMono(fx, x);
    for (size_t i = 0; i < x.size(); ++i)
        // The level's float glide stalls within 3e-6 of 1 (its step rounds
        // away there): the dry factor is 0.4 plus 0.6 x that.
        ASSERT_NEAR(y[i], 0.4f * x[i], 1e-6f) << i;
}

TEST(AcousticChorus, LevelGlidesAndShelvesShapeOnlyTheWetSignal)
{
    testsupport::RateScope rate(44100.0f);
    // The two effects differ only in Bass, so any difference between their outputs comes from that
    // shelf.
    FxAcousticChorus flat, boosted;
    boosted.setParameter(FxAcousticChorus::Bass, 1.0f);
    EXPECT_EQ(flat.levelNow(), 0.0f);
    for (FxAcousticChorus* fx : {&flat, &boosted})
        modtest::settle(*fx);
    // The float glide stalls a few ulps short of its target.
    EXPECT_NEAR(flat.levelNow(), 0.5f, 1e-5f);
    // A low tone: the bass shelf lifts the chorus part by up to 12 dB, the dry part stays.
    ChannelPointerDriver a(2, 8192), b(2, 8192);
    // At 100 Hz the tone lies where a bass shelf acts, and both channels carry the same signal.
    for (size_t i = 0; i < 8192; ++i)
        a.in[0][i] = a.in[1][i] = std::sin(6.2831853f * 100.0f * static_cast<float>(i) / 44100.0f);
    b.in = a.in;
    a.run(flat);
    b.run(boosted);
    double wetFlat = 0.0, wetBoosted = 0.0;
    // The first 4096 samples, about 93 ms, are left out so that the onset of the tone does not
    // count.
    for (size_t i = 4096; i < 8192; ++i)
    {
        // Taking the input away leaves the wet part, as the dry signal passes unchanged in Chorus
        // mode.
        wetFlat += std::pow(a.out[0][i] - a.in[0][i], 2);
        wetBoosted += std::pow(b.out[0][i] - b.in[0][i], 2);
    }
    // Four times the energy is 6 dB, while a full 12 dB lift would be nearly sixteen times, so the
    // limit leaves room for a tone that does not get the whole boost.
    EXPECT_GT(wetBoosted, 4.0 * wetFlat);
}

TEST(BossCE1Chorus, EffectLevelZeroGivesTheInputTimesTheOutputLevelInBothModes)
{
    testsupport::RateScope rate(44100.0f);
    for (float mode : {1.0f, 0.0f})
    {
        fxBossCE1Chorus fx;
        fx.setParameter(fxBossCE1Chorus::EffectLevel, 0.0f);
        fx.setParameter(fxBossCE1Chorus::OutputLevel, 0.3f);
        fx.setParameter(fxBossCE1Chorus::Mode, mode);
        modtest::settle(fx);
        ChannelPointerDriver d(2, 2048);
        d.in[0] = testsupport::noise(2048, 3);
        d.in[1] = testsupport::noise(2048, 4);
        d.run(fx);
        // Exact again: the wet part must add nothing at all, and the output level must be one
        // plain float multiplication on both channels.
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < 2048; ++i)
                ASSERT_EQ(d.out[c][i], d.in[c][i] * 0.3f) << "mode " << mode << " channel " << c << " " << i;
    }
}

TEST(BossCE1Chorus, LevelsApplyAtOnceAndVibratoLowersTheDryAtFullEffect)
{
    testsupport::RateScope rate(44100.0f);
    fxBossCE1Chorus fx;
    modtest::settle(fx);
    // Set after settling and followed directly by the measured block. Every sample must be 0, so a
    // level that glided down would fail.
    fx.setParameter(fxBossCE1Chorus::OutputLevel, 0.0f);
    const auto silent = modtest::runMono(fx, testsupport::noise(256, 1));
    EXPECT_EQ(silent, std::vector<float>(256, 0.0f));

    // Nothing is settled after these four changes either, so the factor of 0.4 has to hold from
    // the first sample on.
    fx.setParameter(fxBossCE1Chorus::OutputLevel, 1.0f);
    fx.setParameter(fxBossCE1Chorus::EffectLevel, 1.0f);
    fx.setParameter(fxBossCE1Chorus::Depth, 0.0f);
    fx.setParameter(fxBossCE1Chorus::Mode, 0.0f);
    const auto x = testsupport::noise(2048, 9);
    const auto y = modtest::runMono(fx, x);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], 0.4f * x[i]) << i;
}

TEST(EnsembleVibrato, ThrobsTwicePerPeriodAtItsGlidedDepth)
{
    testsupport::RateScope rate(44100.0f);
    EnsembleVibrato snapping;
    snapping.setDepth(0.001f);
    // At 0.05 % per sample the gap of 0.001 shrinks below 0.00001 after about 9200 samples, so
    // 20000 leave ample room.
    for (int i = 0; i < 20000; ++i)
        snapping.next();
    // A small depth comes within 0.00001 before its step rounds away, and snaps.
    EXPECT_EQ(snapping.depthNow(), 0.001f);

    EnsembleVibrato v;
    EXPECT_EQ(v.rateNow(), 0.08f);
    EXPECT_EQ(v.depthNow(), 0.0f);
    v.setRate(5.0f);
    v.setDepth(0.8f);
    // Near 0.8 half a float step is about 3e-8, and 0.0005 x 6e-5 is just that, so closer in the
    // glide's step no longer changes the value.
    for (int i = 0; i < 44100; ++i)
        v.next();
    // The depth glides 0.05 % per sample; its float step rounds away about
    // 6e-5 short of 0.8, before the 0.00001 snap could take it there.
    EXPECT_NEAR(v.depthNow(), 0.8f, 1e-4f);
    EXPECT_NEAR(v.rateNow(), 5.0f, 1e-4f);
    int dips = 0;
    float highest = 0.0f;
    // Starts armed, so the first dip counts even if the run begins on the way down.
    bool high = true;
    for (int i = 0; i < 44100; ++i)
    {
        const float g = v.next();
        highest = std::max(highest, g);
        // A dip counts once and is armed again only when the gain has passed 0.4. Without the two
        // thresholds, each sample near the bottom would count as a dip of its own.
        if (high && g < 1e-3f)
        {
            ++dips;
            high = false;
        }
        else if (g > 0.4f)
        {
            high = true;
        }
    }
    // 44100 samples are 1 s, and 5 periods with two throbs each make 10 dips.
    EXPECT_EQ(dips, 10);
    // The peak equals the depth, so the gain swings between about 0 and 0.8.
    EXPECT_NEAR(highest, 0.8f, 1e-4f);
}
} // namespace ensemble_chorus_test
