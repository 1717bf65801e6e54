#include "ChannelPointerDriver.h"
#include "EchoTestSupport.h"
#include "ORBA2/Delay/FxJHSPantherCubV2.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace panther_cub_delay_test
{
using echotest::narrow;
using fxdrive::ChannelPointerDriver;
using Cub = FxJHSPantherCubV2;
using PantherCub = echotest::SeededEchoTest;

constexpr float kNineDb = 2.8183829f; // 10^(9/20)

TEST_F(PantherCub, DefaultsAndTexts)
{
    Cub fx;
    EXPECT_EQ(fx.ringLength(), 397341);
    EXPECT_EQ(fx.sweepLineLength(), 265);
    EXPECT_EQ(narrow(fx.getParameterText(Cub::Time)), "(PC)Time 540ms");
    EXPECT_FLOAT_EQ(fx.targetDelay(), 0.54f * 44100.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.93f);
    struct Case
    {
        int index;
        float x;
        const char* text;
    };
    for (const Case c : {
             Case{Cub::Volume, 1.0f, "(PC)Volume 10.0"},
             Case{Cub::Mix, 0.5f, "(PC)Mix 5.0"},
             Case{Cub::Ratio, 0.0f, "(PC)Ratio Normal"},
             Case{Cub::Ratio, 0.3f, "(PC)Ratio Dot"},
             Case{Cub::Ratio, 0.6f, "(PC)Ratio Half"},
             Case{Cub::Ratio, 0.75f, "(PC)Ratio Triplet"},
             Case{Cub::Repeats, 0.63f, "(PC)Feedback 6.3"},
             Case{Cub::Eq, 0.5f, "(PC)EQ 5.0"},
             Case{Cub::Sync, 0.5f, "(PC)BPM ON"},
             Case{Cub::Sync, 0.0f, "(PC)BPM OFF"},
             Case{Cub::Modulation, 0.5f, "(PC)MOD ON"},
             Case{Cub::Modulation, 0.4f, "(PC)MOD OFF"},
             Case{Cub::ModulationSpeed, 0.0f, "(PC)MOD Speed -"},
             Case{Cub::ModulationSpeed, 1.0f, "(PC)MOD Speed +"},
         })
    {
        fx.setParameter(c.index, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index << " " << c.x;
    }
    // Given values keep the plain tenths text; every knob reports type 0.
    EXPECT_EQ(narrow(fx.getParameterText(Cub::Ratio, 0.3f)), "3.0");
    EXPECT_EQ(fx.getParameterTypeAndValueList(Cub::Sync).first, 0);
}

TEST_F(PantherCub, TimeKnobIsReversedAndDividedByTheRatio)
{
    Cub fx;
    struct Case
    {
        float time;
        float ratio;
        float seconds;
        const char* text;
    };
    for (const Case c : {Case{0.0f, 0.0f, 1.0f, "(PC)Time 1000ms"}, Case{1.0f, 0.0f, 0.08f, "(PC)Time 80ms"},
                         Case{0.5f, 0.3f, 0.405f, "(PC)Time 405ms"}, Case{0.5f, 0.6f, 0.27f, "(PC)Time 270ms"},
                         Case{0.0f, 1.0f, 0.33333334f, "(PC)Time 333ms"}})
    {
        fx.setParameter(Cub::Time, c.time);
        fx.setParameter(Cub::Ratio, c.ratio);
        // Tolerance: the time and its division each round to float once.
        EXPECT_NEAR(fx.targetDelay(), c.seconds * 44100.0f, 0.01f) << c.time << " " << c.ratio;
        EXPECT_EQ(narrow(fx.getParameterText(Cub::Time)), c.text);
    }
    // Synced: the note of row int(13 (1 - x)), 1/1 at 0 and 1/32 at 1.
    fx.setParameter(Cub::Ratio, 0.0f);
    fx.setParameter(Cub::Sync, 1.0f);
    fx.setBpm(120.0f);
    fx.setParameter(Cub::Time, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Cub::Time)), "1/1");
    EXPECT_FLOAT_EQ(fx.targetDelay(), 2.0f * 44100.0f);
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay()); // the tempo change jumped there
    fx.setParameter(Cub::Time, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Cub::Time)), "1/32");
}

