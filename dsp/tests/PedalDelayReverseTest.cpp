#include "ChannelPointerDriver.h"
#include "Core/DenormalGuard.h"
#include "MivoDelay/DelayModule/fxMivoDelayReverse.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/AmpChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pedal_delay_reverse_test
{
using P = PedalDelayFrame;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// The left line's loop one sample at a time, without the power fade in front.
struct SteppedReverse : fxMivoDelayReverse
{
    float step(float x)
    {
        float echo = 0.0f;
        runDelayLoop(channels[0], &x, &echo, 1);
        return echo;
    }
};

// What the reader did over a stretch of input: the samples after which a new
// backward read began, and the farthest it ever sat behind the newest sample.
struct Walk
{
    std::vector<int> restarts;
    int farthest = 0;
};

Walk walkOver(SteppedReverse& fx, const std::vector<float>& in)
{
    Walk walk;
    bool was = fx.readout(0).fading();
    const int length = fx.lineLength();
    for (size_t i = 0; i < in.size(); ++i)
    {
        fx.step(in[i]);
        const bool now = fx.readout(0).fading();
        if (now && !was)
            walk.restarts.push_back(static_cast<int>(i));
        was = now;
        int behind = fx.newestWritten(0) - fx.readout(0).readerPosition();
        if (behind < 0)
            behind += length;
        walk.farthest = std::max(walk.farthest, behind);
    }
    return walk;
}

TEST(PedalDelayReverse, TimeKnobRunsFromATenthToOneSecond)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoDelayReverse fx;
    // The default 0.6 gives 0.64 s, and the delay starts there without gliding.
    EXPECT_EQ(fx.targetDelay(), (0.9f * 0.6f + 0.1f) * 44100.0f);
    EXPECT_EQ(fx.currentDelay(0), fx.targetDelay());
    EXPECT_EQ(fx.currentDelay(1), fx.targetDelay());
    EXPECT_EQ(narrow(fx.getParameterText(P::Time)), "640ms");
    struct Case
    {
        float x;
        float samples;
        const char* text;
    };
    for (const Case c : {Case{0.0f, 4410.0f, "100ms"}, Case{0.5f, 24255.0f, "550ms"}, Case{1.0f, 44100.0f, "1000ms"}})
    {
        fx.setParameter(P::Time, c.x);
        // Tolerance: the mapping is single precision, well inside a sample.
        EXPECT_NEAR(fx.targetDelay(), c.samples, 0.01f) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(P::Time)), c.text);
    }
    // The note modes pick the standard engine's rows.
    fx.setParameter(P::TimeMode, ampchoice::codeValue(1));
    fx.setParameter(P::Time, 0.5f);
    fx.setBpm(120.0f);
    EXPECT_EQ(narrow(fx.getParameterText(P::Time)), "1/4");
    EXPECT_EQ(fx.targetDelay(), 22050.0f);
    EXPECT_EQ(fx.currentDelay(0), 22050.0f);
}

TEST(PedalDelayReverse, FirstOutputIsTheInputThroughHiCutAndWet)
{
    testsupport::RateScope rate(44100.0f);
    SteppedReverse fx;
    const double p = fx.hiCutPole();
    // Tolerance: float gains and pole.
    EXPECT_NEAR(fx.step(0.5f), fx.wetGain() * (1.0 - p) * 0.5, 1e-6);
    // Then the reader walks back through the still silent line: only the hi-cut's tail.
    EXPECT_NEAR(fx.step(0.5f), fx.wetGain() * (1.0 - p) * 0.5 * p, 1e-6);
}

TEST(PedalDelayReverse, EveryRestartCrossFadesForThreeMilliseconds)
{
    DenormalGuard noDenormals;
    struct Case
    {
        float rate;
        int n;
    };
    for (const Case c : {Case{44100.0f, 132}, Case{96000.0f, 288}})
    {
        testsupport::RateScope scope(c.rate);
        SteppedReverse fx;
        fx.fxOnSampleRateChanged();
        ASSERT_EQ(fx.rampSamples(), c.n);
        fx.setParameter(P::Time, 0.0f);
        fx.setBpm(60.0f); // the delay at its time now
        const std::vector<float> in = testsupport::noise(static_cast<int>(c.rate));
        int fadingRun = 0;
        std::vector<int> runs;
        for (float x : in)
        {
            fx.step(x);
            if (fx.readout(0).fading())
            {
                ++fadingRun;
            }
            else if (fadingRun > 0)
            {
                runs.push_back(fadingRun);
                fadingRun = 0;
            }
        }
        ASSERT_GE(runs.size(), 3u) << c.rate;
        // A fade of N samples is still running after each of its first N - 1.
        for (int run : runs)
            EXPECT_EQ(run, c.n - 1) << c.rate;
    }
}

