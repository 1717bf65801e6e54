// The knob laws behind the amplifier blocks.
#include "mivoAmp/PreampLaws.h"
#include "mivoAmp/PreampTables.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PreampLaws, HighCutFallsAlongTheSweepLaw)
{
    // Float rounding of the polynomial and the product: a hundredth of a hertz.
    EXPECT_NEAR(preamplaw::highCutHz(0.0f), 15250.0f, 0.01f);
    EXPECT_NEAR(preamplaw::highCutHz(0.5f), 5409.946f, 0.01f);
    EXPECT_NEAR(preamplaw::highCutHz(1.0f), 1237.415f, 0.01f);
}

TEST(PreampLaws, DiodeDriveAndBias)
{
    // The power is formed in double and rounded once: a float step of tolerance.
    EXPECT_NEAR(preamplaw::diodePreGain(0.0f), 0.17782794f, 1e-7f);
    EXPECT_NEAR(preamplaw::diodePreGain(0.5f), 0.218209f, 1e-6f);
    EXPECT_NEAR(preamplaw::diodePreGain(1.0f), 0.35452211f, 1e-7f);
    EXPECT_FLOAT_EQ(preamplaw::bias(0.0f), -0.15f);
    EXPECT_FLOAT_EQ(preamplaw::bias(0.5f), 0.1f);
    EXPECT_FLOAT_EQ(preamplaw::bias(1.0f), 0.35f);
}
