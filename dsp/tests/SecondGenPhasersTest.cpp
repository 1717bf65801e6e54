/*
 * Checks all-pass phaser effects against hand-worked numbers and against a plain rewrite of their
 * loop. The first test pins the coefficient formula; referencePhaser then joins that formula, a
 * sine sweep and one-sample feedback into expected output for the Mutron and the Orange. The
 * remaining tests cover channel pairing, the Moog's texts, stages and level, and the Phaser Pro's
 * modes and sweep shapes. Effects are built after the RateScope that sets their sample rate.
 * Sweeps run on from block to block, so a test either reads the sweep position first or measures
 * over whole periods.
 */
#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxOrangePhaser.h"
#include "ORBA/Modulation/FxPhaserPro.h"
#include "ORBA/Modulation/PhaserCore.h"
#include "ORBA/Modulation/fxMoogMF103Phaser.h"
#include "ORBA/Modulation/fxMutronPhaserII.h"
#include "Tables/Taper.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace second_gen_phasers_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;

// The expected values come from m = (1 - a) / (1 + a), scaled by the rate ratio and turned back
// with a = (1 - m) / (1 + m). For -0.6 at 48 kHz, m goes from 4 to 4.3537 and a becomes -3.3537 /
// 5.3537 = -0.6264.
TEST(SecondGenPhaserCore, CoefficientIsCarriedOverFromTheLayoutRate)
{
    {
        testsupport::RateScope rate(44100.0f);
        EXPECT_EQ(allPassCoefficientFrom44100(-0.6f), -0.6f);
        // b = -1 rests on the base, b = +1 reaches base + width.
        EXPECT_FLOAT_EQ(PhaserCore::coefficient(-1.0f, -0.25f, -0.6f), -0.6f);
        EXPECT_FLOAT_EQ(PhaserCore::coefficient(1.0f, -0.25f, -0.6f), -0.85f);
    }
    testsupport::RateScope rate(48000.0f);
    // m = 4 x 48000 / 44100; tolerance: the worked value is given to four places.
    EXPECT_NEAR(allPassCoefficientFrom44100(-0.6f), -0.6264f, 5e-5f);
    // The break frequency stays: (1 - a) / (1 + a) scales with the rate.
    const float a = allPassCoefficientFrom44100(-0.8f);
    EXPECT_NEAR((1.0f - a) / (1.0f + a), 9.0f * 48000.0f / 44100.0f, 1e-4f);
}

// The four-section core, written out plainly: sine sweep, shared
// coefficient, feedback of the last output.
std::vector<float> referencePhaser(const std::vector<float>& in, float k, float width, float hz, int sections,
                                   int n)
{
    // y1 is copied from x1, so both start as zeros of the same length. The sections begin at rest,
    // so an effect compared with this must have heard only silence before.
    std::vector<double> x1(static_cast<size_t>(sections), 0.0), y1(x1);
    std::vector<float> out;
    float y = 0.0f;
    for (float v : in)
    {
        const auto b = static_cast<float>(std::sin(static_cast<double>(
            static_cast<float>(n) * (LibCommon::twoPi * hz) / LibCommon::sampleRate)));
        // Maps b from -1..1 to 0..1 before scaling: with width -0.25, b = 0 gives 0.5 x -0.25 -
        // 0.6 = -0.725.
        const float a = static_cast<float>(static_cast<double>(b) * 0.5 + 0.5) * width - 0.6f;
        ++n;
        // n is advanced after use and wraps when a full period is reached, equality included: at 5
        // Hz and 44.1 kHz, n = 8820 gives 44100, which is not below the rate, so n runs from 0 to
        // 8819.
        if (!(static_cast<float>(n) * hz < LibCommon::sampleRate))
            n = 0;
        float u = v + k * y;
        for (size_t s = 0; s < x1.size(); ++s)
        {
            // One all-pass step from this section's previous input and output. x1 has to take u
            // before u is overwritten with the result, which then feeds both y1 and the next
            // section.
            const double o = static_cast<double>(a) * u + x1[s] - static_cast<double>(a) * y1[s];
            x1[s] = u;
            u = static_cast<float>(o);
            y1[s] = u;
        }
        y = u;
        out.push_back(y);
    }
    return out;
}