// Feedback 0 and mix 1, the input a ramp that names each sample's position,
// the hi-cut undone: the read-out itself shows.
TEST(PedalDelayReverse, RestartFadesInTheEnteringSampleAndFadesOutTheOldRead)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    SteppedReverse fx;
    fx.setParameter(P::Feedback, 0.0f);
    fx.setParameter(P::Mix, 1.0f);
    fx.setParameter(P::Time, 0.0f); // 4410 samples: a restart about every 2205
    fx.setBpm(60.0f);                // the delay at its time now
    const int n = 12000;
    std::vector<float> x(n), pre(n);
    std::vector<int> readerBefore(n);
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i % 512 + 1);
    const double p = fx.hiCutPole();
    float previous = 0.0f;
    std::vector<int> restarts;
    for (int i = 0; i < n; ++i)
    {
        readerBefore[static_cast<size_t>(i)] = fx.readout(0).readerPosition();
        const bool was = fx.readout(0).fading();
        const float y = fx.step(x[static_cast<size_t>(i)]);
        if (fx.readout(0).fading() && !was)
            restarts.push_back(i);
        pre[static_cast<size_t>(i)] = static_cast<float>((y - p * previous) / (1.0 - p));
        previous = y;
    }
    ASSERT_GE(restarts.size(), 4u);
    const int big = fx.rampSamples();
    // The third restart: the outgoing read then plays input written after the
    // start (the second one's still reads the line's far end).
    const int s = restarts[2];
    const int r = readerBefore[static_cast<size_t>(s)];
    ASSERT_GE(r - big, 0);
    auto at = [&](int i) { return static_cast<double>(x[static_cast<size_t>(i)]); };
    // Tolerance: undoing the float hi-cut costs a few float steps of values up to 5.
    for (int k = 0; k < big; ++k)
    {
        const double expected = k / static_cast<double>(big) * at(s - k) + (big - 1 - k) / static_cast<double>(big) * at(r - k);
        ASSERT_NEAR(pre[static_cast<size_t>(s + k)], expected, 2e-5) << k;
    }
    // After the fade the reader carries on two positions below the last faded-in one.
    for (int m = 0; m < 100; ++m)
        ASSERT_NEAR(pre[static_cast<size_t>(s + big + m)], at(s - big - 1 - m), 2e-5) << m;
}

TEST(PedalDelayReverse, NonWholeDelayRestartsEveryHalfDelayWithoutLapping)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    SteppedReverse fx;
    fx.setParameter(P::Time, (0.6123f - 0.1f) / 0.9f); // 612.3 ms
    const double d = fx.targetDelay();
    ASSERT_NE(d, std::floor(d));
    fx.setBpm(60.0f); // the delay at its time now
    const Walk walk = walkOver(fx, testsupport::noise(20 * 44100, 3));
    const std::vector<int>& restarts = walk.restarts;
    ASSERT_GT(restarts.size(), 60u);
    // Tolerance: the meeting position is whole, and a fade's end moves the reader one further.
    for (size_t k = 1; k < restarts.size(); ++k)
        EXPECT_NEAR(restarts[k] - restarts[k - 1], d / 2.0, 2.0) << k;
    // The outgoing read runs on past the meeting point for one fade at most, never round the line.
    EXPECT_LE(walk.farthest, d + 2 * fx.rampSamples() + 4);
}

TEST(PedalDelayReverse, RateDropDuringAFadeEndsIt)
{
    DenormalGuard noDenormals;
    testsupport::RateScope high(96000.0f);
    SteppedReverse fx;
    fx.fxOnSampleRateChanged();
    fx.setParameter(P::Time, 0.0f);
    fx.setBpm(60.0f);
    // Into a fade, far enough that its ramp indices lie beyond a 22.05 kHz ramp.
    int guard = 0;
    while (!fx.readout(0).fading() && ++guard < 20000)
        fx.step(0.25f);
    ASSERT_TRUE(fx.readout(0).fading());
    for (int i = 0; i < 250; ++i)
        fx.step(0.25f);
    ASSERT_TRUE(fx.readout(0).fading());

    testsupport::RateScope low(22050.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.rampSamples(), 66);
    EXPECT_FALSE(fx.readout(0).fading());
    fx.setBpm(60.0f);
    // The reader starts again with its writer; the fades that follow use the short ramp.
    const Walk walk = walkOver(fx, testsupport::noise(22050, 4));
    EXPECT_GE(walk.restarts.size(), 3u);
    EXPECT_LE(walk.farthest, fx.targetDelay() + 2 * 66 + 4);
}

TEST(PedalDelayReverse, TempoChangeClearsTheLinesButKeepsTheReader)
{
    testsupport::RateScope rate(44100.0f);
    DenormalGuard noDenormals;
    SteppedReverse fx;
    fx.setParameter(P::Mix, 1.0f);
    fx.setParameter(P::Feedback, 0.0f);
    for (int i = 0; i < 3000; ++i)
        fx.step(0.5f);
    const int reader = fx.readout(0).readerPosition();
    fx.setBpm(90.0f);
    EXPECT_EQ(fx.readout(0).readerPosition(), reader);
    EXPECT_EQ(fx.currentDelay(0), fx.targetDelay());
    // Silence in, silence out once the hi-cut's memory of the last sample has
    // fallen below the smallest normal float (p = 0.118: within 50 samples).
    for (int i = 0; i < 100; ++i)
        fx.step(0.0f);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(fx.step(0.0f), 0.0f) << i;
}
} // namespace pedal_delay_reverse_test
