#include "MivoModulation/ModulationModule/fxMivoMod2AutoSwell.h"
#include "MivoModulation/ModulationModule/fxMivoMod2Pan.h"
#include "MivoModulation/ModulationModule/fxMivoMod2RingMod.h"
#include "ModulationTestSupport.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace modulation_second_set_modules_test
{
using F = MivoMod2Frame;
using fxdrive::ChannelPointerDriver;
using S = fxMivoMod2AutoSwell;

using modtest::narrow;
using modtest::settle;

std::vector<float> sine(int n, float hz, float amplitude)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        x[static_cast<size_t>(j)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * j / 44100.0));
    return x;
}

TEST(ModulationSecondSetPan, CentredPanScalesEachChannelByHalfRootTwo)
{
    testsupport::RateScope rate(44100.0f);
    const std::vector<float> left = testsupport::noise(1024, 21);
    const std::vector<float> right = testsupport::noise(1024, 22);
    for (int pointers : {1, 2})
    {
        fxMivoMod2Pan fx;
        fx.setParameter(F::Depth, 0.0f);
        settle(fx, pointers);
        ChannelPointerDriver drive(pointers, 1024);
        drive.in[0] = left;
        if (pointers == 2)
            drive.in[1] = right;
        drive.run(fx);
        // Tolerance: the settled level glide stalls within 50 ulp (6e-6) of 1; the flat shelves round.
        for (size_t j = 0; j < left.size(); ++j)
        {
            ASSERT_NEAR(drive.out[0][j], 0.70710678f * left[j], 5e-6f) << pointers << " at " << j;
            if (pointers == 2)
            {
                ASSERT_NEAR(drive.out[1][j], 0.70710678f * right[j], 5e-6f) << j;
            }
        }
    }
}

TEST(ModulationSecondSetPan, FullSwingKeepsThePowerAndEachInputOnItsSide)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2Pan fx;
    fx.setParameter(F::Sync, 0.0f);
    fx.setParameter(F::Rate, 0.3f); // 3 Hz triangle
    fx.setParameter(F::Depth, 1.0f);
    fx.setParameter(fxMivoMod2Pan::WidthRate, 0.0f); // the width holds at its full share
    settle(fx, 2);
    ChannelPointerDriver drive(2, 14700);
    drive.in[0] = fxdrive::step(14700);
    drive.run(fx);
    float lowest = 1.0f, highest = 0.0f;
    for (size_t j = 0; j < drive.out[0].size(); ++j)
    {
        const float l = drive.out[0][j];
        lowest = std::min(lowest, l);
        highest = std::max(highest, l);
        // The right input is silent, so the right output is too.
        ASSERT_EQ(drive.out[1][j], 0.0f) << j;
    }
    // The angle reaches 0 and pi/2: the left side closes and opens fully
    // (Tolerance: the flat shelves' rounding and the triangle's sampled tips).
    EXPECT_NEAR(lowest, 0.0f, 2e-3f);
    EXPECT_NEAR(highest, 1.0f, 2e-3f);

    // Both inputs alike: sin^2 + cos^2, the two sides' powers add up to the
    // input's (Tolerance: the level glide's stall, 6e-6, counts twice in a power).
    drive.in[1] = drive.in[0];
    drive.run(fx);
    for (size_t j = 0; j < drive.out[0].size(); ++j)
        ASSERT_NEAR(drive.out[0][j] * drive.out[0][j] + drive.out[1][j] * drive.out[1][j], 1.0f, 3e-5f) << j;
}

TEST(ModulationSecondSetPan, MonoSumsTheTonedSineHalfAndThePlainCosineHalf)
{
    testsupport::RateScope rate(44100.0f);
    // Tone at 0: the sine half loses its treble, the cosine half keeps it, so a
    // high tone at the centre angle comes out as 0.5 x 0.707 x (shelved + plain).
    fxMivoMod2Pan fx;
    fx.setParameter(F::Depth, 0.0f);
    fx.setParameter(F::Tone, 0.0f);
    settle(fx, 1);
    ChannelPointerDriver drive(1, 8192);
    drive.in[0] = sine(8192, 10000.0f, 1.0f);
    drive.run(fx);
    const float peak = *std::max_element(drive.out[0].begin() + 4096, drive.out[0].end());
    // The high shelf at -8 dB leaves 0.398 at 10 kHz (Tolerance: the shelf is
    // still a little above its floor there, and the samples miss the crest).
    EXPECT_NEAR(peak, 0.5f * 0.70710678f * (0.398f + 1.0f), 0.03f);
}