TEST(SecondGenPhasers, MutronAndOrangeFollowTheCore)
{
    testsupport::RateScope rate(44100.0f);
    const std::vector<float> input = testsupport::noise(6000, 11);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FxCommon>()> make;
        float feedback, width, hz;
        std::function<int(FxCommon&)> position;
    };
    // These casts are unchecked, so a case must pair its factory with the reader for the same
    // class.
    const auto mutron = [](FxCommon& fx) { return static_cast<fxMutronPhaserII&>(fx).core().position(); };
    const auto orange = [](FxCommon& fx) { return static_cast<FxOrangePhaser&>(fx).core(0).position(); };
    const std::vector<Case> cases = {
        {"Mutron defaults", [] { return std::make_unique<fxMutronPhaserII>(); }, 0.61f, -0.25f, 1.57f, mutron},
        {"Mutron turned",
         [] {
             auto fx = std::make_unique<fxMutronPhaserII>();
             fx->setParameter(fxMutronPhaserII::Resonance, 1.0f);
             fx->setParameter(fxMutronPhaserII::SweepWidth, 1.0f);
             fx->setParameter(fxMutronPhaserII::Rate, 1.0f);
             return fx;
         },
         0.85f, -0.35f, 5.0f, mutron},
        {"Orange at width 1",
         [] {
             auto fx = std::make_unique<FxOrangePhaser>();
             fx->setParameter(FxOrangePhaser::SweepWidth, 1.0f);
             return fx;
         },
         FxOrangePhaser::kFeedback, static_cast<float>(-0.25 * static_cast<double>(taperGain(4, 1.0f)) - 0.1),
         1.57f, orange},
    };
    for (const Case& c : cases)
    {
        auto fx = c.make();
        // Silence leaves the sections at rest; the sweep has moved on.
        fxdrive::switchOn(*fx, 1);
        // Has to be read after switchOn and before the noise: the reference takes this count as
        // its starting phase and would otherwise sweep out of step with the effect.
        const int start = c.position(*fx);
        ChannelPointerDriver d(1, static_cast<int>(input.size()));
        d.in[0] = input;
        d.run(*fx);
        const std::vector<float> expected = referencePhaser(input, c.feedback, c.width, c.hz, 4, start);
        for (size_t i = 0; i < input.size(); ++i)
            // Tolerance: the coefficient's float rounding may differ by an ulp.
            ASSERT_NEAR(d.out[0][i], expected[i], 1e-5f) << c.name << " sample " << i;
    }
}

TEST(SecondGenPhasers, OrangeWidthFollowsTheTaperFourCurve)
{
    testsupport::RateScope rate(44100.0f);
    FxOrangePhaser fx;
    // p4(0.5) = 0.8991; W = -0.25 p4 - 0.1.
    EXPECT_NEAR(fx.widthNow(), -0.3247f, 1e-4f);
}

// Identical input on both channels gives identical output only if both see the same sweep value
// for a given sample; any offset between the two sweeps breaks the exact comparison.
TEST(SecondGenPhasers, PairedPhasersSweepBothChannelsInPhaseAndOneChannelWritesOutputZero)
{
    testsupport::RateScope rate(44100.0f);
    const std::vector<float> input = testsupport::noise(3000, 3);
    std::vector<std::unique_ptr<FxCommon>> effects;
    effects.push_back(std::make_unique<FxOrangePhaser>());
    effects.push_back(std::make_unique<FxPhaserPro>());
    auto stepped = std::make_unique<FxPhaserPro>();
    stepped->setParameter(FxPhaserPro::SweepMode, 1.0f);
    effects.push_back(std::move(stepped));
    for (auto& fx : effects)
    {
        fxdrive::switchOn(*fx);
        ChannelPointerDriver pair(2, 3000);
        pair.in[0] = input;
        pair.in[1] = input;
        pair.run(*fx);
        EXPECT_EQ(pair.out[0], pair.out[1]);

        EXPECT_TRUE(modtest::writesOutputZeroOnly(*fx));
    }
}

