#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "MivoDelay/DelayModule/fxMivoDelayMultiHead.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/AmpChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pedal_multi_head_test
{
using H = fxMivoDelayMultiHead;
using fxdrive::ChannelPointerDriver;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

float meterReading(H& fx)
{
    float v = -1000.0f;
    EXPECT_TRUE(fx.getRealtimeData(H::kMeterId, &v, sizeof v));
    return v;
}

// The heads wander by the shared random sequence: each test seeds it and
// leaves it where every program starts it.
class PedalMultiHead : public ::testing::Test
{
protected:
    void SetUp() override { sharedrandom::seed(61); }
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }

    testsupport::RateScope rate{44100.0f};
};

TEST_F(PedalMultiHead, DefaultsHearThreeHeadsInTimeMode)
{
    H fx;
    const double ms[] = {150.0, 285.5, 414.0};
    const char* texts[] = {"150", "286", "414"};
    for (int k = 0; k < H::kHeads; ++k)
    {
        // Tolerance: float samples of a float product.
        EXPECT_NEAR(fx.headTarget(k), ms[k] * 44.1, 1e-2) << k;
        EXPECT_EQ(fx.headDelay(k), 0.0f) << "a new tape glides up from 0";
        EXPECT_FLOAT_EQ(fx.headFeedback(k), 0.5f);
        EXPECT_EQ(narrow(fx.getParameterText(H::Head1Time + k)), texts[k]) << k;
        EXPECT_EQ(narrow(fx.getParameterText(H::Head1Switch + k)), "ON") << k;
    }
    EXPECT_EQ(fx.mode(), H::Mode::Time);
    EXPECT_EQ(narrow(fx.getParameterText(H::EchoBalance)), "0");
    EXPECT_EQ(narrow(fx.getParameterText(H::InputLevel)), "+0.00dB");
    EXPECT_EQ(narrow(fx.getParameterText(H::OutputLevel)), "+0.00dB");
    EXPECT_EQ(narrow(fx.getParameterText(H::Bass)), "+0.00dB");
    EXPECT_EQ(narrow(fx.getParameterText(H::Time)), "7.5");
    EXPECT_FLOAT_EQ(fx.inputGain(), 1.0f);
    EXPECT_FLOAT_EQ(fx.outputGain(), 1.0f);
    EXPECT_NEAR(fx.headCorner(), 14984.0f, 0.1f); // high cut open
    EXPECT_NEAR(fx.jitterRange().low, 8.82f, 1e-4f);
    EXPECT_NEAR(fx.jitterRange().high, 22.05f, 1e-4f);
    EXPECT_EQ(fx.lineLength(), 207269);
    EXPECT_EQ(fx.getNumParameters(), 17);
}

TEST_F(PedalMultiHead, NoteModesFollowTheTempo)
{
    H fx;
    fx.setBpm(120.0f);
    fx.setParameter(H::TimeMode, ampchoice::codeValue(1));
    fx.setParameter(H::Time, 0.8f);
    const double at120[] = {0.5, 1.0, 2.0};
    const char* names[] = {"1/4", "1/2", "1/1"};
    for (int k = 0; k < H::kHeads; ++k)
    {
        EXPECT_NEAR(fx.headTarget(k) / 44100.0, at120[k], 1e-6) << k;
        EXPECT_EQ(narrow(fx.getParameterText(H::Head1Time + k)), names[k]) << k;
    }
    // The heads follow a tempo change by themselves.
    fx.setBpm(60.0f);
    for (int k = 0; k < H::kHeads; ++k)
        EXPECT_NEAR(fx.headTarget(k) / 44100.0, 2.0 * at120[k], 1e-6) << k;

    struct Case
    {
        int mode;
        float x;
        const char* head1;
        const char* head3;
    };
    for (const Case c : {Case{1, 0.1f, "1/32", "1/8"}, Case{1, 0.3f, "1/16", "1/4"}, Case{2, 0.2f, "1/32d", "1/8d"},
                         Case{2, 0.9f, "1/8d", "1/2d"}, Case{3, 0.5f, "1/16t", "1/4t"}, Case{3, 0.7f, "1/8t", "1/2t"}})
    {
        fx.setParameter(H::TimeMode, ampchoice::codeValue(c.mode));
        fx.setParameter(H::Time, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(H::Head1Time)), c.head1) << c.mode << " " << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(H::Head3Time)), c.head3) << c.mode << " " << c.x;
        // Each next head is twice the note before, at 60 BPM.
        EXPECT_NEAR(fx.headTarget(2), 4.0f * fx.headTarget(0), 0.05f);
    }
    // Back in TIME mode the knobs read milliseconds of the time knob.
    fx.setParameter(H::TimeMode, 0.0f);
    fx.setParameter(H::Time, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(H::Head1Time)), "177");
    EXPECT_NEAR(fx.headTarget(2), 489.0 * 44.1, 1e-2);
}

