// Note divisions of the tempo-synced knobs.
#include "Tempo/DelayBPM.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DelayBPM, KnobPicksTheDivisionRow)
{
    DelayBPM d;
    struct Case
    {
        float knob;
        const wchar_t* name;
    };
    // The expected rows fit a knob scaled by 13 with the fraction dropped: 0.99 gives 12.87, so
    // row 12, not the last. Knobs outside 0 to 1 take the nearest end row, and NaN the first.
    const Case cases[] = {
        {0.0f, L"1/32"},  {0.5f, L"1/8d"},  {1.0f, L"1/1"}, {0.08f, L"1/16"},
        {0.99f, L"1/2d"}, {-2.0f, L"1/32"}, {5.0f, L"1/1"}, {std::numeric_limits<float>::quiet_NaN(), L"1/32"}};
    for (const Case& c : cases)
        EXPECT_EQ(d.getBPMName(c.knob), c.name) << c.knob;
}

TEST(DelayBPM, DurationsAtTheTempo)
{
    DelayBPM d;
    const float quarter = 7.0f / 13.0f, quarterTriplet = 8.0f / 13.0f;
    EXPECT_EQ(d.getBPMName(quarter), L"1/4");
    EXPECT_FLOAT_EQ(d.getBPMTime(quarter, 120.0f), 0.5f);
    // A triplet lasts two thirds of its plain note: 0.5 s * 2/3.
    EXPECT_NEAR(d.getBPMTime(quarterTriplet, 120.0f), 0.33333f, 1e-5f);
    EXPECT_FLOAT_EQ(d.getBPMTime(1.0f, 60.0f), 4.0f);
    // A beat at 150 BPM is 0.4 s, and 1/32 is an eighth of it.
    EXPECT_FLOAT_EQ(d.getBPMTime(0.0f, 150.0f), 0.05f);
}

TEST(DelayBPM, TempoOfZeroOrLessIsIgnored)
{
    // The calls share one object and their order matters, because each rejected tempo falls back
    // on what the earlier calls left.
    DelayBPM d;
    EXPECT_FLOAT_EQ(d.getBPMTime(7.0f / 13.0f, 0.0f), 1.0f); // 60 BPM until a tempo is given
    EXPECT_FLOAT_EQ(d.getBPMTime(7.0f / 13.0f, 120.0f), 0.5f);
    EXPECT_FLOAT_EQ(d.getBPMTime(7.0f / 13.0f, -90.0f), 0.5f); // the last valid tempo stands
    EXPECT_FLOAT_EQ(d.getBPMTime(7.0f / 13.0f, std::numeric_limits<float>::infinity()), 0.5f);
}
