#include "ChannelPointerDriver.h"
#include "DelayTestSupport.h"
#include "Core/LibCommon.h"
#include "MivoDelay/fxMivoDelayCustomBeat.h"
#include "Tables/Taper.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace custom_beat_delay_test
{
using Fx = fxMivoDelayCustomBeat;
using fxdrive::ChannelPointerDriver;

using delaytest::narrow;


// Sum of out[at - 30 .. at + 30]: the hi-cut spreads a line echo over a few
// samples but keeps its sum (unity gain at DC).
double windowSum(const std::vector<float>& out, int at)
{
    double sum = 0.0;
    for (int i = at - 30; i <= at + 30; ++i)
        sum += out[static_cast<size_t>(i)];
    return sum;
}

// An impulse through a fresh, switched-on effect with `pointers` channels;
// `impulseChannels` says which inputs carry it.
std::vector<std::vector<float>> impulseResponse(Fx& fx, int pointers, int samples, std::vector<int> impulseChannels)
{
    fxdrive::switchOn(fx, pointers);
    fx.reset(); // the silence that switched it on leaves nothing, but the glide keeps going
    ChannelPointerDriver drive(pointers, samples);
    for (int c : impulseChannels)
        drive.in[static_cast<size_t>(c)][0] = 1.0f;
    drive.run(fx);
    return drive.out;
}

TEST(CustomBeatDelay, DefaultsEchoTapsAndLineRepeats)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    EXPECT_EQ(fx.getNumParameters(), 57);
    const auto out = impulseResponse(fx, 1, 2 * 132300 + 200, {0})[0];
    // The dry impulse passes as it is.
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    // A delay of D samples answers D - 1 samples after the input; the shelves
    // at 0 dB pass the taps unchanged up to rounding.
    for (const int d : {44100, 66150, 77175})
    {
        EXPECT_NEAR(out[static_cast<size_t>(d - 1)], 1.0f, 1e-4f) << d;
        EXPECT_NEAR(out[static_cast<size_t>(d - 2)], 0.0f, 1e-4f) << d;
    }
    // The line repeats every 3000 ms at the wet level, each repeat a(0.6) of the last.
    const double first = windowSum(out, 132299);
    const double second = windowSum(out, 2 * 132300 - 1);
    EXPECT_NEAR(first, audioTaper(1.0f), 1e-3);
    EXPECT_NEAR(second / first, audioTaper(0.6f), 1e-3);
    // The taps repeat the recirculated echo too.
    // The line delay reaches its 132300 samples exactly, so the taps of the
    // first repeat land on whole samples: a(0.6) times the hi-cut's first
    // output, 1 - exp(-2 pi 14984 / 44100) = 0.88.
    EXPECT_NEAR(out[132300 + 44099], audioTaper(0.6f) * 0.88f, 2e-3f);
    EXPECT_NEAR(out[132300 + 44098], 0.0f, 1e-4f);
}

TEST(CustomBeatDelay, TapTimesAreMillisecondsOfTheRate)
{
    struct Case
    {
        float rate;
        float ms;
        int echoAt;
        const char* text;
    };
    for (const Case c : {Case{44100.0f, 10.0f, 440, "10.0ms"}, Case{48000.0f, 10.0f, 479, "10.0ms"},
                         Case{96000.0f, 2.0f, 191, "2.0ms"}})
    {
        testsupport::RateScope rate(c.rate);
        Fx fx;
        fx.setParameter(Fx::tapTime(0), c.ms);
        fx.setParameter(Fx::tapLevel(1), 0.0f);
        fx.setParameter(Fx::tapLevel(2), 0.0f);
        EXPECT_EQ(fx.getParameter(Fx::tapTime(0)), c.ms) << "stored as given";
        EXPECT_EQ(narrow(fx.getParameterText(Fx::tapTime(0))), c.text);
        const auto out = impulseResponse(fx, 1, 1000, {0})[0];
        EXPECT_NEAR(out[static_cast<size_t>(c.echoAt)], 1.0f, 1e-4f) << c.rate;
        EXPECT_NEAR(out[static_cast<size_t>(c.echoAt - 1)], 0.0f, 1e-4f) << c.rate;
    }
}

TEST(CustomBeatDelay, TapAtZeroReadsTheOldestSample)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    for (int k = 0; k < 3; ++k)
        fx.setParameter(Fx::tapLevel(k), 0.0f);
    fx.setParameter(Fx::DelayLevel, 0.0f);
    fx.setParameter(Fx::tapLevel(5), 1.0f); // time 0
    const int length = fx.lineLength();
    const auto out = impulseResponse(fx, 1, length + 10, {0})[0];
    EXPECT_NEAR(out[static_cast<size_t>(length - 1)], 1.0f, 1e-4f);
    EXPECT_NEAR(out[static_cast<size_t>(length - 2)], 0.0f, 1e-4f);
}

