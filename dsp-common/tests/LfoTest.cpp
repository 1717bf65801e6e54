// The LFO: its four shapes, rate and phase, tempo sync through the note
// divisions, and bad rates and tempos.
#include "Modulation/Lfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(Lfo, ShapesAtQuarterCycles)
{
    using S = Lfo::Shape;
    struct Case
    {
        S shape;
        float at[4]; // phase 0, 0.25, 0.5, 0.75
    };
    const Case cases[] = {
        {S::Sine, {0.0f, 1.0f, 0.0f, -1.0f}},
        {S::Triangle, {0.0f, 1.0f, 0.0f, -1.0f}},
        {S::Square, {1.0f, 1.0f, -1.0f, -1.0f}},
        {S::Ramp, {-1.0f, -0.5f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases)
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(Lfo::valueAt(c.shape, 0.25 * q), c.at[q], 1e-7f) << static_cast<int>(c.shape) << " " << q;
}

TEST(Lfo, OneCyclePerPeriodFromTheSetPhase)
{
    for (double rate : {44100.0, 96000.0})
    {
        Lfo lfo;
        lfo.setSampleRate(rate);
        lfo.setShape(Lfo::Shape::Ramp);
        lfo.setRate(rate / 100.0); // 100 samples per cycle
        lfo.setPhase(1.25);        // wraps to 0.25
        std::vector<float> out(100);
        lfo.process(out.data(), 100);
        EXPECT_NEAR(out[0], -0.5f, 1e-6f);
        EXPECT_NEAR(out[74], 0.98f, 1e-5f);   // phase 0.99
        EXPECT_NEAR(out[76], -0.98f, 1e-5f);  // wrapped: phase 0.01
        EXPECT_NEAR(lfo.phase(), 0.25, 1e-9); // one full cycle
    }
}

TEST(Lfo, TempoSyncGivesOneCyclePerDivisionAndIgnoresBadTempos)
{
    Lfo lfo;
    lfo.setSampleRate(48000.0);
    lfo.setTempoSync(0.5f, 120.0f); // row 6: a dotted eighth, 0.1875 of a whole note = 0.375 s at 120 BPM
    EXPECT_NEAR(lfo.rateHz(), 1.0 / 0.375, 1e-5);
    for (float bad : {0.0f, -60.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        lfo.setTempoSync(0.5f, bad); // the last valid tempo stands
        EXPECT_NEAR(lfo.rateHz(), 1.0 / 0.375, 1e-5) << bad;
    }
}

TEST(Lfo, BadRatesAndPhasesStayInRange)
{
    Lfo lfo;
    lfo.setSampleRate(-1.0); // ignored: 44100 stays
    const double inf = std::numeric_limits<double>::infinity();
    for (double hz : {-5.0, std::nan(""), inf, 1e9})
    {
        lfo.setRate(hz);
        EXPECT_GE(lfo.rateHz(), 0.0) << hz;
        EXPECT_LE(lfo.rateHz(), 22050.0) << hz;
        for (int i = 0; i < 10; ++i)
        {
            const float v = lfo.next();
            EXPECT_TRUE(v >= -1.0f && v <= 1.0f) << hz;
            EXPECT_TRUE(lfo.phase() >= 0.0 && lfo.phase() < 1.0) << hz;
        }
    }
    for (double p : {std::nan(""), -inf, -1e-300, -0.25})
    {
        lfo.setPhase(p);
        EXPECT_TRUE(lfo.phase() >= 0.0 && lfo.phase() < 1.0) << p;
    }
}
