#include "Modulation/LFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace modulation_lfo_test
{
std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

LFO at44100(int type, float rate, float depth = 1.0f)
{
    LFO lfo;
    lfo.setSampleRate(44100.0f);
    lfo.setType(type);
    lfo.setRate(rate);
    lfo.setDepth(depth);
    return lfo;
}

// Samples until the pulse level reaches `level` (at most `limit`).
int samplesUntil(LFO& lfo, float level, int limit = 100000)
{
    for (int k = 1; k <= limit; ++k)
    {
        lfo.getValue();
        lfo.updateCnt();
        if (lfo.pulseLevel() == level)
            return k;
    }
    return -1;
}

TEST(ModulationLfo, DutyTypesAndNames)
{
    LFO lfo;
    lfo.setDuty(0.0f);
    EXPECT_FLOAT_EQ(lfo.getDuty(), 0.2f);
    lfo.setDuty(1.0f);
    EXPECT_FLOAT_EQ(lfo.getDuty(), 0.8f);
    EXPECT_EQ(lfo.getType(), 1);
    EXPECT_EQ(narrow(lfo.getTypeName()), "Sine");
    for (int t : {9, 12})
    {
        lfo.setType(t);
        EXPECT_EQ(lfo.getType(), 0);
        EXPECT_EQ(narrow(lfo.getTypeName()), "Triangle");
    }
    lfo.setType(-3);
    EXPECT_EQ(narrow(lfo.getTypeName()), "??");
    lfo.setType(8);
    EXPECT_EQ(narrow(lfo.getTypeName()), "Rounded Pulse");
}

// Pulse edges: type 2 falls to -1 in 23 samples; full rises of types 7 and 3.
TEST(ModulationLfo, PulseEdges)
{
    LFO fast = at44100(2, 1.0f);
    EXPECT_EQ(samplesUntil(fast, -1.0f), 23);

    struct Case
    {
        int type;
        int rise;
    };
    for (const Case c : {Case{7, 3087}, Case{3, 442}, Case{8, 3087}})
    {
        LFO lfo = at44100(c.type, 1.0f);
        ASSERT_GT(samplesUntil(lfo, -1.0f), 0) << c.type;
        // A stopped sweep sits in the high part: the level rises to +1.
        lfo.setRate(0.0f);
        lfo.reset();
        // Tolerance: float steps may land a sample either side of the whole swing.
        EXPECT_NEAR(samplesUntil(lfo, 1.0f), c.rise, 1) << c.type;
    }
}

TEST(ModulationLfo, SettledTriangle)
{
    LFO lfo = at44100(0, 1.0f);
    std::vector<float> skip(44100);
    for (int k = 0; k < 10; ++k)
        lfo.getVector(skip.data(), 44100);
    while (lfo.position() != 0)
    {
        lfo.getValue();
        lfo.updateCnt();
    }
    std::vector<float> y(44100);
    lfo.getVector(y.data(), 44100);
    // Tolerance: the depth glide settles a few float steps below 1.
    EXPECT_NEAR(y[0], -1.0f, 1e-5f);
    EXPECT_NEAR(y[22050], 1.0f, 1e-5f);
    EXPECT_NEAR(y[44099], -1.0f, 1e-3f);
}

TEST(ModulationLfo, FirstSineValuesFadeIn)
{
    LFO lfo = at44100(1, 1.0f);
    std::vector<float> y(4);
    lfo.getVector(y.data(), 4);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_GT(y[3], 0.0f);
    EXPECT_LT(y[3], 1e-4f);
    const LFO before = lfo;
    lfo.getVector(y.data(), 0);
    lfo.getVector(y.data(), -4);
    EXPECT_EQ(lfo.position(), before.position());
    EXPECT_EQ(lfo.rateInUse(), before.rateInUse());
}

TEST(ModulationLfo, RotaryAccelerationTimeConstant)
{
    LFO lfo = at44100(1, 1.0f);
    lfo.setRotaryAcceleration(1000.0f);
    std::vector<float> y(44100);
    for (int k = 0; k < 20; ++k)
        lfo.getVectorRotary(y.data(), 44100);
    // The float glide stalls where its step falls below half a float step: about 1.3e-3 short.
    ASSERT_NEAR(lfo.rateInUse(), 1.0f, 2e-3f);
    const float start = lfo.rateInUse();
    lfo.setRate(7.0f);
    lfo.getVectorRotary(y.data(), 44100);
    // One time constant: 1 - 1/e of the step.
    EXPECT_NEAR((lfo.rateInUse() - start) / (7.0f - start), 1.0f - std::exp(-1.0f), 1e-3f);
    for (float v : y)
        ASSERT_LE(std::fabs(v), 1.0f);
}

TEST(ModulationLfo, StoppedSweepRestsAtItsEnd)
{
    LFO triangle = at44100(0, 0.0f);
    LFO sine = at44100(1, 0.0f);
    sine.setPhase(0.7f);
    std::vector<float> y(1000), s(1000);
    for (int k = 0; k < 20; ++k)
    {
        triangle.getVector(y.data(), 1000);
        sine.getVectorRotary(s.data(), 1000); // glides the phase offset in (22 ms)
    }
    // Tolerance: the depth glide settles a few float steps below 1.
    EXPECT_NEAR(y.front(), 1.0f, 1e-5f);
    EXPECT_NEAR(y.back(), 1.0f, 1e-5f);
    // Tolerance: the float phase glide stalls about 6e-5 short of its target.
    EXPECT_NEAR(s.back(), std::sin(0.7f), 1e-4f);
    // The counter keeps counting at rate 0, and comes back once the rate does.
    EXPECT_GT(triangle.position(), 19000);
    triangle.setRate(1000.0f);
    triangle.getVector(y.data(), 1000);
    EXPECT_LT(triangle.position(), 1000);
}

TEST(ModulationLfo, PeriodShiftedCopyIsHalfAPeriodOn)
{
    LFO lfo = at44100(0, 10.0f);
    lfo.setPeriodShift(0.5f);
    std::vector<float> a(44100), b(44100);
    for (int k = 0; k < 10; ++k)
        lfo.getVectorsPeriodShift(a.data(), b.data(), 44100);
    // Opposite extremes at the same instant on a settled triangle.
    for (int i = 0; i < 44100; i += 97)
        EXPECT_NEAR(a[static_cast<size_t>(i)], -b[static_cast<size_t>(i)], 2e-3f) << i;
}
} // namespace modulation_lfo_test