TEST(ModulationSecondSetRingMod, CarrierFrequenciesAndSweepDepth)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2RingMod fx;
    // The default sweep: 0.95 x 0.5 x (220.9 - 80) Hz.
    EXPECT_NEAR(fx.sweepDepthHz(), 66.9f, 0.05f);
    EXPECT_NEAR(fx.carrierHz(), 220.9f, 0.05f);
    struct Case
    {
        float knob;
        const char* text;
    };
    for (const Case c : {Case{0.0f, "80.0 Hz"}, Case{0.1f, "122.2 Hz"}, Case{0.5f, "458.3 Hz"},
                         Case{0.75f, "1412.8 Hz"}, Case{0.9f, "2691.9 Hz"}, Case{1.0f, "4000.0 Hz"}})
    {
        fx.setParameter(fxMivoMod2RingMod::Carrier, c.knob);
        EXPECT_EQ(narrow(fx.getParameterText(fxMivoMod2RingMod::Carrier)), c.text) << c.knob;
        EXPECT_EQ(fx.auxLfo().getRate(), fx.carrierHz());
    }
    // The sweep keeps its width until knob 3 is applied again.
    EXPECT_NEAR(fx.sweepDepthHz(), 66.9f, 0.05f);
    fx.setParameter(fxMivoMod2RingMod::SweepDepth, 1.0f);
    EXPECT_NEAR(fx.sweepDepthHz(), 0.95f * 105.0f, 1e-3f);
    fx.setParameter(fxMivoMod2RingMod::Carrier, 0.0f);
    fx.setParameter(fxMivoMod2RingMod::SweepDepth, 1.0f);
    EXPECT_EQ(fx.sweepDepthHz(), 0.0f);
    // A tempo change applies knob 3 again, from the carrier of the moment.
    fx.setParameter(fxMivoMod2RingMod::Carrier, 0.5f);
    fx.setBpm(100.0f);
    EXPECT_NEAR(fx.sweepDepthHz(), 0.95f * (458.3f - 80.0f), 0.05f);
    // The carrier never follows the tempo.
    fx.setParameter(F::Sync, 1.0f);
    fx.setBpm(140.0f);
    EXPECT_NEAR(fx.carrierHz(), 458.3f, 0.05f);
}

TEST(ModulationSecondSetRingMod, SteadyCarrierMultipliesTheSignal)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2RingMod fx;
    fx.setParameter(fxMivoMod2RingMod::SweepDepth, 0.0f);
    fx.setParameter(fxMivoMod2RingMod::Carrier, 0.5f); // 458.3 Hz
    settle(fx, 2);
    ChannelPointerDriver drive(2, 44100);
    drive.in[0] = fxdrive::step(44100);
    drive.in[1] = fxdrive::step(44100, -0.5f);
    drive.run(fx);
    // One second of the carrier: two sign changes per cycle. The carrier
    // restarts every whole number of samples, ceil(44100 / 458.3) = 97, so
    // it runs at 44100 / 97 Hz.
    int crossings = 0;
    for (size_t j = 1; j < drive.out[0].size(); ++j)
    {
        if ((drive.out[0][j - 1] < 0.0f) != (drive.out[0][j] < 0.0f))
            ++crossings;
        // Both channels share the carrier (Tolerance: the flat shelves' rounding).
        ASSERT_NEAR(drive.out[1][j], -0.5f * drive.out[0][j], 1e-5f) << j;
    }
    EXPECT_NEAR(crossings, 2.0 * 44100.0 / 97.0, 2.0);
    const auto [low, high] = std::minmax_element(drive.out[0].begin(), drive.out[0].end());
    EXPECT_NEAR(*high, 1.0f, 1e-3f);
    EXPECT_NEAR(*low, -1.0f, 1e-3f);
}