TEST_F(PantherCub, RepeatsCurveAndSoftClip)
{
    struct Case
    {
        float x;
        float gain;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.15f}, Case{0.5f, 0.6f}, Case{0.63f, 0.93f}, Case{0.75f, 1.04f},
                         Case{0.88f, 1.1f}, Case{1.0f, 1.15f}, Case{0.94f, 1.125f}})
        EXPECT_NEAR(Cub::repeatsGain(c.x), c.gain, 1e-6f) << c.x;
    for (float x = 0.76f; x <= 1.0f; x += 0.01f)
    {
        EXPECT_GT(Cub::repeatsGain(x), 1.04f) << x;
        EXPECT_LE(Cub::repeatsGain(x), 1.15f) << x;
    }

    const float ceiling = 0.9f + 0.7079458f / 5.0f; // about 1.0416
    EXPECT_EQ(Cub::softClip(0.5f), 0.5f);
    EXPECT_EQ(Cub::softClip(-0.9f), -0.9f);
    float previous = 0.9f;
    for (float s = 0.95f; s < 1e6f; s *= 1.5f)
    {
        const float y = Cub::softClip(s);
        // Rising until it meets the ceiling in float (far beyond any loop level).
        if (s < 100.0f)
        {
            EXPECT_GT(y, previous) << s;
        }
        EXPECT_LE(y, ceiling) << s;
        EXPECT_EQ(Cub::softClip(-s), -y);
        previous = y;
    }
}

TEST_F(PantherCub, LoopAboveUnityStaysBounded)
{
    Cub fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(Cub::Repeats, 1.0f);
    fx.setParameter(Cub::Time, 1.0f);
    fx.setParameter(Cub::Mix, 1.0f);
    ChannelPointerDriver d(1, 44100);
    d.in[0] = testsupport::uniformNoise(44100, 1.0f, 4);
    double peak = 0.0;
    for (int round = 0; round < 6; ++round)
    {
        d.run(fx);
        for (float y : d.out[0])
            peak = std::max(peak, static_cast<double>(std::fabs(y)));
    }
    // Every written sample is within 1.0416; the EQ shelf (still near its
    // starting +7.5 dB, x 2.37) with some overshoot of the high-pass, then
    // +9 dB and the -1 dB trim. A loop that grew would pass this at once.
    EXPECT_LT(peak, 1.0416 * 2.37 * 1.2 * kNineDb * Cub::kWetTrim);
    EXPECT_GT(peak, 0.5);
    EXPECT_EQ(fx.recoveredBlocks(), 0);
}

