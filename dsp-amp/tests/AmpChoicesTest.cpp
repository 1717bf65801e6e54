// Decoding of discrete choices and the knob ranges of the stage and topology switches.
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ampchoice;

TEST(AmpChoices, ExactCodesMatchOnlyTheFloatsThePageSends)
{
    struct Case
    {
        float x;
        int count;
        int expected;
    } cases[] = {
        {0.0f, 5, 0}, {0.001f, 5, 1}, {0.003f, 5, 3}, {0.004f, 5, 4},
        {0.005f, 5, -1}, // past the last choice
        {0.005f, 6, 5},
        {0.0015f, 5, -1}, // between two codes: nothing
        {0.5f, 5, -1},
        {-0.001f, 5, -1},
        {std::nextafter(0.002f, 1.0f), 5, -1}, // one step off
    };
    for (const auto& c : cases)
        EXPECT_EQ(exactCode(c.x, c.count), c.expected) << c.x;
}

TEST(AmpChoices, RangeCodesSplitAtTheMidpoints)
{
    EXPECT_EQ(rangeCode(0.0012f, 5), 1);  // 12AT7
    EXPECT_EQ(rangeCode(0.0049f, 5), -1); // past 0.0045: nothing
    EXPECT_EQ(rangeCode(0.0049f, 6), 5);  // power tubes: KT88
    EXPECT_EQ(rangeCode(0.006f, 6), -1);
    EXPECT_EQ(rangeCode(-0.5f, 6), 0);
    EXPECT_EQ(rangeCodeWide(0.001f, 3), 1);
    EXPECT_EQ(rangeCodeWide(0.5f, 3), -1);
}

TEST(AmpChoices, StageLimitsCompareTheFloatWidenedToDouble)
{
    // 0.3f lies just above 0.3 and 0.7f just below 0.7.
    struct Case
    {
        float x;
        int stages;
    } cases[] = {{0.0f, 1}, {0.29f, 1}, {0.3f, 2}, {0.4f, 3}, {0.59f, 3}, {0.6f, 4}, {0.7f, 4}, {0.71f, 5}, {1.0f, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(knobRange(c.x, kPreampStageLimits, 4) + 1, c.stages) << c.x;
}
