/*
 * Checks a two-sided chorus effect from its parameters: the texts shown for values, the linking of
 * the two sides, tempo sync, the sweep waveforms, voice delays in samples and the audio itself.
 * Parameter tests write a knob with setParameter and read back a text, a stored value or a derived
 * figure such as rateHz or depthSamples. Audio tests set the knobs first, let modtest::settle run
 * the effect, and only then compare output, so that glides do not blur the result. Figures in
 * samples depend on the shared LibCommon::sampleRate, which the tests of sweeps and delays pin to
 * 44100 Hz.
 */
#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxStereoChorusRack.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace stereo_chorus_rack_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;
using R = FxStereoChorusRack;

TEST(StereoChorusRack, Texts)
{
    struct Case
    {
        int index;
        float x;
        const char* text;
    };
    R fx;
    for (const Case c : {Case{R::LeftPan, 0.5f, "0"}, Case{R::LeftPan, 0.0f, "50L"}, Case{R::RightPan, 1.0f, "50R"},
                         Case{R::LeftPan, 0.25f, "25L"}, Case{R::LeftHighCut, 1.0f, "18KHz"},
                         Case{R::LeftHighCut, 0.2f, "4.4KHz"}, Case{R::LeftLowCut, 0.0f, "20.0Hz"},
                         Case{R::LeftLowCut, 1.0f, "500Hz"}, Case{R::LeftWave, 0.002f, "SawUp"},
                         Case{R::RightWave, 0.0f, "Sin"}, Case{R::RightWave, 0.001f, "Tri"},
                         Case{R::LeftWave, 0.003f, "SawDown"}, Case{R::LeftVoices, 0.66f, "3"},
                         Case{R::RightVoices, 0.0f, "1"}, Case{R::LeftRate, 0.3f, "1.54Hz"},
                         Case{R::Width, 0.2f, "20"}, Case{R::Mix, 1.0f, "100"}, Case{R::LeftSync, 0.5f, "ON"},
                         Case{R::Link, 0.5f, "OFF"}, Case{R::LeftDepth, 0.5f, "5.0"}})
    {
        // One effect serves the whole table and keeps earlier rows' values. The LeftRate row must
        // therefore stay ahead of LeftSync: once sync is on, the rate reads as a note length
        // instead of "1.54Hz".
        fx.setParameter(c.index, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index << " " << c.x;
    }
    // Given values read as stored ones, but the filters' read as tenths.
    EXPECT_EQ(narrow(fx.getParameterText(R::LeftVoices, 0.66f)), "3");
    // The stored right pan is still 1.0 ("50R") from the table, so "50L" can only come from the
    // value passed in.
    EXPECT_EQ(narrow(fx.getParameterText(R::RightPan, 0.0f)), "50L");
    EXPECT_EQ(narrow(fx.getParameterText(R::LeftHighCut, 1.0f)), "10.0");
    fx.setParameter(R::LeftRate, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(R::LeftRate)), "1/1"); // left sync is on from the table above
}

