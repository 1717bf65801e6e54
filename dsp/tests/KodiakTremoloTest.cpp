/*
 * Checks the tremolo at two levels: the envelope alone, stepped sample by sample with next(), and
 * the whole effect, fed mono blocks. Knob laws and texts are read from a fresh effect without
 * running audio, while the sound tests first switch the effect on or settle it. Tests that count
 * samples pin the rate to 44100 Hz, since their periods and steps are whole numbers only there.
 * The gain tests feed one sample at a time because gainNow() shows just the latest gain.
 */
#include "ModulationTestSupport.h"
#include "ORBA2/Modulation/FxJHSKodiak.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace kodiak_test
{
using modtest::narrow;
using modtest::runMono;
using K = FxJHSKodiak;

TEST(KodiakTremolo, SpeedCurveThroughItsKnots)
{
    struct Case
    {
        float knob;
        float hz;
    };
    // These are the curve's bends, with a steep stretch between 0.82 and 0.91, where the rate
    // climbs from 4.87 to 17.94 Hz.
    for (const Case c : {Case{0.0f, 0.6f}, Case{0.18f, 0.8f}, Case{0.35f, 1.018f}, Case{0.5f, 1.22f},
                         Case{0.65f, 3.118f}, Case{0.82f, 4.87f}, Case{0.91f, 17.94f}, Case{1.0f, 30.0f}})
    {
        // Tolerance: the quoted rates are rounded to their last digit.
        EXPECT_NEAR(K::speedCurve(c.knob), c.hz, 0.0025f) << c.knob;
    }
    // A stored knob outside 0..1 picks the end segments.
    EXPECT_FLOAT_EQ(K::speedCurve(7.0f), 30.0f);
    EXPECT_FLOAT_EQ(K::speedCurve(-2.0f), 0.6f);
    // NaN compares false with every number, so a plain range check can let it through; it has to
    // land on the slowest rate like a negative knob.
    EXPECT_FLOAT_EQ(K::speedCurve(std::nanf("")), 0.6f);
}

TEST(KodiakTremolo, RatioMultipliesTheSpeedAndItsText)
{
    struct Case
    {
        float ratio;
        int multiplier;
        const char* text;
    };
    K fx;
    // Each quarter of the knob includes its upper end: 0.5 still gives 2, 0.5001 already gives 3.
    // Values beyond 0..1 take the nearest end.
    for (const Case c : {Case{0.0f, 1, "(KD)Ratio 4th"}, Case{0.25f, 1, "(KD)Ratio 4th"},
                         Case{0.5f, 2, "(KD)Ratio 8th"}, Case{0.5001f, 3, "(KD)Ratio Triplet"},
                         Case{0.75f, 3, "(KD)Ratio Triplet"}, Case{1.0f, 4, "(KD)Ratio 16th"},
                         Case{9.0f, 4, "(KD)Ratio 16th"}, Case{-1.0f, 1, "(KD)Ratio 4th"}})
    {
        fx.setParameter(K::Ratio, c.ratio);
        EXPECT_EQ(narrow(fx.getParameterText(K::Ratio)), c.text) << c.ratio;
        // The speed knob is left at its default of 0.5, so the expected target is 1.22 Hz times
        // the multiplier.
        EXPECT_FLOAT_EQ(fx.rateTarget(), K::speedCurve(0.5f) * static_cast<float>(c.multiplier)) << c.ratio;
    }
    fx.setParameter(K::Ratio, 1.0f);
    // The text shows the multiplied rate, 4 x 1.22 = 4.88 Hz, not the knob's own speed.
    EXPECT_EQ(narrow(fx.getParameterText(K::Speed)), "(KD)Speed 4.88 Hz");
}

TEST(KodiakTremolo, Texts)
{
    K fx;
    EXPECT_EQ(narrow(fx.getParameterText(K::Volume)), "(KD)Volume 5.0");
    EXPECT_EQ(narrow(fx.getParameterText(K::Speed)), "(KD)Speed 1.22 Hz");
    EXPECT_EQ(narrow(fx.getParameterText(K::Mix)), "(KD)Mix 6.0");
    EXPECT_EQ(narrow(fx.getParameterText(K::Bpm)), "(KD)BPM OFF");
    fx.setParameter(K::Bpm, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(K::Bpm)), "(KD)BPM ON");
    struct Case
    {
        float wave;
        const char* text;
    };
    for (const Case c : {Case{0.0f, "(KD)Wave Sine"}, Case{0.25f, "(KD)Wave Sine"}, Case{0.2501f, "(KD)Wave Rhythmic"},
                         Case{0.75f, "(KD)Wave Square"}, Case{0.76f, "(KD)Wave Ramp"}})
    {
        fx.setParameter(K::Wave, c.wave);
        EXPECT_EQ(narrow(fx.getParameterText(K::Wave)), c.text) << c.wave;
    }
}

