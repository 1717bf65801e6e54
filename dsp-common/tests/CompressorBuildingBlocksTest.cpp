// The compressors' shared building blocks: the soft-knee law, the hard-knee law and
// loop, the windowed peak meter and the gain-reduction needle.
#include "Dynamics/CompressorEnvelope.h"
#include "Dynamics/GainReductionReading.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Dynamics/SoftKneeLaw.h"
#include "Dynamics/WindowedPeakMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace compressor_building_blocks_test
{
namespace
{
// Decibel arithmetic in float: a few units in the last place of values near 100.
constexpr float kDbTolerance = 1e-4f;
} // namespace

TEST(SoftKneeLaw, BoundsAndGainChangeAcrossTheRegions)
{
    SoftKneeLaw law;
    law.setRatio(4.0f);
    law.setKnee(0.5f);
    law.setThreshold(-20.0f);
    EXPECT_FLOAT_EQ(law.kneeWidth(), 10.0f);
    EXPECT_FLOAT_EQ(law.lowerBound(), -25.0f);
    EXPECT_FLOAT_EQ(law.upperBound(), -15.0f);

    struct Case
    {
        float level, smoothed, expected;
    } cases[] = {
        {-40.0f, -20.0f, 0.0f},                           // below the knee
        {-25.0f, -20.0f, 0.0f},                           // the lower bound itself is outside the bend
        {-20.0f, -20.0f, -0.75f * 25.0f / 20.0f},         // in the bend: -(1 - 1/R) d^2 / 2W
        {-15.0f, -20.0f, (0.25f - 1.0f) * 5.0f},          // from the upper bound: the slope
        {0.0f, -10.0f, (0.25f - 1.0f) * 10.0f},           // the slope runs from the smoothed threshold
    };
    for (const auto& c : cases)
        EXPECT_NEAR(law.gainChangeDb(c.level, c.smoothed), c.expected, kDbTolerance) << c.level;

    // Ratio 1 changes nothing anywhere.
    law.setRatio(1.0f);
    for (float level : {-60.0f, -20.0f, -16.0f, 0.0f, 20.0f})
        EXPECT_EQ(law.gainChangeDb(level, -20.0f), 0.0f) << level;
}

TEST(SoftKneeLaw, ThresholdAtOrAboveZeroLeavesNoBend)
{
    // A threshold of +6 dB gives a negative width: the slope starts at the
    // upper bound 6 - 0.5 x 6 / 2 = 4.5 dB and raises the gain below Ts.
    SoftKneeLaw law;
    law.setRatio(2.0f);
    law.setKnee(0.5f);
    law.setThreshold(6.0f);
    EXPECT_FLOAT_EQ(law.kneeWidth(), -3.0f);
    EXPECT_FLOAT_EQ(law.upperBound(), 4.5f);
    EXPECT_EQ(law.gainChangeDb(4.0f, 6.0f), 0.0f);
    EXPECT_GT(law.gainChangeDb(5.0f, 6.0f), 0.0f);

    // Knee values outside 0..1 (and NaN) are held.
    law.setKnee(3.0f);
    EXPECT_EQ(law.knee(), 1.0f);
    law.setKnee(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(law.knee(), 0.0f);
    EXPECT_EQ(law.kneeWidth(), 0.0f);
}

TEST(HardKneeLaw, TestsTheSetThresholdAndMeasuresFromTheSmoothedOne)
{
    HardKneeLaw law;
    law.setRatio(5.0f);
    law.setThreshold(-20.0f);
    // Below the threshold: unity, however far the smoothed threshold lags.
    EXPECT_EQ(law.gainFor(0.05f), 1.0f); // -26 dB
    EXPECT_EQ(law.lastGain(), 1.0f);
    // Silence never reaches the logarithm.
    EXPECT_EQ(compressorLevelDb(0.0f), -100.0f);
    EXPECT_EQ(compressorLevelDb(9e-6f), -100.0f);
    EXPECT_NEAR(compressorLevelDb(1.0f), 0.0f, kDbTolerance);

    // Above it, the amount is measured from the threshold after this sample's glide.
    HardKneeLaw fresh;
    fresh.setRatio(5.0f);
    fresh.setThreshold(-20.0f);
    const float gain = fresh.gainFor(1.0f); // 0 dB
    const float smoothed = fresh.smoothedThreshold();
    EXPECT_FLOAT_EQ(smoothed, -0.2f);
    EXPECT_NEAR(20.0f * std::log10(gain), (0.0f - smoothed) * (0.2f - 1.0f), kDbTolerance);
    for (int i = 0; i < 5000; ++i)
        fresh.gainFor(1.0f);
    EXPECT_NEAR(20.0f * std::log10(fresh.lastGain()), -16.0f, kDbTolerance);
}

TEST(HardKneeCompressor, OutputGainFadesInAndTheEnvelopeRisesFirstInDouble)
{
    HardKneeCompressor loop;
    loop.setOutputTarget(2.0f);
    loop.setThreshold(0.0f);
    loop.setRatio(4.0f);
    loop.setAttackShare(0.5f);
    loop.setReleaseShare(0.0f);
    // The output gain starts at 0 and moves 1 % per sample; -6 dB is below the threshold.
    EXPECT_FLOAT_EQ(loop.process(0.5f), 0.02f * 0.5f);
    // Decay first, then the attack share of the distance.
    CompressorEnvelope envelope;
    envelope.setAttackShare(1e-3f);
    envelope.setReleaseShare(0.0f);
    const float first = envelope.track(1.0f);
    EXPECT_FLOAT_EQ(first, 1e-3f);
    EXPECT_GT(envelope.track(1.0f), first);
    // A broken envelope restarts from silence.
    envelope.track(std::numeric_limits<float>::infinity());
    envelope.setReleaseShare(0.5f);
    envelope.track(0.0f);
    envelope.clearBrokenStates();
    EXPECT_EQ(envelope.value(), 0.0f);
}

TEST(WindowedPeakMeter, ClosesAWindowEveryTwentiethOfASecondPlusOneSample)
{
    struct Case
    {
        double rate;
        int period; // measured samples + the closing one
    } cases[] = {{22050.0, 1104}, {32000.0, 1601}, {44100.0, 2206}, {48000.0, 2401}, {88200.0, 4411}, {96000.0, 4801}};
    for (const auto& c : cases)
    {
        WindowedPeakMeter meter(0.0f, 1.0f, 0.0f);
        meter.setRate(c.rate);
        int closed = -1, second = -1;
        for (int i = 0; i < 3 * c.period && second < 0; ++i)
            if (meter.add(0.5f))
                (closed < 0 ? closed : second) = i;
        EXPECT_EQ(closed, c.period - 1) << c.rate;
        EXPECT_EQ(second - closed, c.period) << c.rate;
    }
}

TEST(WindowedPeakMeter, ReadingsOfTheTwoStyles)
{
    // Jumping reading, floor 0: the window's peak in dB; a silent window the decibel floor.
    WindowedPeakMeter jumping(0.0f, 1.0f, 0.0f);
    jumping.setRate(44100.0);
    EXPECT_EQ(jumping.readingDb(), 0.0f);
    for (int i = 0; i < 2206; ++i)
        jumping.add(i == 100 ? 0.5f : 0.1f);
    EXPECT_NEAR(jumping.readingDb(), 20.0f * std::log10(0.5f), kDbTolerance);
    for (int i = 0; i < 2206; ++i)
        jumping.add(0.0f);
    EXPECT_TRUE(std::isfinite(jumping.readingDb()));
    EXPECT_EQ(clampReading(jumping.readingDb(), -20.0f, 3.0f), -20.0f);

    // Smoothed reading, floor 1e-5: 0.4 of the way per window, silence settles at -100 dB.
    WindowedPeakMeter smoothed(1e-5f, 0.4f, 0.0f);
    smoothed.setRate(44100.0);
    for (int i = 0; i < 2206; ++i)
        smoothed.add(1.0f);
    EXPECT_NEAR(smoothed.readingDb(), 0.0f, kDbTolerance);
    for (int i = 0; i < 2206; ++i)
        smoothed.add(0.1f);
    EXPECT_NEAR(smoothed.readingDb(), 0.4f * -20.0f, kDbTolerance);
    for (int i = 0; i < 2206 * 60; ++i)
        smoothed.add(0.0f);
    EXPECT_NEAR(smoothed.readingDb(), -100.0f, 1e-3f); // 0.6^60 of the way is left
    // NaN samples are not measured; the reading stays finite.
    smoothed.add(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(smoothed.readingDb()));
}

TEST(GainReductionReading, MovesSixTenthsPerReadAndStaysFinite)
{
    GainReductionReading needle;
    EXPECT_NEAR(needle.read(0.1f), 0.6f * -20.0f, kDbTolerance);
    EXPECT_NEAR(needle.read(0.1f), -20.0f + 0.4f * 0.4f * 20.0f, kDbTolerance);
    // A gain flushed to 0, or NaN, reads as -100 dB rather than -inf and NaN for good.
    for (float broken : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        GainReductionReading n;
        for (int i = 0; i < 50; ++i)
            n.read(broken);
        EXPECT_NEAR(n.value(), -100.0f, 1e-3f);
        EXPECT_NEAR(n.read(1.0f), -40.0f, 1e-3f);
    }
}
} // namespace compressor_building_blocks_test