TEST_F(PedalMultiHead, LongestNotesStayInsideTheTape)
{
    testsupport::RateScope high(96000.0f);
    H fx;
    fx.fxOnSampleRateChanged();
    fx.setParameter(H::TimeMode, ampchoice::codeValue(1));
    fx.setParameter(H::Time, 1.0f); // heads "1/4", "1/2", "1/1" at 60 BPM: 1, 2 and 4 s
    EXPECT_EQ(narrow(fx.getParameterText(H::Head3Time)), "1/1");
    EXPECT_NEAR(fx.headTarget(1), 192000.0f, 0.5f);
    EXPECT_EQ(fx.headTarget(2), static_cast<float>(H::TapeDelayLine::kLength - 1));
    // Full feedback and a long glide toward the held target: every read stays on the tape.
    fx.setParameter(H::Feedback, 1.0f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 4096);
    d.in[0] = testsupport::noise(4096);
    d.in[1] = testsupport::noise(4096, 9);
    for (int b = 0; b < 30; ++b)
        d.run(fx);
    for (const auto& ch : d.out)
        for (const float v : ch)
            ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(fx.headDelay(2), static_cast<float>(H::TapeDelayLine::kLength - 1) + 31.0f);
}

TEST_F(PedalMultiHead, RateChangeKeepsTheHighCutInHertzAndRestartsTheTape)
{
    H fx;
    fx.setParameter(H::HighCut, 0.5f);
    const float corner = fx.headCorner();
    EXPECT_NEAR(fx.headPole(), std::exp(-LibCommon::twoPi * corner / 44100.0f), 1e-6f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 4096);
    d.run(fx);
    EXPECT_GT(fx.headDelay(0), 1000.0f);
    {
        testsupport::RateScope high(96000.0f);
        fx.fxOnSampleRateChanged();
        EXPECT_FLOAT_EQ(fx.headCorner(), corner);
        EXPECT_NEAR(fx.headPole(), std::exp(-LibCommon::twoPi * corner / 96000.0f), 1e-6f);
        // The heads keep their times in milliseconds and glide up to them from 0 again.
        EXPECT_NEAR(fx.headTarget(0), 150.0f * 96.0f, 0.01f);
        EXPECT_EQ(fx.headDelay(0), 0.0f);
    }
    fx.fxOnSampleRateChanged(); // back at 44100 Hz
    d.run(fx);
    fx.reset();
    EXPECT_EQ(fx.headDelay(1), 0.0f);
}