TEST_F(PantherCub, MixEnds)
{
    struct Case
    {
        float mix;
        float dry;
        float wet;
    };
    for (const Case c : {Case{0.0f, kNineDb, 0.0f}, Case{0.5f, 1.0f, 1.0f}, Case{1.0f, 0.0f, kNineDb}})
    {
        Cub fx;
        fx.setParameter(Cub::Mix, c.mix);
        EXPECT_NEAR(fx.dryTarget(), c.dry, 1e-6f) << c.mix;
        EXPECT_NEAR(fx.wetTarget(), c.wet, 1e-6f) << c.mix;
    }

    // Mix 0 once the gains settled: the dry input at +9 dB and no echoes.
    {
        Cub fx;
        fxdrive::switchOn(fx, 1);
        fx.setParameter(Cub::Mix, 0.0f);
        fx.setParameter(Cub::Time, 1.0f); // 80 ms: echoes would show within the block
        ChannelPointerDriver d(1, 30000);
        d.in[0] = testsupport::uniformNoise(30000, 0.5f, 6);
        d.run(fx);
        d.run(fx);
        for (size_t i = 0; i < d.in[0].size(); ++i)
            // Tolerance: a float glide stops once its step is below half a float
            // step: the dry gain up to 1.2e-4 short of 2.818, the volume 6e-5 short of 1.
            ASSERT_NEAR(d.out[0][i], kNineDb * d.in[0][i], 1.1e-4 * std::fabs(d.out[0][i]) + 1e-7) << i;
    }
    // Mix 1: no dry at all; the echoes come 80 ms (3528 samples) later.
    {
        Cub fx;
        fxdrive::switchOn(fx, 1);
        fx.setParameter(Cub::Mix, 1.0f);
        fx.setParameter(Cub::Time, 1.0f);
        fx.setParameter(Cub::Repeats, 0.0f);
        ChannelPointerDriver quiet(1, 30000); // the dry gain glides away from its default
        quiet.run(fx);
        fx.setBpm(100.0f); // jump to the time
        ChannelPointerDriver d(1, 8192);
        d.in[0] = testsupport::uniformNoise(8192, 0.5f, 7);
        d.run(fx);
        double before = 0.0, after = 0.0;
        for (size_t i = 0; i < 8192; ++i)
        {
            double& p = i < 3500 ? before : after;
            p = std::max(p, static_cast<double>(std::fabs(d.out[0][i])));
        }
        EXPECT_LT(before, 1e-9); // what is left of the dry gain's glide, e^-30
        EXPECT_GT(after, 0.05);
    }
}

TEST_F(PantherCub, SilenceClosesTheGate)
{
    Cub fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(Cub::Repeats, 0.0f);
    ChannelPointerDriver d(1, 4410);
    d.in[0] = testsupport::uniformNoise(4410, 0.5f, 2);
    d.run(fx);
    EXPECT_NEAR(fx.gateGain(), 1.0f, 0.05f);
    ChannelPointerDriver quiet(1, 4410); // 100 ms: nearly seven time constants of 15 ms
    quiet.run(fx);
    // Tolerance: the input low-pass rings a few samples into the silence.
    EXPECT_NEAR(fx.gateGain(), 0.025f, 0.01f);
}

TEST_F(PantherCub, RateChangeResizesOnlyInItsRange)
{
    testsupport::RateScope scope(96000.0f);
    Cub fx;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.ringLength(), 864960);
    EXPECT_EQ(fx.sweepLineLength(), 576);
    fx.setSampleRate(48000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.ringLength(), static_cast<int>(48000.0f * 9.01f));
    EXPECT_EQ(fx.sweepLineLength(), 288);
    fx.setSampleRate(22050.0f); // outside the range: the ring keeps its length
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.ringLength(), static_cast<int>(48000.0f * 9.01f));
    EXPECT_EQ(fx.sweepLineLength(), 132);
}

TEST_F(PantherCub, SlowTempoAndDeepSweepStayInside)
{
    testsupport::RateScope scope(96000.0f);
    Cub fx;
    fx.fxOnSampleRateChanged();
    fx.setParameter(Cub::Sync, 1.0f);
    fx.setParameter(Cub::Time, 0.0f);
    fx.setParameter(Cub::Modulation, 1.0f);
    fx.setParameter(Cub::ModulationSpeed, 1.0f);
    fx.setBpm(20.0f); // "1/1" is 12 s: held inside the 9.01 s ring with room for the wander
    EXPECT_LE(fx.targetDelay() + 22.05f, static_cast<float>(fx.ringLength() - 1));
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver d(1, 9600);
    d.in[0] = testsupport::uniformNoise(9600, 0.5f, 9);
    for (int round = 0; round < 4; ++round)
        d.run(fx);
    EXPECT_EQ(fx.recoveredBlocks(), 0);
}
} // namespace panther_cub_delay_test
