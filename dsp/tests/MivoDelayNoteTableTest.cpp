// The delay pedal's note table: which row a knob picks, its name and its
// length at a tempo, and what it does with values the callers never pass.
#include "Common/Delay/MivoDelayDelayBPM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace mivo_delay_note_table_test
{
TEST(MivoDelayDelayBPM, KnobsPickTheirRowsByName)
{
    struct Case
    {
        float knob;
        const wchar_t* name;
    } cases[] = {
        {0.0f, L"1/32"},         {1.0f, L"1/1"}, {0.2f, L"1/16"},        {0.06666667f, L"1/32t"},
        {0.066f, L"1/32"},       {0.6f, L"1/4"}, {0.53333336f, L"1/8d"}, {0.8666667f, L"1/2t"},
        {0.13333334f, L"1/32d"}, {0.4f, L"1/8"}, {0.8f, L"1/2"},
    };
    const MivoDelayDelayBPM table;
    for (const auto& c : cases)
        EXPECT_EQ(table.getBPMName(c.knob), std::wstring(c.name)) << c.knob;
}

TEST(MivoDelayDelayBPM, LengthsAtATempo)
{
    struct Case
    {
        float knob, bpm, seconds;
    } cases[] = {
        {0.6f, 120.0f, 0.5f}, {0.53333336f, 120.0f, 0.375f}, {0.8666667f, 120.0f, 0.6666667f},
        {1.0f, 120.0f, 2.0f}, {1.0f, 60.0f, 4.0f},           {0.0f, 60.0f, 0.125f},
    };
    const MivoDelayDelayBPM table;
    // The time is rounded to float once, from a double product: exact to the float.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(table.getBPMTime(c.knob, c.bpm), c.seconds) << c.knob << " at " << c.bpm;
}

TEST(MivoDelayDelayBPM, NameAndTimeComeFromTheSameRow)
{
    const MivoDelayDelayBPM table;
    for (int k = 0; k <= 15; ++k)
    {
        const float knob = static_cast<float>(k) / 15.0f;
        const int row = MivoDelayDelayBPM::rowOf(knob);
        ASSERT_EQ(row, k) << "k/15 picks row k";
        EXPECT_EQ(table.getBPMName(knob), std::wstring(s_MivoDelayDelayBPMDatabase[row].name));
        EXPECT_EQ(table.getBPMTime(knob, 60.0f),
                  static_cast<float>(static_cast<double>(s_MivoDelayDelayBPMDatabase[row].fraction) * 4.0));
    }
}

TEST(MivoDelayDelayBPM, ValuesNoCallerPassesStayInTheTable)
{
    const MivoDelayDelayBPM table;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(table.getBPMName(-3.0f), L"1/32");
    EXPECT_EQ(table.getBPMName(nan), L"1/32");
    EXPECT_EQ(table.getBPMName(7.0f), L"1/1");
    EXPECT_EQ(table.getBPMName(inf), L"1/1");
    // A tempo of 0 or less (or not finite) counts as 60 BPM: a finite time.
    for (float bpm : {0.0f, -120.0f, nan, inf})
        EXPECT_FLOAT_EQ(table.getBPMTime(1.0f, bpm), 4.0f) << bpm;
}
} // namespace mivo_delay_note_table_test