// The two switches treat their midpoint differently: Stages at 0.5 still reads 6-Stage and has to
// go above it for 12-Stage, while RateRange at 0.5 already reads HI.
TEST(SecondGenPhasers, MoogTextsAndSwitchTypes)
{
    testsupport::RateScope rate(44100.0f);
    fxMoogMF103Phaser fx;
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Rate)), "0.99Hz");
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::RateRange)), "LO");
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Stages)), "6-Stage");
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Stages, 0.5f)), "6-Stage");
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Stages, 0.51f)), "12-Stage");
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::RateRange, 0.5f)), "HI");
    EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Drive)), "0.0");

    struct Case
    {
        float range, knob;
        const char* text;
    };
    // The low range is taper x 2.49 + 0.01 Hz, the high one taper x 249 + 1 Hz. The taper ends at
    // 0.9988 and not at 1, so a full knob gives 2.497 and 249.7 Hz, printed as 2.50Hz and 250Hz.
    for (const Case c : {Case{1.0f, 1.0f, "250Hz"}, Case{0.0f, 0.6f, "0.99Hz"}, Case{1.0f, 0.1f, "11.2Hz"},
                         Case{1.0f, 0.0f, "1.00Hz"}, Case{0.0f, 1.0f, "2.50Hz"}})
    {
        fx.setParameter(fxMoogMF103Phaser::RateRange, c.range);
        fx.setParameter(fxMoogMF103Phaser::Rate, c.knob);
        EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Rate)), c.text) << c.range << " " << c.knob;
        // A given value reads under the stored range.
        EXPECT_EQ(narrow(fx.getParameterText(fxMoogMF103Phaser::Rate, c.knob)), c.text);
    }
    // Turning the range re-applies the stored rate.
    fx.setParameter(fxMoogMF103Phaser::Rate, 1.0f);
    fx.setParameter(fxMoogMF103Phaser::RateRange, 0.0f);
    EXPECT_NEAR(fx.rateHz(), 0.99881105f * 2.49f + 0.01f, 1e-5f);
    fx.setParameter(fxMoogMF103Phaser::RateRange, 1.0f);
    EXPECT_NEAR(fx.rateHz(), 0.99881105f * 249.0f + 1.0f, 1e-3f);

    for (int i = 0; i < fxMoogMF103Phaser::Count; ++i)
    {
        const bool switched = i == fxMoogMF103Phaser::RateRange || i == fxMoogMF103Phaser::Stages;
        EXPECT_EQ(fx.getParameterTypeAndValueList(i).first, switched ? 1 : 0) << i;
    }
}

// Going from twelve to six stages must freeze the upper half, neither clearing it nor running it
// on. All sections are first filled with noise, then six run on different noise: the lower half
// must have moved and the upper half must be bit-identical.
TEST(SecondGenPhasers, MoogSixStagesLeaveTheOtherSixAsTheyWere)
{
    testsupport::RateScope rate(44100.0f);
    fxMoogMF103Phaser fx;
    fx.setParameter(fxMoogMF103Phaser::Drive, 1.0f);
    fx.setParameter(fxMoogMF103Phaser::Stages, 1.0f);
    fxdrive::switchOn(fx, 1);
    modtest::runMono(fx, testsupport::noise(2000, 5));
    double before[PhaserCore::kMostSections];
    for (int s = 0; s < PhaserCore::kMostSections; ++s)
        before[s] = fx.core().sectionOutput(s);

    fx.setParameter(fxMoogMF103Phaser::Stages, 0.0f);
    modtest::runMono(fx, testsupport::noise(2000, 6));
    for (int s = 0; s < PhaserCore::kMostSections / 2; ++s)
        EXPECT_NE(fx.core().sectionOutput(s), before[s]) << s;
    for (int s = PhaserCore::kMostSections / 2; s < PhaserCore::kMostSections; ++s)
        EXPECT_EQ(fx.core().sectionOutput(s), before[s]) << s;
    // Back at twelve, the kept sections carry on from their state.
    fx.setParameter(fxMoogMF103Phaser::Stages, 1.0f);
    modtest::runMono(fx, testsupport::noise(16, 7));
    EXPECT_NE(fx.core().sectionOutput(11), before[11]);
}

TEST(SecondGenPhasers, MoogLevelScalesInputAndOutput)
{
    testsupport::RateScope rate(44100.0f);
    // Feedback 0.25 and a small signal: the chain is linear around rest, so a
    // level of +12 dB (x3.98) on both sides scales the output by about 15.85.
    auto output = [](float level) {
        // A new effect and the same noise seed per call, so the two runs differ in Level alone and
        // no filter state passes from one to the other.
        fxMoogMF103Phaser fx;
        fx.setParameter(fxMoogMF103Phaser::Resonance, 0.0f);
        fx.setParameter(fxMoogMF103Phaser::Level, level);
        modtest::settle(fx, 1);
        return modtest::runMono(fx, testsupport::uniformNoise(2048, 0.001f, 9));
    };
    const std::vector<float> flat = output(0.5f);
    const std::vector<float> loud = output(1.0f);
    double e0 = 0.0, e1 = 0.0;
    for (size_t i = 0; i < flat.size(); ++i)
    {
        e0 += static_cast<double>(flat[i]) * flat[i];
        e1 += static_cast<double>(loud[i]) * loud[i];
    }
    // The root of the energy ratio is the RMS gain, as both runs have the same length. Level 0.5
    // is the 0 dB point, and 12 dB applied twice gives 10^(24 / 20) = 15.85.
    const double gain = std::sqrt(e1 / e0);
    // Tolerance: the tape curve is not quite linear even this small.
    EXPECT_NEAR(gain, std::pow(10.0, 24.0 / 20.0), 0.2);
}

