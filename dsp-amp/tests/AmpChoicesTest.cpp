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
        {0.0f, 5, 0},   {0.001f, 5, 1},   {0.003f, 5, 3},
        {0.004f, 5, 4}, {0.005f, 5, -1},                                         // past the last choice
        {0.005f, 6, 5}, {0.0015f, 5, -1},                                        // between two codes: nothing
        {0.5f, 5, -1},  {-0.001f, 5, -1}, {std::nextafter(0.002f, 1.0f), 5, -1}, // one step off
    };
    for (const auto& c : cases)
        EXPECT_EQ(exactCode(c.x, c.count), c.expected) << c.x;
}

TEST(AmpChoices, CodesBeyondEightAreTheFloatsThePageSends)
{
    // The tonestack's 21 type codes: each is the float literal of k x 0.001.
    const float literals[] = {0.008f, 0.009f, 0.010f, 0.014f, 0.019f, 0.020f, 0.021f};
    const int codes[] = {8, 9, 10, 14, 19, 20, 21};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(codeValue(codes[i]), literals[i]) << codes[i];
        EXPECT_EQ(exactCode(literals[i], 22), codes[i]);
    }
    EXPECT_EQ(exactCode(0.0095f, 22), -1);
    EXPECT_EQ(exactCode(0.021f, 21), -1);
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

TEST(AmpChoices, RangeCodesServeKnobsOfAnyLength)
{
    // An 11-entry knob: every code decodes to itself in both readings, and
    // the split lies exactly at the mid-point literal (k + 0.5) x 0.001.
    const float midpoints[] = {0.0005f, 0.0015f, 0.0025f, 0.0035f, 0.0045f, 0.0055f,
                               0.0065f, 0.0075f, 0.0085f, 0.0095f, 0.0105f};
    constexpr int kEntries = 11;
    for (int k = 0; k < kEntries; ++k)
    {
        EXPECT_EQ(rangeCode(codeValue(k), kEntries), k) << k;
        EXPECT_EQ(rangeCodeWide(codeValue(k), kEntries), k) << k;
        EXPECT_EQ(rangeCode(std::nextafter(midpoints[k], 0.0f), kEntries), k) << k;
        EXPECT_EQ(rangeCode(midpoints[k], kEntries), k + 1 < kEntries ? k + 1 : -1) << k;
    }
    EXPECT_EQ(rangeCodeWide(0.0085f, kEntries), 9); // 0.0085f lies just above 0.0085
    EXPECT_EQ(rangeCodeWide(0.0084f, kEntries), 8);
    EXPECT_EQ(rangeCodeWide(0.011f, kEntries), -1);
    EXPECT_EQ(rangeCode(0.011f, kEntries), -1);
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