TEST(StereoChorusRack, ChoiceListsAndSwitches)
{
    R fx;
    // Waves are stored in steps of a thousandth, so 0.002 picks entry 2, SawUp, while voice counts
    // are spread over the full 0 to 1 range.
    EXPECT_EQ(fx.getParameterTypeAndValueList(R::LeftWave).second, (std::vector<float>{0.0f, 0.001f, 0.002f, 0.003f}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(R::RightVoices).second, (std::vector<float>{0.0f, 0.33f, 0.66f, 1.0f}));
    for (int index : {R::LeftWave, R::RightWave, R::LeftVoices, R::RightVoices, R::LeftSync, R::RightSync, R::Link})
        EXPECT_EQ(fx.getParameterTypeAndValueList(index).first, 1) << index;
    EXPECT_EQ(fx.getParameterTypeAndValueList(R::Mix).first, 0);
    fx.setParameter(R::LeftVoices, 0.66f);
    EXPECT_EQ(fx.voiceCount(0), 3);
    // The right side was not written, so it still has its starting count of 2.
    EXPECT_EQ(fx.voiceCount(1), 2);
}

// Switching the link on copies left to right; from then on a write to either side reaches the
// other.
TEST(StereoChorusRack, LinkMirrorsRateDepthAndSyncOneWay)
{
    R fx;
    fx.setParameter(R::LeftDepth, 0.8f);
    fx.setParameter(R::LeftSync, 1.0f);
    EXPECT_FLOAT_EQ(fx.getParameter(R::RightDepth), 0.5f); // not linked yet
    fx.setParameter(R::Link, 1.0f);
    EXPECT_FLOAT_EQ(fx.getParameter(R::RightRate), 0.3f);
    // The 0.8 was written before the link existed, so the switch itself must copy stored values,
    // not just forward later writes.
    EXPECT_FLOAT_EQ(fx.getParameter(R::RightDepth), 0.8f);
    EXPECT_FLOAT_EQ(fx.getParameter(R::RightSync), 1.0f);
    EXPECT_FLOAT_EQ(fx.rateHz(1), fx.rateHz(0));

    fx.setParameter(R::RightDepth, 0.1f);
    EXPECT_FLOAT_EQ(fx.getParameter(R::LeftDepth), 0.1f);
    EXPECT_FLOAT_EQ(fx.depthSamples(0), fx.depthSamples(1));
    fx.setParameter(R::RightWave, 0.003f); // never linked
    EXPECT_FLOAT_EQ(fx.getParameter(R::LeftWave), 0.0f);

    fx.setParameter(R::Link, 0.0f);
    fx.setParameter(R::LeftDepth, 0.7f);
    // Unlinking keeps the last shared value, 0.1, and the left's new 0.7 no longer crosses over.
    EXPECT_FLOAT_EQ(fx.getParameter(R::RightDepth), 0.1f);
}

TEST(StereoChorusRack, SyncedRateFollowsTheTempo)
{
    R fx;
    fx.setParameter(R::RightSync, 1.0f);
    fx.setParameter(R::RightRate, 1.0f); // "1/1": one cycle per bar
    // A bar of four beats at 60 BPM lasts 4 s, hence 0.25 Hz; at 120 BPM it lasts 2 s, hence 0.5
    // Hz.
    EXPECT_FLOAT_EQ(fx.rateHz(1), 0.25f);
    const float freeLeft = fx.rateHz(0);
    fx.setBpm(120.0f);
    EXPECT_FLOAT_EQ(fx.rateHz(1), 0.5f);
    EXPECT_FLOAT_EQ(fx.rateHz(0), freeLeft);
    fx.setBpm(0.0f); // ignored
    EXPECT_FLOAT_EQ(fx.rateHz(1), 0.5f);
    fx.setParameter(R::RightSync, 0.0f);
    // With sync off, the same stored knob value of 1.0 is read by the free-running law again.
    EXPECT_NEAR(fx.rateHz(1), 9.988f, 0.001f);
}

TEST(StereoChorusRack, SweepShapes)
{
    testsupport::RateScope rate(44100.0f);
    const float hz = 10.0f; // a period of 4410 samples
    EXPECT_FLOAT_EQ(R::sweepValue(R::Sin, 0, hz), 1.0f);
    // Tolerance: whole-sample positions of the shaped waves.
    EXPECT_NEAR(R::sweepValue(R::Tri, 0, hz), 1.0f, 1e-3f);
    // Sample 2205 is half the period, the triangle's lowest point.
    EXPECT_NEAR(R::sweepValue(R::Tri, 2205, hz), -1.0f, 1e-3f);
    EXPECT_NEAR(R::sweepValue(R::SawUp, 0, hz), -1.0f, 1e-6f);
    EXPECT_NEAR(R::sweepValue(R::SawUp, 3969, hz), 1.0f, 1e-6f);   // 90 % of the period up
    // The fall covers 2.0 in 441 samples, about 0.0045 a sample, so one sample before the period
    // ends the wave is still near -0.9955.
    EXPECT_NEAR(R::sweepValue(R::SawUp, 4409, hz), -1.0f, 0.01f);  // the rest down
    EXPECT_NEAR(R::sweepValue(R::SawDown, 441, hz), 1.0f, 1e-6f);  // 10 % up
    // The fall runs from sample 441 to 4410, with its middle at 2425.5; the half-sample offset
    // costs about 0.00025.
    EXPECT_NEAR(R::sweepValue(R::SawDown, 2426, hz), 0.0f, 0.001f); // half way down
}

TEST(StereoChorusRack, VoiceDelaysFollowTheDelayKnobAndTheRate)
{
    testsupport::RateScope rate(44100.0f);
    R fx;
    const float ms[] = {12.5f, 14.5f, 19.5f, 29.5f};
    for (int v = 0; v < R::kMostVoices; ++v)
        // Tolerance: float rounding of the sample counts.
        EXPECT_NEAR(fx.voiceDelay(0, v), ms[v] * 44.1f, 1e-3f) << v;
    // Writing the global is not enough by itself: the effect is notified next so that its delays
    // and depth are worked out for 96 kHz.
    LibCommon::sampleRate = 96000.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_NEAR(fx.voiceDelay(1, 3), 29.5f * 96.0f, 1e-3f);
    // Half of a 2 ms sweep at 96 kHz is 96 samples.
    EXPECT_FLOAT_EQ(fx.depthSamples(1), 96000.0f * 0.002f * 0.5f);
    EXPECT_NEAR(fx.sideGain(), std::pow(10.0f, 2.4f / 20.0f), 1e-6f);
}

TEST(StereoChorusRack, MixZeroIsTheInput)
{
    R fx;
    fx.setParameter(R::Mix, 0.0f);
    modtest::settle(fx, 2);
    ChannelPointerDriver d(2, 4096);
    d.in[0] = testsupport::noise(4096, 4);
    d.in[1] = testsupport::noise(4096, 5);
    d.run(fx);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < d.in[0].size(); ++i)
            // Tolerance: what is left of the mix glide after the settling.
            ASSERT_NEAR(d.out[c][i], d.in[c][i], 1e-6f) << c << " " << i;
}