TEST(KodiakTremolo, SquareAtTwoHertzIsHighForHalfItsPeriod)
{
    testsupport::RateScope rate(44100.0f);
    KodiakEnvelope e;
    e.setWave(KodiakEnvelope::Square);
    // At 2 Hz a period is 44100 / 2 = 22050 samples, high for the first 11025. The second pass
    // would expose a period that is a sample too long or short.
    for (int period = 0; period < 2; ++period)
        for (int n = 0; n < 22050; ++n)
            ASSERT_FLOAT_EQ(e.next(2.0f), n < 11025 ? KodiakEnvelope::kHigh : KodiakEnvelope::kLow) << n;
    EXPECT_EQ(e.position(), 0);
}

TEST(KodiakTremolo, QuantisedLevels)
{
    struct Case
    {
        KodiakEnvelope::Wave wave;
        float e;
        float q;
    };
    KodiakEnvelope env;
    // Nearby levels snap to a fixed one, and the sets differ by shape: the sine takes 0.5 to 0.4,
    // the ramp takes 0.53 to 0.49. Levels outside the snapping bands, such as 0.3 and 1.3 on the
    // sine, pass unchanged, as does the rhythmic 0.65.
    for (const Case c : {Case{KodiakEnvelope::Sine, 0.5f, 0.4f}, Case{KodiakEnvelope::Sine, 0.6f, 0.76f},
                         Case{KodiakEnvelope::Sine, 0.8f, 0.76f}, Case{KodiakEnvelope::Square, 1.0f, 0.94f},
                         Case{KodiakEnvelope::Sine, 1.1f, 1.12f}, Case{KodiakEnvelope::Sine, 1.3f, 1.3f},
                         Case{KodiakEnvelope::Sine, 0.3f, 0.3f}, Case{KodiakEnvelope::Ramp, 0.53f, 0.49f},
                         Case{KodiakEnvelope::Ramp, 0.55f, 0.58f}, Case{KodiakEnvelope::Ramp, 1.08f, 1.12f},
                         Case{KodiakEnvelope::Rhythmic, 0.65f, 0.65f}})
    {
        env.setWave(c.wave);
        EXPECT_FLOAT_EQ(env.quantised(c.e), c.q) << c.wave << " " << c.e;
    }
}

TEST(KodiakTremolo, RhythmicPatternFollowsTheTables)
{
    // The bar lasts four cycles of the rate handed to next(): 55.125 Hz gives 800 samples per
    // cycle, 3200 in all.
    testsupport::RateScope rate(44100.0f);
    // A bar of 3200 samples: 100 samples per unit.
    const float hz = 44100.0f / 3200.0f * 4.0f;
    KodiakEnvelope e;
    e.setWave(KodiakEnvelope::Rhythmic);
    std::vector<float> bar;
    for (int i = 0; i < 3200; ++i)
        bar.push_back(e.next(hz));
    EXPECT_EQ(e.step(), 0);
    EXPECT_EQ(e.position(), 0);
    // Tolerance: float arithmetic of the ramp within a step.
    EXPECT_NEAR(bar[0], 0.4f, 1e-6f);
    EXPECT_NEAR(bar[200], 0.9f, 1e-6f);  // step 1 starts at 0.9 ...
    // A step's last sample already carries the target. A ramp arriving one sample later would be
    // off by 0.1 / 100 = 0.001, far beyond the tolerance.
    EXPECT_NEAR(bar[299], 0.8f, 1e-5f);  // ... and reaches 0.8 at its end
    EXPECT_NEAR(bar[300], 0.4f, 1e-6f);  // step 2: 0.4 up to 0.65 over 3 units
    EXPECT_NEAR(bar[599], 0.65f, 1e-5f);
    EXPECT_NEAR(bar[600], 1.12f, 1e-6f); // step 3
    EXPECT_NEAR(bar[3199], 0.9f, 1e-5f); // step 15 ends at its target
    EXPECT_FLOAT_EQ(e.next(hz), 0.4f);   // and the bar starts again
}