TEST(ModulationSecondSetAutoSwell, LookAheadAndEnvelopeLengthsFollowTheRate)
{
    struct Case
    {
        float rate;
        int ring;
        int read;
        int history;
        int lookBack;
    };
    // Tolerance elsewhere than 44100 Hz: the lengths are truncated float products,
    // which may land one below the exact ones.
    for (const Case c :
         {Case{44100.0f, 277, 264, 463, 441}, Case{48000.0f, 302, 288, 504, 480}, Case{96000.0f, 604, 576, 1008, 960}})
    {
        testsupport::RateScope rate(c.rate);
        S fx;
        const int slack = c.rate == 44100.0f ? 0 : 1;
        EXPECT_NEAR(fx.lookAheadLength(), c.ring, slack) << c.rate;
        EXPECT_NEAR(fx.lookAheadDistance(), c.read, slack) << c.rate;
        EXPECT_NEAR(fx.historyLength(), c.history, slack) << c.rate;
        EXPECT_NEAR(fx.historyDistance(), c.lookBack, slack) << c.rate;
    }
    struct Sense
    {
        float knob;
        float value;
    };
    for (const Sense s : {Sense{0.0f, 0.01f}, Sense{0.2f, 0.0976f}, Sense{1.0f, 0.9888f}})
        EXPECT_NEAR(S::sensitivityOf(s.knob), s.value, 1e-4f) << s.knob;
    testsupport::RateScope rate(44100.0f);
    S fx;
    EXPECT_NEAR(fx.sensitivityTarget(), 0.0976f, 1e-4f);
    EXPECT_NEAR(fx.swellTimeMs(), 900.85f, 1e-3f);
    fx.setParameter(S::SwellTime, 1.0f);
    EXPECT_FLOAT_EQ(fx.swellTimeMs(), 6000.0f);
}

// An impulse through a module keyed by `side` (or by no side chain at all): its output.
std::vector<float> impulseResponse(S& fx, bool withSideChain, int samples = 1024)
{
    ChannelPointerDriver drive(1, samples, withSideChain);
    drive.in[0] = fxdrive::impulse(samples);
    drive.run(fx);
    return drive.out[0];
}

TEST(ModulationSecondSetAutoSwell, SilentKeyHoldsTheGainAtItsFloorBehindTheLookAhead)
{
    testsupport::RateScope rate(44100.0f);
    for (bool withSideChain : {true, false})
    {
        S fx;
        settle(fx, 1);
        const std::vector<float> out = impulseResponse(fx, withSideChain);
        const auto peak = std::max_element(out.begin(), out.end());
        // The output lags by int(0.006 x rate) - 1 samples.
        EXPECT_EQ(peak - out.begin(), 263) << withSideChain;
        // 0.02 x duck (1): about -34 dB (Tolerance: float rounding of the curve and the flat shelves).
        EXPECT_NEAR(*peak, 0.02f, 1e-6f) << withSideChain;
        EXPECT_EQ(fx.swellPosition(), -2.0f);
        EXPECT_EQ(fx.duckFactor(), 1.0f);
    }
    // Mix 0: the delayed input alone.
    S dry;
    dry.setParameter(S::Mix, 0.0f);
    settle(dry, 1);
    const std::vector<float> out = impulseResponse(dry, true);
    EXPECT_NEAR(out[263], 1.0f, 1e-4f);
}

// The gain the module puts on a tone that starts after silence: the output's
// peak over the input's, in windows of 10 ms after the look-ahead.
std::vector<float> swellGains(S& fx, float swellKnob, int windows)
{
    fx.setParameter(S::SwellTime, swellKnob);
    settle(fx, 1);
    const int window = 441;
    const int samples = window * windows + 264;
    ChannelPointerDriver drive(1, samples, true);
    drive.in[0] = sine(samples, 441.0f, 0.5f);
    drive.side = drive.in;
    drive.run(fx);
    std::vector<float> gains;
    for (int w = 0; w < windows; ++w)
    {
        const auto from = drive.out[0].begin() + 263 + w * window;
        float peak = 0.0f;
        for (auto it = from; it != from + window; ++it)
            peak = std::max(peak, std::fabs(*it));
        gains.push_back(peak / 0.5f);
    }
    return gains;
}

TEST(ModulationSecondSetAutoSwell, AbruptToneIsDuckedThenSwellsInOverTheSwellTime)
{
    testsupport::RateScope rate(44100.0f);
    S fx;
    // 0.05: 300.95 ms; windows of 10 ms.
    const std::vector<float> gains = swellGains(fx, 0.05f, 60);
    // The attack is muted: no more than the floor in the first window.
    EXPECT_LT(gains[0], 0.025f);
    // Half-way the exponential curve gives (e^-0.5 - e^-2) / (e - e^-2) = 0.18,
    // while the duck has not fully recovered (Tolerance: the smoothed swell
    // time starts at 100 ms and shortens the first part).
    EXPECT_GT(gains[15], 0.08f);
    EXPECT_LT(gains[15], 0.4f);
    // Swelled in after the swell time.
    EXPECT_GT(gains[40], 0.95f);
    EXPECT_LT(gains[59], 1.01f);
    for (size_t w = 1; w < 32; ++w)
        EXPECT_GE(gains[w], gains[w - 1] * 0.99f) << w;

    // The slowest swell has barely begun when the fastest has long finished.
    S slow;
    EXPECT_LT(swellGains(slow, 1.0f, 60)[59], 0.1f);
    S fast;
    // Then only the duck's 100 ms recovery remains.
    EXPECT_GT(swellGains(fast, 0.0f, 60)[59], 0.99f);
}

