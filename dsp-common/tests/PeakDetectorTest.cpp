// The attack/release peak follower with its jump floor.
#include "Dynamics/PeakDetector.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks a peak follower that moves towards the absolute input by a one-pole coefficient, 1 -
// exp(-1 / (seconds x rate)), one for rising and one for falling. The defaults match 0.1 s attack
// and 0.2 s release; the setters take milliseconds, and a new sample rate recomputes the
// coefficient from the time already set.
TEST(PeakDetector, StartsWithItsDefaultTimesAt44100)
{
    PeakDetector p;
    EXPECT_NEAR(p.attackCoefficient(), 0.00022673166f, 1e-10f);
    EXPECT_NEAR(p.releaseCoefficient(), 0.00011337225f, 1e-10f);
    EXPECT_EQ(p.GetCurrentPeak(), 0.0f);

    p.SetSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(p.attackCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * 48000.0))));
    p.SetAttackTime(5.0f);
    p.SetReleaseTime(50.0f);
    EXPECT_FLOAT_EQ(p.attackCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * 48000.0))));
    EXPECT_FLOAT_EQ(p.releaseCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.05 * 48000.0))));
}

TEST(PeakDetector, JumpFloorRaisesAtLeastThatMuchButNeverPastTheInput)
{
    PeakDetector p;
    p.SetAttackJumpLowerValue(0.01f);
    float previous = 0.0f;
    // Steps of at least 0.01 reach 0.255 within 26 updates, the last one cut short at the input.
    // The attack coefficient alone would cover only about 1% of the way in 40.
    for (int i = 0; i < 40; ++i)
    {
        p.UpdatePeak(-0.255f); // the absolute value counts
        const float now = p.GetCurrentPeak();
        EXPECT_LE(now, 0.255f);
        EXPECT_TRUE(now == 0.255f || now - previous >= 0.01f - 1e-7f) << i;
        previous = now;
    }
    EXPECT_EQ(p.GetCurrentPeak(), 0.255f);
}

TEST(PeakDetector, SilenceDecaysByTheReleaseFactorPerSample)
{
    PeakDetector p;
    p.SetAttackTime(0.0f); // instant
    p.UpdatePeak(1.0f);
    EXPECT_EQ(p.GetCurrentPeak(), 1.0f);
    const double keep = 1.0 - p.releaseCoefficient();
    for (int k = 1; k <= 1000; ++k)
        p.UpdatePeak(0.0f);
    EXPECT_NEAR(p.GetCurrentPeak(), std::pow(keep, 1000), 1e-5); // float steps
    const float before = p.GetCurrentPeak();
    p.UpdatePeak(before); // equal: unchanged
    EXPECT_EQ(p.GetCurrentPeak(), before);
}