TEST(KodiakTremolo, GainStaysWithinItsLimitsInEveryShape)
{
    // One knob value from each quarter, so that all four shapes run.
    for (float wave : {0.0f, 0.4f, 0.6f, 1.0f})
    {
        K fx;
        fx.setParameter(K::Wave, wave);
        fx.setParameter(K::Speed, 0.9f);
        fxdrive::switchOn(fx, 1);
        std::vector<float> one(1, 0.5f);
        std::set<float> seen;
        for (int i = 0; i < 20000; ++i)
        {
            runMono(fx, one);
            // The limits hold without tolerance, so neither the glide nor the quantising may
            // overshoot them.
            ASSERT_GE(fx.gainNow(), KodiakEnvelope::kLow);
            ASSERT_LE(fx.gainNow(), KodiakEnvelope::kHigh);
            seen.insert(fx.gainNow());
        }
        EXPECT_GT(seen.size(), 10u) << wave; // it moves
    }
}

TEST(KodiakTremolo, GainFollowsTheSquareWithAOneMillisecondGlide)
{
    testsupport::RateScope rate(44100.0f);
    K fx;
    fx.setParameter(K::Wave, 0.6f); // square
    fx.setParameter(K::Speed, 0.0f); // 0.6 Hz: long flat halves
    fxdrive::switchOn(fx, 1);
    const std::vector<float> one(1, 0.5f);
    std::vector<float> gains;
    for (int i = 0; i < 3 * 44100; ++i)
    {
        runMono(fx, one);
        gains.push_back(fx.gainNow());
    }
    // The first clear rise from (about) the low level after the speed has settled.
    size_t edge = 44100;
    while (edge + 1 < gains.size()
           && !(gains[edge] < KodiakEnvelope::kLow + 1e-3f && gains[edge + 1] > gains[edge] + 1e-3f))
        ++edge;
    // Fails if the search ran out without finding a rise, and keeps gains[i + 1] below in range.
    ASSERT_LT(edge + 40, gains.size());
    // One millisecond is 44.1 samples, so each sample keeps exp(-1 / 44.1), about 0.978, of the
    // remaining distance. After 40 samples some 40 % is left, enough for the ratio to stay well
    // conditioned.
    const float kept = std::exp(-1.0f / 44.1f);
    for (size_t i = edge; i < edge + 40; ++i)
        // Tolerance: float rounding of a distance that shrinks toward 0.
        EXPECT_NEAR((KodiakEnvelope::kHigh - gains[i + 1]) / (KodiakEnvelope::kHigh - gains[i]), kept, 1e-4f) << i;
}

TEST(KodiakTremolo, MixZeroIsTheDryTimesTheVolume)
{
    K fx;
    fx.setParameter(K::Mix, 0.0f);
    fx.setParameter(K::Volume, 1.0f);
    // Mix and volume glide to their new values, so they must arrive before the measured block or
    // its first samples would miss the expected gain.
    modtest::settle(fx, 1);
    const std::vector<float> in = testsupport::noise(2048, 7);
    const std::vector<float> out = runMono(fx, in);
    // Full volume is +15 dB, a factor of about 5.62.
    const float volume = std::pow(10.0f, 15.0f / 20.0f);
    for (size_t i = 0; i < in.size(); ++i)
        // Tolerance: the glides are within float rounding of their targets.
        ASSERT_NEAR(out[i], in[i] * volume, 1e-4f) << i;
}

TEST(KodiakTremolo, BpmKnobAndTempoChangeNothing)
{
    K a, b;
    b.setParameter(K::Bpm, 1.0f);
    b.setBpm(200.0f);
    fxdrive::switchOn(a, 1);
    fxdrive::switchOn(b, 1);
    const std::vector<float> in = testsupport::noise(30000, 3);
    // Exact equality is fair here: both effects do the same arithmetic on the same input, so any
    // influence of the tempo would show.
    EXPECT_EQ(runMono(a, in), runMono(b, in));
    EXPECT_FLOAT_EQ(a.rateTarget(), b.rateTarget());
}

TEST(KodiakTremolo, WaveKnobRestartsTheShape)
{
    K fx;
    fx.setParameter(K::Wave, 0.5f);
    fxdrive::switchOn(fx, 1);
    runMono(fx, std::vector<float>(3000, 0.1f));
    EXPECT_GT(fx.envelope().position(), 0);
    // The value is the one already set: writing the knob restarts the shape even when nothing
    // changes.
    fx.setParameter(K::Wave, 0.5f);
    EXPECT_EQ(fx.envelope().position(), 0);
    EXPECT_EQ(fx.envelope().step(), 0);
}
} // namespace kodiak_test