// The inputs sit close to the mode borders: 0.3 is still NORM, 0.4 is RISE, 0.5 is FALL and 0.6 is
// STEP. The listed stops 0, 0.45, 0.55 and 1 therefore land in four different modes.
TEST(SecondGenPhasers, PhaserProModesTextsAndTypes)
{
    testsupport::RateScope rate(44100.0f);
    FxPhaserPro fx;
    struct Case
    {
        float x;
        const char* name;
        FxPhaserPro::Mode mode;
    };
    for (const Case c : {Case{0.0f, "NORM", FxPhaserPro::Mode::Norm}, Case{0.3f, "NORM", FxPhaserPro::Mode::Norm},
                         Case{0.4f, "RISE", FxPhaserPro::Mode::Rise}, Case{0.45f, "RISE", FxPhaserPro::Mode::Rise},
                         Case{0.5f, "FALL", FxPhaserPro::Mode::Fall}, Case{0.55f, "FALL", FxPhaserPro::Mode::Fall},
                         Case{0.6f, "STEP", FxPhaserPro::Mode::Step}, Case{1.0f, "STEP", FxPhaserPro::Mode::Step}})
    {
        fx.setParameter(FxPhaserPro::SweepMode, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(FxPhaserPro::SweepMode)), c.name) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(FxPhaserPro::SweepMode, c.x)), c.name) << c.x;
        EXPECT_EQ(fx.mode(), c.mode) << c.x;
    }
    const auto list = fx.getParameterTypeAndValueList(FxPhaserPro::SweepMode);
    EXPECT_EQ(list.first, 1);
    EXPECT_EQ(list.second, (std::vector<float>{0.0f, 0.45f, 0.55f, 1.0f}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(FxPhaserPro::Rate).first, 0);
    // Default rate 9 p1(0.3) + 1.
    fx.setParameter(FxPhaserPro::Rate, 0.3f);
    EXPECT_NEAR(fx.rateHz(), 1.315f, 1e-3f);
}

// The coefficients one channel uses over `samples` samples.
std::vector<float> coefficientsOf(FxPhaserPro& fx, int samples)
{
    std::vector<float> seen;
    // Blocks of one sample let the coefficient be read after every step; a longer block would show
    // just its last value. Nothing is reset, so a second call goes on where the first stopped.
    ChannelPointerDriver d(1, 1);
    for (int i = 0; i < samples; ++i)
    {
        d.run(fx);
        seen.push_back(fx.coefficientNow());
    }
    return seen;
}

TEST(SecondGenPhasers, PhaserProSweepShapes)
{
    testsupport::RateScope rate(44100.0f);
    FxPhaserPro fx;
    fx.setParameter(FxPhaserPro::Rate, 1.0f);
    fx.setParameter(FxPhaserPro::SweepWidth, 1.0f); // W = -0.35
    fxdrive::switchOn(fx, 1);
    const int period = static_cast<int>(44100.0f / fx.rateHz());

    fx.setParameter(FxPhaserPro::SweepMode, 1.0f);
    // Three periods make sure that every level is visited wherever the sweep happens to stand at
    // the start.
    const std::vector<float> steps = coefficientsOf(fx, 3 * period);
    const std::set<float> levels(steps.begin(), steps.end());
    // B takes the values k / 3 for k from -3 to 3, and the coefficient is (B / 2 + 0.5) x -0.35 -
    // 0.6: -0.6 at k = -3, -0.775 at 0, -0.95 at 3. The set compares exact floats, so a level that
    // rounded differently from one cycle to the next would count twice.
    EXPECT_EQ(levels.size(), 7u);
    // Tolerance: B = k / 3 is formed in float.
    EXPECT_NEAR(*levels.begin(), -0.95f, 1e-6f);
    EXPECT_NEAR(*levels.rbegin(), -0.6f, 1e-6f);

    // "FALL": B rises for 90 % of the period, so the coefficient falls (more
    // negative) for most samples and climbs back for the rest.
    for (const auto& [mode, fallingShare] : {std::pair{0.55f, 0.9}, std::pair{0.45f, 0.1}})
    {
        // The effect keeps running across the mode change, so the sweep starts at an arbitrary
        // point; measuring two periods makes the share independent of it.
        fx.setParameter(FxPhaserPro::SweepMode, mode);
        const std::vector<float> a = coefficientsOf(fx, 2 * period);
        int falling = 0;
        for (size_t i = 1; i < a.size(); ++i)
            falling += a[i] < a[i - 1] ? 1 : 0;
        // The tolerance takes up the turning points and the period having been cut to a whole
        // number of samples.
        EXPECT_NEAR(static_cast<double>(falling) / static_cast<double>(a.size() - 1), fallingShare, 0.01) << mode;
        for (float c : a)
        {
            EXPECT_LE(c, -0.6f + 1e-6f);
            EXPECT_GE(c, -0.95f - 1e-6f);
        }
    }
}
} // namespace second_gen_phasers_test
