// The drive pedals' tone and gain knob tables: every set at every rate (and
// at a rate without a stored table) against the corner rule, the stored
// exceptions exactly, and the examples of interpolation between rows.
#include "Common/Distortion/ToneKnobTables.h"
#include "DriveTestSupport.h"
#include "Tables/GainKnob.h"
#include "mivoAmp/PreampTables.h"

#include <gtest/gtest.h>

namespace drive_tone_tables_test
{
namespace
{
using drivetest::RateScope;
using drivetest::ruleB0;

struct SetCase
{
    const char* name;
    const KnobTableSet* set;
};
const SetCase kSets[] = {
    {"TS9", &kToneKnobTS9},          {"OCD", &kToneKnobOCD},         {"Muff", &kToneKnobMuff},
    {"fuzzVol", &kFuzzVol},          {"JCM800 A", &kGainJCM800SetA}, {"JCM800 B", &kGainJCM800SetB},
    {"presence", &kPresenceSansamp},
};

// The stored coefficients that keep their own value: set, rate, row, column, value.
struct Exception
{
    const KnobTableSet* set;
    float rate;
    int row, column;
    float value;
};
const Exception kExceptions[] = {
    {&kToneKnobOCD, 22050.0f, 4, 4, 0.84683275f},
    {&kToneKnobOCD, 32000.0f, 4, 4, 0.72632533f},
    {&kToneKnobMuff, 22050.0f, 1, 4, 0.6828335f},
};

const Exception* exceptionAt(const KnobTableSet* set, float rate, int row, int column)
{
    for (const Exception& e : kExceptions)
        if (e.set == set && e.rate == rate && e.row == row && e.column == column)
            return &e;
    return nullptr;
}
} // namespace

TEST(DriveToneTables, EveryRateFollowsTheCornerRuleExceptTheStoredValues)
{
    // The six table rates and one without stored tables: every user has a table at any rate.
    const float rates[] = {22050.0f, 24000.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};
    for (const SetCase& c : kSets)
        for (float rate : rates)
        {
            RateScope scope(rate);
            GainKnob knob;
            knob.setKnobTables(*c.set);
            ASSERT_NE(knob.knobData(), nullptr) << c.name << " " << rate;
            const KnobTable& t = *knob.knobData();
            const KnobRows& rows = *c.set->rows;
            for (int r = 0; r < kKnobRows; ++r)
            {
                EXPECT_EQ(t[r][0], rows[r].lowGain);
                EXPECT_EQ(t[r][1], rows[r].midGain);
                EXPECT_EQ(t[r][2], rows[r].highGain);
                const float corners[2] = {rows[r].cornerA, rows[r].cornerB};
                for (int k = 0; k < 2; ++k)
                {
                    const Exception* e = exceptionAt(c.set, rate, r, 3 + k);
                    if (e != nullptr)
                        EXPECT_EQ(t[r][3 + k], e->value) << c.name << " " << rate << " row " << r;
                    else // the tolerance the corners are given to
                        EXPECT_NEAR(t[r][3 + k], ruleB0(corners[k], rate), 2e-6)
                            << c.name << " " << rate << " row " << r << " column " << 3 + k;
                }
            }
        }
}

TEST(DriveToneTables, ExamplesOfTheSets)
{
    struct Case
    {
        const KnobTableSet* set;
        float rate;
        int row, column;
        float expected;
        float tolerance; // the digits the example is given to
    } cases[] = {
        {&kToneKnobTS9, 22050.0f, 0, 3, 0.0169518f, 5e-8f}, {&kToneKnobTS9, 96000.0f, 0, 3, 0.0039193f, 5e-8f},
        {&kToneKnobOCD, 22050.0f, 4, 4, 0.84683275f, 0.0f}, // not the rule's 0.8475138
        {&kFuzzVol, 44100.0f, 0, 0, 0.042168f, 0.0f},       {&kFuzzVol, 44100.0f, 4, 0, 0.030262f, 0.0f},
    };
    for (const Case& c : cases)
    {
        RateScope scope(c.rate);
        GainKnob knob;
        knob.setKnobTables(*c.set);
        EXPECT_NEAR((*knob.knobData())[c.row][c.column], c.expected, c.tolerance) << c.rate;
    }
    // Set A is the preamps' JCM800 knob itself, not a copy; set B shares its corners and top rows.
    EXPECT_EQ(kGainJCM800SetA.rows, &kGainJCM800);
    for (int r = 0; r < kKnobRows; ++r)
    {
        EXPECT_EQ(kGainJCM800SetBRows[r].cornerA, kGainJCM800[r].cornerA);
        EXPECT_EQ(kGainJCM800SetBRows[r].cornerB, kGainJCM800[r].cornerB);
    }
    EXPECT_EQ(kGainJCM800SetBRows[4].highGain, kGainJCM800[4].highGain);
}

TEST(DriveToneTables, KnobPositionsGiveRowsAndTheirBlend)
{
    RateScope scope(44100.0f);
    GainKnob knob;
    knob.setKnobTables(kToneKnobTS9);
    const KnobTable& t = *knob.knobData();
    struct Case
    {
        float knob;
        int lower, upper;
        float weightOfUpper;
    } cases[] = {{0.0f, 0, 0, 0.0f}, {1.0f, 4, 4, 0.0f}, {0.3f, 1, 2, 0.2f}};
    for (const Case& c : cases)
    {
        knob.setKnob(c.knob);
        for (int i = 0; i < 3; ++i)
            // float interpolation of two float rows: a few ulps of values below 1
            EXPECT_NEAR(knob.targetGains()[i], (1 - c.weightOfUpper) * t[c.lower][i] + c.weightOfUpper * t[c.upper][i],
                        1e-7f)
                << c.knob;
        EXPECT_NEAR(knob.splitB0A(), (1 - c.weightOfUpper) * t[c.lower][3] + c.weightOfUpper * t[c.upper][3], 1e-7f);
        EXPECT_NEAR(knob.splitB0B(), (1 - c.weightOfUpper) * t[c.lower][4] + c.weightOfUpper * t[c.upper][4], 1e-7f);
    }
    knob.setKnob(1.0f);
    EXPECT_EQ(knob.targetGains()[1], 0.0f); // the TS9 set's top row has no middle band
}
} // namespace drive_tone_tables_test
