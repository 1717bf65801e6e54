// The power-supply sag: the hard knee, its envelope follower, the linear-law
// gains, and set-ups that must not produce an infinity or NaN.
#include "DspTestSupport.h"
#include "Dynamics/PowerSupply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using dsptest::RateScope;

TEST(PowerSupply, HardKneeOutputPeakIsThresholdPlusExcessOverRatio)
{
    PowerSupply ps;
    // Instant attack and a very slow release: the first sample of 1 meets an envelope of 1.
    ps.setPowerSupplyHardKnee(0.0f, 1e6f, 0.5f, 4.0f);
    float x = 1.0f, y = 0.0f;
    ps.processHardKnee(&x, &y, 1);
    EXPECT_EQ(ps.envelopeValue(), 1.0f);
    EXPECT_FLOAT_EQ(y, 0.625f); // 0.5 + (1 - 0.5) / 4
}

TEST(PowerSupply, BelowTheThresholdTheSignalPassesUnchanged)
{
    RateScope rate(48000.0f);
    PowerSupply ps;
    ps.setPowerSupplyHardKnee(0.005f, 0.065f, 0.2660725f, 6.5f);
    const auto in = dsptest::sine(4800, 440.0, 48000.0, 0.25f);
    std::vector<float> out(in.size());
    ps.processHardKnee(in.data(), out.data(), static_cast<int>(in.size()));
    EXPECT_EQ(out, in);
}

TEST(PowerSupply, EnvelopeDecaysBeforeItRises)
{
    RateScope rate(44100.0f);
    PowerSupply ps;
    ps.setPowerSupplyHardKnee(0.005f, 0.065f, 0.2f, 4.0f);
    EXPECT_FLOAT_EQ(ps.attackCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * 44100.0))));
    EXPECT_FLOAT_EQ(ps.releaseCoefficient(), static_cast<float>(1.0 - std::exp(-1.0 / (0.065 * 44100.0))));
    std::vector<float> loud(44100, 0.8f);
    ps.processHardKnee(loud.data(), loud.data(), 44100);
    // A steady level settles where decay and rise balance: just below the level.
    const double a = ps.attackCoefficient(), r = ps.releaseCoefficient();
    const double settled = 0.8 * a / (a + r - a * r);
    EXPECT_NEAR(ps.envelopeValue(), settled, 1e-4);
    EXPECT_LT(ps.envelopeValue(), 0.8f);
    // And the output follows the knee at that envelope.
    const double gain = 0.2 / settled * (1.0 - 1.0 / 4.0) + 1.0 / 4.0;
    EXPECT_NEAR(loud.back(), 0.8 * gain, 1e-4);
}

TEST(PowerSupply, LinearLawGainsLeaveTheAudioAlone)
{
    PowerSupply ps;
    ps.setAttack(0.0f);
    ps.setRelease(1e6f);
    ps.setThreshX(0.5f);
    ps.setRatioX(2.0f);
    ps.setThreshY(2.0f);
    ps.setRatioY(2.0f);
    ps.setThreshZ(0.25f);
    ps.setRatioZ(4.0f);
    float x = 1.0f;
    float g0, g1, g2;
    float* gains[3] = {&g0, &g1, &g2};
    ps.process(&x, gains, 1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(g0, 1.0f - (0.5f - 1.0f) * (0.5f - 1.0f)); // 0.75
    EXPECT_EQ(g1, 1.0f);                                       // below its threshold
    EXPECT_FLOAT_EQ(g2, 1.0f - (0.25f - 1.0f) * (0.25f - 1.0f));

    float buf = 1.0f;
    ps.processSoftKnee(&buf, 1);
    EXPECT_FLOAT_EQ(buf, g2);
    EXPECT_FLOAT_EQ(PowerSupply::calcMakeupGain(3.0f, 2.0f), (9.0f - 6.0f - 2.0f + 1.0f) / (18.0f - 12.0f));
}

TEST(PowerSupply, DegenerateSetUpsStayFinite)
{
    struct Case
    {
        float attack, release, threshold, ratio;
    };
    const Case cases[] = {{0.005f, 0.065f, 0.5f, 1.0f},  {0.005f, 0.065f, 0.5f, 0.0f},
                          {0.005f, 0.065f, 0.5f, -3.0f}, {-1.0f, -1.0f, 0.0f, 4.0f},
                          {0.0f, 0.0f, -0.5f, 4.0f},     {0.005f, 0.065f, 0.5f, std::nanf("")}};
    for (const Case& c : cases)
    {
        PowerSupply ps;
        ps.setPowerSupplyHardKnee(c.attack, c.release, c.threshold, c.ratio);
        std::vector<float> buf = dsptest::sine(2000, 300.0, 44100.0);
        buf.insert(buf.end(), 500, 0.0f); // silence after signal: envelope toward 0
        ps.processHardKnee(buf.data(), buf.data(), static_cast<int>(buf.size()));
        for (float v : buf)
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << c.ratio << " " << c.threshold;
    }
}
