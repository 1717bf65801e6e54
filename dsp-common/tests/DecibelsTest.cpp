// Decibel conversions in float and double, and their floor for silence.
#include "Core/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Decibels, KnownPointsAndRoundTrip)
{
    struct Case
    {
        double db, gain;
    };
    const Case cases[] = {{0.0, 1.0}, {20.0, 10.0}, {-20.0, 0.1}, {6.0205999, 2.0}, {-60.0, 0.001}};
    for (const Case& c : cases)
    {
        // float: a few ulps of the power and the log
        EXPECT_NEAR(dbToGain(static_cast<float>(c.db)), c.gain, c.gain * 1e-6) << c.db;
        EXPECT_NEAR(gainToDb(static_cast<float>(c.gain)), c.db, 1e-5) << c.db;
        EXPECT_NEAR(dbToGainDouble(c.db), c.gain, c.gain * 1e-7) << c.db;
        EXPECT_NEAR(gainToDbDouble(c.gain), c.db, 1e-6) << c.db;
    }
    // The float form is the plain single-precision power, as the landed blocks computed it.
    EXPECT_EQ(dbToGain(-7.3f), std::pow(10.0f, -7.3f / 20.0f));
    EXPECT_EQ(dbToGainDouble(-7.3), std::pow(10.0, -7.3 / 20.0));
}

TEST(Decibels, SilenceAndBadGainsGiveTheFloorNeverInfinity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float g : {0.0f, -1.0f, nan, 1e-30f})
    {
        EXPECT_EQ(gainToDb(g), kDecibelFloor) << g;
        EXPECT_EQ(gainToDbDouble(g), static_cast<double>(kDecibelFloor)) << g;
    }
    EXPECT_EQ(gainToDb(1e-5f, -100.0f), -100.0f);
    EXPECT_EQ(gainToDb(1e-7f, -60.0f), -60.0f);
    EXPECT_NEAR(gainToDb(0.01f, -60.0f), -40.0f, 1e-5f); // above the floor: the plain log
}