TEST(StereoChorusRack, WidthZeroKeepsEachLineOnItsSide)
{
    R fx;
    fx.setParameter(R::Width, 0.0f);
    modtest::settle(fx, 2);
    ChannelPointerDriver d(2, 8192);
    d.in[0] = testsupport::noise(8192, 4); // the right input is silent
    d.run(fx);
    float left = 0.0f, right = 0.0f;
    for (size_t i = 0; i < d.in[0].size(); ++i)
    {
        left = std::max(left, std::fabs(d.out[0][i]));
        right = std::max(right, std::fabs(d.out[1][i]));
    }
    // Without this check an effect that put out nothing at all would pass the silence test below.
    EXPECT_GT(left, 0.1f);
    EXPECT_EQ(right, 0.0f); // mix 1: no dry, and the right line carries silence
}

TEST(StereoChorusRack, OneChannelIgnoresWidthAndPans)
{
    R a, b;
    b.setParameter(R::Width, 1.0f);
    b.setParameter(R::LeftPan, 0.7f);
    b.setParameter(R::RightPan, 0.2f);
    // Both effects get the same settling run after their knobs are set, so equal output is
    // expected sample for sample, without a tolerance.
    modtest::settle(a, 1);
    modtest::settle(b, 1);
    const std::vector<float> in = testsupport::noise(8192, 6);
    EXPECT_EQ(runMono(a, in), runMono(b, in));
}
} // namespace stereo_chorus_rack_test