// The knob's range is what plays: a tap at the top of its travel (6000 ms)
// or just under it answers at that time at every rate, not where a line
// sized for 44.1 kHz ends (5512 ms at 48 kHz, 2756 ms at 96 kHz).
TEST(CustomBeatDelay, EveryTapTimeOfTheKnobsRangePlaysAtEveryRate)
{
    for (const float r : {44100.0f, 48000.0f, 96000.0f})
        for (const float ms : {5900.0f, 6000.0f})
        {
            testsupport::RateScope rate(r);
            Fx fx;
            for (int k = 0; k < 3; ++k)
                fx.setParameter(Fx::tapLevel(k), 0.0f);
            fx.setParameter(Fx::DelayLevel, 0.0f);
            fx.setParameter(Fx::tapTime(4), ms);
            fx.setParameter(Fx::tapLevel(4), 1.0f);
            const int delay = static_cast<int>(std::lround(ms / 1000.0f * r));
            const auto out = impulseResponse(fx, 1, delay + 10, {0})[0];
            // A delay of D samples answers D - 1 samples after the input.
            EXPECT_NEAR(out[static_cast<size_t>(delay - 1)], 1.0f, 1e-4f) << r << " Hz, " << ms << " ms";
            EXPECT_NEAR(out[static_cast<size_t>(delay - 2)], 0.0f, 1e-4f) << r << " Hz, " << ms << " ms";
        }
}

TEST(CustomBeatDelay, TimeModeOnlyNamesTheTimes)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float x;
        const char* text;
    };
    Fx fx;
    for (const Case c : {Case{0.0f, "TIME"}, Case{0.001f, "NOTE"}, Case{0.002f, "DOT"}, Case{0.003f, "TRIP"}})
    {
        fx.setParameter(Fx::TimeMode, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(Fx::TimeMode)), c.text);
    }
    Fx plain;
    Fx note;
    note.setParameter(Fx::TimeMode, 0.001f);
    note.setBpm(90.0f);
    const auto a = impulseResponse(plain, 2, 80000, {0, 1});
    const auto b = impulseResponse(note, 2, 80000, {0, 1});
    EXPECT_EQ(a, b);
}

TEST(CustomBeatDelay, PansPlaceBothLinesTaps)
{
    testsupport::RateScope rate(44100.0f);
    // Tap 0 (centre) stays on its side, tap 1 (pan 0) goes left, tap 2 (pan 1) right.
    struct Case
    {
        int inputChannel;
        int tap0Side, tap1Side, tap2Side;
    };
    for (const Case c : {Case{0, 0, 0, 1}, Case{1, 1, 0, 1}})
    {
        Fx fx;
        const auto out = impulseResponse(fx, 2, 80000, {c.inputChannel});
        const int sides[] = {c.tap0Side, c.tap1Side, c.tap2Side};
        const int echoes[] = {44099, 66149, 77174};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(out[static_cast<size_t>(sides[k])][static_cast<size_t>(echoes[k])], 1.0f, 1e-4f) << k;
            EXPECT_NEAR(out[static_cast<size_t>(1 - sides[k])][static_cast<size_t>(echoes[k])], 0.0f, 1e-4f) << k;
        }
    }
}

TEST(CustomBeatDelay, SeparateOutputFollowsThePointersPassed)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        int pointers;
        std::vector<int> dry; // outputs carrying exactly their input
        std::vector<int> wet; // outputs carrying only echoes
    };
    for (const Case& c : {Case{2, {0}, {1}}, Case{4, {0, 2}, {1, 3}}})
    {
        Fx fx;
        fx.setParameter(Fx::WetOutput, 1.0f);
        fxdrive::switchOn(fx, c.pointers);
        ChannelPointerDriver drive(c.pointers, 50000);
        for (auto& channel : drive.in)
            channel[0] = 1.0f;
        drive.in[0][7] = 0.5f; // the dry outputs copy their inputs sample for sample
        const auto inputs = drive.in;
        drive.run(fx, 9.0f);
        for (size_t k = 0; k < c.dry.size(); ++k)
            EXPECT_EQ(drive.out[static_cast<size_t>(c.dry[k])], inputs[k]) << c.pointers;
        for (int w : c.wet)
        {
            EXPECT_NEAR(drive.out[static_cast<size_t>(w)][0], 0.0f, 1e-6f) << "no dry in the echoes";
            EXPECT_NEAR(drive.out[static_cast<size_t>(w)][44099], 1.0f, 1e-4f) << "tap 0's echo";
        }
    }
    // One pointer: the echoes join the dry signal as with the switch off.
    Fx one;
    one.setParameter(Fx::WetOutput, 1.0f);
    const auto out = impulseResponse(one, 1, 50000, {0})[0];
    EXPECT_NEAR(out[0], 1.0f, 1e-6f);
    EXPECT_NEAR(out[44099], 1.0f, 1e-4f);
}

