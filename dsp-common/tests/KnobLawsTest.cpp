// The shared knob laws, including knob values outside 0..1.
#include "Core/Decibels.h"
#include "Tables/KnobLaws.h"
#include "Tables/Taper.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KnobLaws, PlusMinus15DbAndItsGain)
{
    struct Case
    {
        float knob, db;
    };
    const Case cases[] = {{0.0f, -15.0f},  {0.5f, 0.0f},  {1.0f, 15.0f},          {0.2f, -9.0f},
                          {-1.0f, -15.0f}, {2.0f, 15.0f}, {std::nanf(""), -15.0f}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(plusMinus15Db(c.knob), c.db) << c.knob;
        EXPECT_EQ(plusMinus15Gain(c.knob), dbToGain(plusMinus15Db(c.knob))) << c.knob;
    }
    // The same float expression the landed blocks wrote out.
    EXPECT_EQ(plusMinus15Db(0.37f), 30.0f * 0.37f - 15.0f);
}

TEST(KnobLaws, TapersClampTheKnob)
{
    EXPECT_EQ(audioTaperKnob(0.3f), audioTaper(0.3f));
    EXPECT_EQ(audioTaperKnob(-2.0f), 0.0f);
    EXPECT_EQ(audioTaperKnob(5.0f), audioTaper(1.0f));
    EXPECT_EQ(taperKnob(4, 0.6f), taperGain(4, 0.6f));
    EXPECT_EQ(taperKnob(4, 1.5f), taperGain(4, 1.0f));
    // The ranges the blocks spell out as audioTaper(x) x span + low.
    EXPECT_EQ(audioTaperRange(0.4f, 20.0f, 700.0f), audioTaper(0.4f) * 680.0f + 20.0f);
    EXPECT_EQ(audioTaperRange(0.9f, 3000.0f, 14000.0f), audioTaper(0.9f) * 11000.0f + 3000.0f);
    EXPECT_EQ(audioTaperRange(std::nanf(""), 150.0f, 3000.0f), 150.0f);
}
