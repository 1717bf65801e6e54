// The generated databases: every rate holds all fourteen types with the same
// gains and corners, and the JCM800 reference point.
#include "Tables/TonestackDatabase.h"
#include "ThreeBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{
const TonestackDatabase* const kDatabases[] = {&s_TonestackDatabase_22, &s_TonestackDatabase_32,
                                               &s_TonestackDatabase_44, &s_TonestackDatabase_48,
                                               &s_TonestackDatabase_88, &s_TonestackDatabase_96};
constexpr double kRates[] = {22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0};

double corner(float b0, double rate)
{
    return -std::log(1.0 - double(b0)) * rate / (2.0 * M_PI);
}

// The three-band setting stored at a grid point of a table made for `rate`.
tonegen::ThreeBand stored(const float* table, int b, int m, int t, double rate)
{
    return {table[tonestackIndex(b, m, t, 0)], table[tonestackIndex(b, m, t, 1)], table[tonestackIndex(b, m, t, 2)],
            corner(table[tonestackIndex(b, m, t, 3)], rate), corner(table[tonestackIndex(b, m, t, 4)], rate)};
}
} // namespace

TEST(TonestackTables, EveryRateHoldsTheFourteenTypesInOrder)
{
    const char* names[] = {"Bassman59",  "JCM800", "EVH3",    "Rect2", "AC30TB", "Dlx57",   "Dlx65",
                           "SuperSonic", "AD30",   "Sansamp", "DC30",  "DR103",  "Fire625", "Route66"};
    for (const TonestackDatabase* db : kDatabases)
    {
        ASSERT_EQ(db->count, 14);
        for (int t = 0; t < 14; ++t)
        {
            EXPECT_STREQ(db->entries[t].name, names[t]);
            EXPECT_NE(db->entries[t].table, nullptr) << names[t];
        }
    }
}

TEST(TonestackTables, GainsAndCornersAreTheSameAtEveryRate)
{
    const TonestackDatabase& reference = s_TonestackDatabase_44;
    for (size_t r = 0; r < std::size(kDatabases); ++r)
        for (int t = 0; t < 14; ++t)
        {
            const float* table = kDatabases[r]->entries[t].table;
            const float* ref = reference.entries[t].table;
            for (int p = 0; p < 125; ++p)
            {
                for (int i = 0; i < 3; ++i)
                    ASSERT_EQ(table[p * 5 + i], ref[p * 5 + i]) << "type " << t << " rate " << kRates[r];
                // b0 is stored as float: the corner it gives back agrees to
                // float rounding (relative 1e-4 even for the smallest b0).
                for (int i = 3; i < 5; ++i)
                    ASSERT_NEAR(corner(table[p * 5 + i], kRates[r]) / corner(ref[p * 5 + i], 44100.0), 1.0, 1.0e-4)
                        << "type " << t << " rate " << kRates[r];
            }
        }
}

TEST(TonestackTables, Jcm800MidPointIsNearTheReferenceRow)
{
    // Reference row: gains 0.76356, 0.21956, 0.65156; corners 200 and 1800 Hz.
    // Near: each gain within 1 dB, each corner within a third of an octave.
    const tonegen::ThreeBand row = stored(s_TonestackDatabase_44.entries[1].table, 2, 2, 2, 44100.0);
    EXPECT_LT(std::fabs(20.0 * std::log10(row.gLow / 0.76356)), 1.0) << row.gLow;
    EXPECT_LT(std::fabs(20.0 * std::log10(row.gMid / 0.21956)), 1.0) << row.gMid;
    EXPECT_LT(std::fabs(20.0 * std::log10(row.gHigh / 0.65156)), 1.0) << row.gHigh;
    EXPECT_LT(std::fabs(std::log2(row.f1 / 200.0)), 1.0 / 3.0) << row.f1;
    EXPECT_LT(std::fabs(std::log2(row.f2 / 1800.0)), 1.0 / 3.0) << row.f2;
}