TEST(CustomBeatDelay, LineDelayGlidesAgainAfterARateChangeAndStaysInTheLine)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    EXPECT_FLOAT_EQ(fx.targetDelay(), 132300.0f);
    EXPECT_EQ(fx.currentDelay(0), 0.0f) << "a new instance glides from 0";
    {
        testsupport::RateScope faster(96000.0f);
        fx.fxOnSampleRateChanged();
        EXPECT_EQ(fx.currentDelay(0), 0.0f);
        // The line holds 6 s at the new rate; 3000 ms fits whole, a longer time is held inside it.
        EXPECT_EQ(fx.lineLength(), 6 * 96000 + 1);
        EXPECT_FLOAT_EQ(fx.targetDelay(), 288000.0f);
        fx.setParameter(Fx::tapTime(0), 1.0e6f);
        fx.setParameter(Fx::tapTime(1), -50.0f);
        const auto out = impulseResponse(fx, 2, 300000, {0, 1});
        for (const auto& channel : out)
            for (float s : channel)
                ASSERT_TRUE(std::isfinite(s));
        EXPECT_NEAR(fx.currentDelay(1), fx.targetDelay(), 1e-3f) << "the glide settles on the held target";
    }
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.currentDelay(0), 0.0f);
    EXPECT_FLOAT_EQ(fx.targetDelay(), 132300.0f);
}

TEST(CustomBeatDelay, KnobLawsAndTexts)
{
    testsupport::RateScope rate(44100.0f);
    Fx fx;
    EXPECT_FLOAT_EQ(fx.feedbackGain(), audioTaper(0.6f));
    EXPECT_FLOAT_EQ(fx.wetGain(), audioTaper(1.0f));
    EXPECT_EQ(narrow(fx.getParameterText(Fx::LineTime)), "3000.0ms");
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Treble)), "0dB");
    fx.setParameter(Fx::Bass, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Fx::Bass)), "12dB");
    fx.setParameter(Fx::Feedback, 3.0f); // out of range: stored, mapped as 1
    EXPECT_EQ(fx.getParameter(Fx::Feedback), 3.0f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), audioTaper(1.0f));
}
// A block sums the taps' echoes tap by tap over the whole block; one-sample
// blocks sum them one sample at a time, tap after tap, the form it had. Both
// give the same samples to the bit, with every tap sounding and panned, for
// one line and for two.
TEST(CustomBeatDelay, EchoesSummedOverABlockEqualThemSampleBySample)
{
    testsupport::RateScope rate(44100.0f);
    constexpr int kSamples = 6000;
    auto configure = [](Fx& fx) {
        for (int k = 0; k < Fx::kTaps; ++k)
        {
            // Twelve delays: some taps share theirs (and read it once).
            fx.setParameter(Fx::tapTime(k), 3.0f + 7.3f * static_cast<float>(k % 12));
            fx.setParameter(Fx::tapLevel(k), 0.2f + 0.05f * static_cast<float>(k));
            fx.setParameter(Fx::tapPan(k), static_cast<float>(k) / 15.0f);
        }
        fx.setParameter(Fx::LineTime, 40.0f);
        fx.setParameter(Fx::HiCut, 0.3f);
        fx.setParameter(Fx::Treble, 0.7f);
    };
    for (int pointers : {2, 1})
    {
        Fx bySample, byBlock;
        for (Fx* fx : {&bySample, &byBlock})
        {
            configure(*fx);
            fxdrive::switchOn(*fx, pointers);
        }
        std::vector<std::vector<float>> a, b;
        for (int c = 0; c < pointers; ++c)
            a.push_back(testsupport::uniformNoise(kSamples, 0.7f, 30u + static_cast<unsigned>(c)));
        b = a;
        auto run = [&](Fx& fx, std::vector<std::vector<float>>& io, size_t at, int n) {
            float* ptrs[2] = {io[0].data() + at, pointers > 1 ? io[1].data() + at : nullptr};
            IFxCommon::ProcessParam p;
            p.iChannels = pointers;
            p.iSamples = n;
            p.ppInputs = ptrs;
            p.ppOutputs = ptrs;
            fx.process(p);
        };
        for (size_t i = 0; i < kSamples; ++i)
            run(bySample, a, i, 1);
        const int blocks[] = {512, 100, 1024, 7};
        for (size_t at = 0, k = 0; at < kSamples; at += static_cast<size_t>(blocks[k++ % 4]))
            run(byBlock, b, at, static_cast<int>(std::min<size_t>(kSamples - at, blocks[k % 4])));
        for (int c = 0; c < pointers; ++c)
            for (size_t i = 0; i < kSamples; ++i)
                ASSERT_EQ(std::memcmp(&a[c][i], &b[c][i], sizeof(float)), 0)
                    << pointers << " pointers, channel " << c << " sample " << i << ": " << a[c][i] << " vs "
                    << b[c][i];
    }
}
} // namespace custom_beat_delay_test