TEST_F(PedalMultiHead, TextsOfLevelsShelvesBalanceAndSwitches)
{
    H fx;
    struct Case
    {
        int index;
        float x;
        const char* text;
    };
    for (const Case c : {Case{H::EchoBalance, 0.495f, "0"}, Case{H::EchoBalance, 0.0f, "50L"},
                         Case{H::EchoBalance, 1.0f, "50R"}, Case{H::EchoBalance, 0.25f, "25L"}, Case{H::EchoBalance, 0.3f, "19L"},
                         Case{H::EchoBalance, 0.75f, "25R"}, Case{H::InputLevel, 0.0f, "-15.0dB"},
                         Case{H::InputLevel, 0.4f, "-3.00dB"}, Case{H::OutputLevel, 0.6f, "+3.00dB"},
                         Case{H::OutputLevel, 1.0f, "+15.0dB"}, Case{H::Bass, 0.0f, "-12.0dB"},
                         Case{H::Treble, 0.25f, "-6.00dB"}, Case{H::Treble, 1.0f, "+12.0dB"},
                         Case{H::Head2Switch, 0.5f, "ON"}, Case{H::Head2Switch, 0.49f, "OFF"},
                         Case{H::HighCut, 0.3f, "3.0"}, Case{H::WowAndFlutter, 1.0f, "10.0"}})
    {
        fx.setParameter(c.index, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index << " at " << c.x;
    }
    // The mode knob reads "ON" whatever the mode.
    for (int mode = 0; mode < 4; ++mode)
    {
        fx.setParameter(H::TimeMode, ampchoice::codeValue(mode));
        EXPECT_EQ(narrow(fx.getParameterText(H::TimeMode)), "ON") << mode;
    }
    EXPECT_EQ(fx.mode(), H::Mode::Triplet);
    // Wow bounds in samples of 44100 Hz: 4.41..13.23 at 0, 13.23..30.87 at 1.
    fx.setParameter(H::WowAndFlutter, 0.0f);
    EXPECT_NEAR(fx.jitterRange().low, 4.41f, 1e-4f);
    EXPECT_NEAR(fx.jitterRange().high, 13.23f, 1e-4f);
    fx.setParameter(H::WowAndFlutter, 1.0f);
    EXPECT_NEAR(fx.jitterRange().low, 13.23f, 1e-4f);
    EXPECT_NEAR(fx.jitterRange().high, 30.87f, 1e-4f);
    fx.setParameter(H::HighCut, 1.0f);
    EXPECT_NEAR(fx.headCorner(), 1500.0f, 1e-3f);
    fx.setParameter(17, 0.3f); // past the last knob: ignored
    EXPECT_EQ(fx.getParameter(17), 0.0f);
}

// Output with every heard head's echo out of the sum: the dry input times the output gain.
TEST_F(PedalMultiHead, NoHeadHeardLeavesTheDryTimesTheOutputGain)
{
    struct Case
    {
        float switch1;
        float switch2;
        float switch3;
    };
    // A switch at exactly 0.5 reads "ON" but stays out of the sum.
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.0f, 0.5f}})
    {
        H fx;
        fx.setParameter(H::Head1Switch, c.switch1);
        fx.setParameter(H::Head2Switch, c.switch2);
        fx.setParameter(H::Head3Switch, c.switch3);
        fx.setParameter(H::OutputLevel, 0.75f);
        fx.setParameter(H::Feedback, 0.9f);
        const float gain = dbToGain(7.5f);
        fxdrive::switchOn(fx);
        ChannelPointerDriver d(2, 30000);
        d.in[0] = testsupport::noise(30000);
        d.in[1] = testsupport::noise(30000, 3);
        d.run(fx);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 30000; i += 7)
                ASSERT_NEAR(d.out[ch][static_cast<size_t>(i)], d.in[ch][static_cast<size_t>(i)] * gain, 1e-6f)
                    << ch << " " << i;
    }
}

// An impulse through head 1 alone, after the glide from 0 has settled: one
// echo, inverted by the tape curve (small-signal gain -1.3), at the head's
// time plus the block's wander, scaled by the echo level.
TEST_F(PedalMultiHead, OneHeadGivesOneInvertedEchoAtItsTime)
{
    H fx;
    fx.setParameter(H::Head2Switch, 0.0f);
    fx.setParameter(H::Head3Switch, 0.0f);
    fx.setParameter(H::Feedback, 0.0f);
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver quiet(1, 4096);
    for (int b = 0; b < 12; ++b) // 49152 samples: the glide from 0 is done
        quiet.run(fx);
    const float target = fx.headTarget(0);
    ChannelPointerDriver d(1, 8192);
    d.in[0][0] = 0.01f;
    d.run(fx);
    const auto& out = d.out[0];
    EXPECT_NEAR(out[0], 0.01f, 1e-7f);
    const int from = static_cast<int>(target);
    double early = 0.0;
    for (int i = 1; i < from; ++i)
        early = std::max(early, static_cast<double>(std::fabs(out[static_cast<size_t>(i)])));
    EXPECT_LT(early, 1e-7) << "nothing before the head's time";
    // The wander puts the echo 4.41..30.87 samples past the target.
    int peakAt = from;
    for (int i = from; i < from + 60; ++i)
        if (std::fabs(out[static_cast<size_t>(i)]) > std::fabs(out[static_cast<size_t>(peakAt)]))
            peakAt = i;
    EXPECT_GE(peakAt - from, 4);
    EXPECT_LE(peakAt - from, 32);
    // The interpolation and the open low-pass spread the echo over a few samples.
    double sum = 0.0;
    for (int i = peakAt - 3; i <= peakAt + 3; ++i)
        sum += out[static_cast<size_t>(i)];
    // Tolerance: the 20 Hz high-pass in front leaves a tail of -0.3 % per sample.
    EXPECT_NEAR(sum, -1.3 * 0.01 * 0.5, 0.05 * 0.0065);
}