// Sensitivity sets how far a note may fade, against the level it rose from,
// before the swell lets go: a plucked note that rings out after silence, its
// gain read in windows of 10 ms. At the top the swell falls back to the
// floor while the note still sounds; at the bottom it holds the fading note.
// (Strummed or held playing never fades that far before the next onset:
// there the two ends sound alike.)
std::vector<float> fadingNoteGains(float sensitivityKnob)
{
    S fx;
    fx.setParameter(S::SwellTime, 0.0f);
    fx.setParameter(S::Sensitivity, sensitivityKnob);
    settle(fx, 1);
    const int window = 441;
    const int samples = 44100 * 2;
    ChannelPointerDriver drive(1, samples, true);
    drive.in[0] = sine(samples, 441.0f, 0.5f);
    for (int j = 0; j < samples; ++j)
        drive.in[0][static_cast<size_t>(j)] *= static_cast<float>(std::exp(-j / 44100.0 / 0.4));
    drive.side = drive.in;
    drive.run(fx);
    std::vector<float> gains;
    for (int from = 263; from + window <= samples; from += window)
    {
        float in = 0.0f, out = 0.0f;
        for (int j = from; j < from + window; ++j)
        {
            in = std::max(in, std::fabs(drive.in[0][static_cast<size_t>(j - 263)]));
            out = std::max(out, std::fabs(drive.out[0][static_cast<size_t>(j)]));
        }
        gains.push_back(out / in);
    }
    return gains;
}

TEST(ModulationSecondSetAutoSwell, SensitivitySetsHowFarANoteFadesBeforeTheSwellLetsGo)
{
    testsupport::RateScope rate(44100.0f);
    const std::vector<float> low = fadingNoteGains(0.0f), high = fadingNoteGains(1.0f);
    ASSERT_EQ(low.size(), 199u);
    // Both swell in alike (the duck recovers over 100 ms): the note has not
    // faded yet.
    for (size_t w = 0; w < 60; ++w)
        EXPECT_EQ(low[w], high[w]) << w;
    EXPECT_GT(low[59], 0.99f);
    // From 1 s on (the note 22 dB down) the top has let go, to the floor
    // (Tolerance: the floor 0.02 times a duck at rest, read through a
    // window whose input peak leads by a sample or two), and the bottom
    // still holds the note whole.
    for (size_t w = 100; w < low.size(); ++w)
    {
        EXPECT_GT(low[w], 0.99f) << w;
        EXPECT_LT(high[w], 0.021f) << w;
    }
}

TEST(ModulationSecondSetAutoSwell, SyncedTremoloFollowsTheTempoAtOnce)
{
    testsupport::RateScope rate(44100.0f);
    S fx;
    // "1/2d" at 60 BPM: 3 s.
    EXPECT_NEAR(fx.tremoloLfo().getRate(), 1.0f / 3.0f, 1e-6f);
    fx.setBpm(120.0f);
    EXPECT_NEAR(fx.tremoloLfo().getRate(), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(narrow(fx.getParameterText(S::Rate)), "1/2d");
    fx.setParameter(S::Sync, 0.0f);
    EXPECT_FLOAT_EQ(fx.tremoloLfo().getRate(), 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(S::Rate)), "1.0 Hz");
    // Knob 4: a depth of 2x, so 0.5 is a full tremolo.
    fx.setParameter(S::TremoloDepth, 0.5f);
    EXPECT_EQ(fx.tremoloLfo().getDepth(), 1.0f);
}

TEST(ModulationSecondSetAutoSwell, BrokenKeyDoesNotPoisonTheDetector)
{
    testsupport::RateScope rate(44100.0f);
    S fx;
    settle(fx, 2);
    ChannelPointerDriver drive(2, 512, true);
    drive.in[0] = testsupport::noise(512, 9);
    drive.in[1] = drive.in[0];
    drive.side[0].assign(512, std::numeric_limits<float>::infinity());
    drive.side[1].assign(512, std::numeric_limits<float>::quiet_NaN());
    drive.run(fx);
    for (const auto& channel : drive.out)
        for (float v : channel)
            ASSERT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(fx.duckFactor()));
    EXPECT_TRUE(std::isfinite(fx.swellPosition()));
}
} // namespace modulation_second_set_modules_test
