// The blue compressors (make-up gain, attack curve, both gain laws) and the
// sustain compressors (constants as data on the shared hard-knee loop).
#include "CompressorTestSupport.h"
#include "Common/CompressorKnobLaws.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Fx/Misc/FxBlueComp.h"
#include "Fx/Misc/fxCompressor.h"
#include "ORBA/Compressor/FxBlueCompOrba.h"
#include "ORBA/Compressor/FxRedComp.h"
#include "Tables/Taper.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace blue_and_sustain_comp_test
{
using comptest::constant;
using comptest::run;
using comptest::switchOn;
using testsupport::RateScope;

double db(double gain)
{
    return 20.0 * std::log10(gain);
}

TEST(BlueComp, MakeUpGainFollowsTheThreshold)
{
    struct Case
    {
        float knob, threshold, makeUp;
    } cases[] = {{0.6f, 0.079433f, 5.444f}, {0.0f, 0.31623f, 1.7025f}, {1.0f, 0.031623f, 13.05f}};
    FxBlueComp fx;
    for (const auto& c : cases)
    {
        if (c.knob != 0.6f)
            fx.setParameter(FxBlueComp::Threshold, c.knob);
        // The values are quoted to four or five figures.
        EXPECT_NEAR(fx.threshold(), c.threshold, 5e-6f) << c.knob;
        EXPECT_NEAR(fx.makeUpGain(), c.makeUp, 5e-4f * c.makeUp) << c.knob;
    }
    EXPECT_NEAR(fx.levelTaper().targetGain(), 0.39304f, 5e-6f);
}

TEST(BlueComp, AttackCurveAndFixedRelease)
{
    struct Case
    {
        float knob, ms, quoted;
    } cases[] = {{0.0f, 1.04f, 0.01f}, {0.4f, 1.24f, 0.01f}, {1.0f, 101.1f, 0.1f}};
    for (float rate : {44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        FxBlueComp first;
        FxBlueCompOrba second;
        BlueCompFrame* both[] = {&first, &second};
        for (BlueCompFrame* fx : both)
        {
            EXPECT_EQ(fx->detector().releaseShare(), envelopeCoefficient(static_cast<float>(0.25f * rate), 1.0));
            for (const auto& c : cases)
            {
                fx->setParameter(BlueCompFrame::Attack, c.knob);
                EXPECT_NEAR(fx->attackSeconds() * 1000.0f, c.ms, c.quoted / 2.0f) << c.knob;
                EXPECT_EQ(fx->detector().attackShare(), compressorShare(fx->attackSeconds()));
            }
        }
    }
    // A rate change keeps the release at 0.25 s.
    FxBlueCompOrba fx;
    {
        RateScope scope(22050.0f);
        fx.fxOnSampleRateChanged();
        EXPECT_EQ(fx.detector().releaseShare(), envelopeCoefficient(0.25 * 22050.0, 1.0));
    }
}

// Steady DC settles the detector, the glides and the taper; the tone shelf
// passes DC unchanged. The detector settles a little under the input (its
// release pulls it down every sample), about 0.05 dB at these speeds.
constexpr int kSettle = 44100;
constexpr double kDetectorDroopDb = 0.1;

TEST(BlueComp, QuietSignalsRiseByTheMakeUpAndLoudOnesPassAtAFifth)
{
    RateScope rate(44100.0f);
    FxBlueComp fx;
    switchOn(fx);
    const double lift = fx.makeUpGain() * 1.41 * fx.levelTaper().targetGain();
    // -40 dB lies below the -22 dB threshold: gain 1.
    auto out = run(fx, constant(kSettle, 0.01f));
    EXPECT_NEAR(out.back() / 0.01, lift, 1e-4 * lift);
    // 0 dB: the law leaves 0.8 T + 0.2 env, so the gain is (T / env + 0.25) 0.8.
    out = run(fx, constant(kSettle, 1.0f));
    const double env = fx.detector().value();
    EXPECT_NEAR(env, 1.0, 1.0 - std::pow(10.0, -kDetectorDroopDb / 20.0));
    EXPECT_NEAR(out.back(), (fx.threshold() / env + 0.25) * 0.8 * lift, 1e-4 * lift);
}

TEST(BlueCompOrba, TenDecibelsOverTheThresholdComeOutAsTwo)
{
    RateScope rate(44100.0f);
    FxBlueCompOrba fx;
    EXPECT_NEAR(fx.gainLaw().threshold(), -24.28f, 0.005f);
    EXPECT_NEAR(fx.outputTarget(), std::pow(10.0f, 9.0f / 20.0f), 1e-5f);
    switchOn(fx);
    const float in = static_cast<float>(std::pow(10.0, (fx.gainLaw().threshold() + 10.0) / 20.0));
    const auto out = run(fx, constant(kSettle, in));
    EXPECT_NEAR(db(fx.gainLaw().lastGain()), -8.0, 0.8 * kDetectorDroopDb);
    EXPECT_NEAR(out.back(), fx.outputTarget() * fx.gainLaw().lastGain() * in, 1e-5);
}

TEST(BlueComps, ThresholdKnobRunsOppositeWays)
{
    FxBlueComp first;
    FxBlueCompOrba second;
    const float firstBefore = first.threshold(), secondBefore = second.gainLaw().threshold();
    first.setParameter(BlueCompFrame::Threshold, 0.9f);
    second.setParameter(BlueCompFrame::Threshold, 0.9f);
    EXPECT_LT(first.threshold(), firstBefore);
    EXPECT_GT(second.gainLaw().threshold(), secondBefore);
    EXPECT_NEAR(second.gainLaw().threshold(), 40.0f * audioTaper(0.9f) - 40.0f, 1e-6f);
    EXPECT_EQ(first.getNumParameters(), 4);
    EXPECT_EQ(first.getParameterText(BlueCompFrame::Level), L"6.0");
}

TEST(SustainComps, ConstantsAtTheKnobs)
{
    fxCompressor first;
    FxRedComp second;
    struct Case
    {
        SustainCompFrame* fx;
        float knob, thresholdDb, ratio;
    } cases[] = {
        {&first, 0.5f, -18.0f, 23.71f},  {&first, 0.0f, -36.0f, 1.778f},  {&first, 1.0f, 0.0f, 316.2f},
        {&second, 0.5f, -18.0f, 6.683f}, {&second, 0.0f, 0.0f, 1.413f},   {&second, 1.0f, -36.0f, 31.62f},
    };
    for (const auto& c : cases)
    {
        c.fx->setParameter(SustainCompFrame::Sustain, c.knob);
        const HardKneeLaw& law = c.fx->compressor().gainLaw();
        EXPECT_NEAR(law.threshold(), c.thresholdDb, 1e-5f) << c.knob;
        EXPECT_NEAR(law.ratioValue(), c.ratio, 5e-4f * c.ratio) << c.knob; // quoted to four figures
    }
    EXPECT_NEAR(first.compressor().outputTarget(), 2.5119f, 1e-4f);
    EXPECT_NEAR(second.compressor().outputTarget(), 5.6234f, 1e-4f);
    first.setParameter(SustainCompFrame::OutputGain, 1.0f);
    second.setParameter(SustainCompFrame::OutputGain, 0.0f);
    EXPECT_NEAR(db(first.compressor().outputTarget()), 16.0, 1e-5);
    EXPECT_EQ(second.compressor().outputTarget(), 1.0f);
}

TEST(SustainComps, QuietSignalsRiseByTheOutputGainAndAttacksDiffer)
{
    RateScope rate(44100.0f);
    fxCompressor fast;
    FxRedComp slow;
    SustainCompFrame* both[] = {&fast, &slow};
    for (SustainCompFrame* fx : both)
    {
        switchOn(*fx);
        // -40 dB: below the -18 dB threshold of both.
        const auto out = run(*fx, constant(4096, 0.01f));
        EXPECT_NEAR(out.back(), fx->compressor().outputTarget() * 0.01f, 1e-6f);
    }
    // Ten samples into a full-scale step: the 0.1 ms attack has already
    // pulled the gain down; the 5 ms attack has not moved yet.
    run(fast, constant(10, 1.0f));
    run(slow, constant(10, 1.0f));
    EXPECT_LT(fast.compressor().gainLaw().lastGain(), 0.5f);
    EXPECT_EQ(slow.compressor().gainLaw().lastGain(), 1.0f);
    // Settled, every dB above the threshold leaves as 1/R dB.
    run(slow, constant(kSettle, 1.0f));
    const double level = db(slow.compressor().detector().value());
    const HardKneeLaw& law = slow.compressor().gainLaw();
    EXPECT_NEAR(db(law.lastGain()), (level - law.threshold()) * (1.0 / law.ratioValue() - 1.0), 1e-3);
}
} // namespace blue_and_sustain_comp_test
