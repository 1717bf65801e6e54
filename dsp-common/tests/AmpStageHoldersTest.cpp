// The holders the amplifier models keep per stage: the bias holder's set-up
// formulas, its DC blocker and zero divisors that leave the stored values
// alone; the tube stage's parts.
#include "AmpStages/AmpBias.h"
#include "AmpStages/AmpTubeStage.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(AmpBias, SetUpFormulas)
{
    // The scope comes before the set-up calls because the attack and release coefficients expected
    // below depend on the 48 kHz rate.
    dsptest::RateScope rate(48000.0f);
    AmpBias b;
    EXPECT_EQ(b.dcFilter().getR(), 0.995f);
    EXPECT_FALSE(b.isDynamic());

    b.setBias(1.0f, 2.0f, 0.5f, 0.25f, 4.0f);
    // Each coefficient is 1 - e^(-1/N), with N the time in samples: 1 ms is 48 samples here and
    // 2.5 ms, for the release, is 120.
    EXPECT_FLOAT_EQ(b.attackCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.001 * 48000.0))));
    EXPECT_FLOAT_EQ(b.releaseCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.0025 * 48000.0))));
    EXPECT_FLOAT_EQ(b.threshold(), 0.25f); // 2 x 0.5 / 4
    EXPECT_FLOAT_EQ(b.biasDC(), 1.125f);   // 2 x 0.25 / 4 + 1
    EXPECT_TRUE(b.isDynamic());

    // The same arithmetic as for the bias above: 2 x 1 / 8 + 1 = 1.25, then 2 x -1 / 2 + 1 = 0. A
    // fixed DC also ends the dynamic mode.
    b.setFixedDC(1.0f, 8.0f);
    EXPECT_FLOAT_EQ(b.biasDC(), 1.25f);
    EXPECT_FALSE(b.isDynamic());
    b.setBiasDC(-1.0f, 2.0f);
    EXPECT_FLOAT_EQ(b.biasDC(), 0.0f);
    b.setScale(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(b.scaleValue(), 1.5f);
    b.setDCFilter(0.99f);
    EXPECT_EQ(b.dcFilter().getR(), 0.99f);
}

TEST(AmpBias, ZeroDivisorKeepsTheStoredValues)
{
    AmpBias b;
    b.setBias(1.0f, 2.0f, 0.5f, 0.25f, 4.0f);
    b.setScale(3.0f, 4.0f);
    // The last argument divides, so each setter must skip its division at 0 and leave the results
    // of the valid calls above.
    b.setBias(1.0f, 2.0f, 0.5f, 0.25f, 0.0f);
    b.setBiasDC(1.0f, 0.0f);
    b.setScale(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(b.threshold(), 0.25f);
    EXPECT_FLOAT_EQ(b.biasDC(), 1.125f);
    EXPECT_FLOAT_EQ(b.scaleValue(), 1.5f);
}

TEST(AmpTubeStage, HoldsACurveAnAntiAliasFilterAndAnAttenuation)
{
    dsptest::RateScope rate(44100.0f);
    AmpTubeStage stage;
    EXPECT_EQ(stage.getAntiAlias().getFactor(), 2);
    EXPECT_EQ(stage.getAntiAlias().getTaps(), 22);
    stage.setAttn(0.5f);
    EXPECT_EQ(stage.getAttn(), 0.5f);

    float segments[8][4] = {};
    // Only the constant term is set, so every segment yields 0.25 whatever the input.
    for (auto& s : segments)
        s[3] = 0.25f;
    // Seven ascending breakpoints separate the eight segments; 0.1 lies between 0 and 0.25.
    const float breakpoints[7] = {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f};
    stage.cubic8Set(segments, breakpoints);
    float x = 0.1f, y = 0.0f;
    stage.getCurve().cubic8Process(&x, &y, 1);
    EXPECT_EQ(y, 0.25f);
}