TEST_F(PedalMultiHead, BalancePlacesTheEchoes)
{
    struct Case
    {
        int pointers;
        float balance;
        float left;
        float right;
    };
    for (const Case c : {Case{2, 1.0f, 0.0f, 1.0f}, Case{2, 0.0f, 1.0f, 0.0f}, Case{2, 0.25f, 1.0f, 0.5f},
                         Case{1, 1.0f, 0.0f, 0.0f}})
    {
        H fx;
        fx.setParameter(H::EchoBalance, c.balance);
        EXPECT_FLOAT_EQ(fx.leftFactor(), c.left);
        fxdrive::switchOn(fx, c.pointers);
        ChannelPointerDriver d(c.pointers, 30000);
        for (auto& ch : d.in)
            ch = testsupport::noise(30000);
        d.run(fx);
        // Energy of the echoes on each side: output minus the dry input.
        double wet[2] = {0.0, 0.0};
        for (int ch = 0; ch < c.pointers; ++ch)
            for (size_t i = 0; i < d.out[static_cast<size_t>(ch)].size(); ++i)
            {
                const double e = d.out[static_cast<size_t>(ch)][i] - d.in[static_cast<size_t>(ch)][i];
                wet[ch] += e * e;
            }
        if (c.left == 0.0f)
        {
            EXPECT_LT(wet[0], 1e-10) << c.balance;
        }
        else
        {
            EXPECT_GT(wet[0], 1.0) << c.balance;
        }
        if (c.pointers == 2 && c.left > 0.0f && c.right > 0.0f)
        {
            // Both sides carry the same echo; the factors set the ratio of their energies.
            EXPECT_NEAR(wet[1] / wet[0], c.right * c.right / (c.left * c.left), 1e-3) << c.balance;
        }
        if (c.pointers == 2 && c.right == 0.0f)
        {
            EXPECT_LT(wet[1], 1e-10) << c.balance;
        }
    }
}

TEST_F(PedalMultiHead, MeterReadsTheInputLevelClamped)
{
    H fx;
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    float v = 7.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &v, sizeof v));
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    EXPECT_EQ(v, 7.0f);
    struct Case
    {
        int pointers;
        float left;
        float right;
        float inputKnob;
        float db;
    };
    // The reading is of the input mix with the input gain: a stereo pair is averaged.
    for (const Case c : {Case{1, 0.0f, 0.0f, 0.5f, -20.0f}, Case{1, 0.5f, 0.0f, 0.5f, -6.0206f},
                         Case{1, 4.0f, 0.0f, 0.5f, 3.0f}, Case{1, 0.01f, 0.0f, 0.5f, -20.0f},
                         Case{2, 0.5f, 0.0f, 0.5f, -12.0412f}, Case{2, 0.5f, 0.0f, 0.7f, -6.0412f},
                         Case{2, 0.5f, -0.5f, 0.5f, -20.0f}})
    {
        H fx;
        fx.setParameter(H::InputLevel, c.inputKnob);
        fxdrive::switchOn(fx, c.pointers);
        ChannelPointerDriver d(c.pointers, 6000); // the 2206-sample window closes twice
        std::fill(d.in[0].begin(), d.in[0].end(), c.left);
        if (c.pointers == 2)
            std::fill(d.in[1].begin(), d.in[1].end(), c.right);
        d.run(fx);
        // Tolerance: 20 log10 in float of a float peak.
        EXPECT_NEAR(meterReading(fx), c.db, 2e-3f) << c.pointers << " " << c.left << " " << c.inputKnob;
    }
}
} // namespace pedal_multi_head_test
