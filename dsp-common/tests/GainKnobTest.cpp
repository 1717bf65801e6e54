// The table-driven gain knob: row interpolation, clamping, tables computed
// for rates without one, the per-block glide and the band split.
#include "DspTestSupport.h"
#include "Tables/GainKnob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using dsptest::RateScope;

namespace
{
// A volume knob as gains and corners (Hz).
const KnobRows kVolumeRows = {
    {0.0f, 0.0f, 0.0035f, 510.0f, 3690.0f},
    {0.00645175f, 0.02745175f, 0.25f, 130.0f, 3510.0f},
    {0.01348625f, 0.07298625f, 0.25f, 120.0f, 1790.0f},
    {0.092055f, 0.246055f, 0.5f, 100.0f, 1180.0f},
    {0.215278f, 0.649278f, 1.0f, 60.0f, 1030.0f},
};

void expectRow(const GainKnob& k, const float (&expected)[5], float tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(k.targetGains()[i], expected[i], tolerance) << i;
    EXPECT_NEAR(k.splitB0A(), expected[3], tolerance);
    EXPECT_NEAR(k.splitB0B(), expected[4], tolerance);
}

float cornerOf(float b0, float rate)
{
    return static_cast<float>(-std::log(1.0 - b0) * rate / (2.0 * M_PI));
}
} // namespace

TEST(GainKnob, KnobPositionsInterpolateBetweenRows)
{
    KnobTable table;
    computeKnobTable(kVolumeRows, 44100.0f, table);
    GainKnob k;
    k.setKnobData(&table);

    k.setKnob(1.0f);
    expectRow(k, table[4], 0.0f); // row 4 exactly
    k.setKnob(0.5f);
    expectRow(k, table[2], 0.0f);

    k.setKnob(0.125f); // the mean of rows 0 and 1
    float mean[5], mix[5];
    for (int i = 0; i < 5; ++i)
    {
        mean[i] = (table[0][i] + table[1][i]) / 2.0f;
        mix[i] = 0.6f * table[2][i] + 0.4f * table[3][i];
    }
    expectRow(k, mean, 1e-7f);
    k.setKnob(0.6f); // 0.6 of row 2 and 0.4 of row 3
    expectRow(k, mix, 1e-6f);
}

TEST(GainKnob, ValuesOutsideTheRangeNeverReadPastTheTable)
{
    // A sixth row of NaN right after the table: reading it would show.
    float guarded[6][5];
    computeKnobTable(kVolumeRows, 44100.0f, *reinterpret_cast<KnobTable*>(guarded));
    for (float& v : guarded[5])
        v = std::numeric_limits<float>::quiet_NaN();
    GainKnob k;
    k.setKnobData(reinterpret_cast<const KnobTable*>(guarded));

    k.setKnob(1.7f);
    EXPECT_EQ(k.knob(), 1.7f); // stored as given
    expectRow(k, guarded[4], 0.0f);
    k.setKnob(-0.5f);
    expectRow(k, guarded[0], 0.0f);
    k.setKnob(std::numeric_limits<float>::quiet_NaN());
    expectRow(k, guarded[0], 0.0f);
}

TEST(GainKnob, KnobWithoutTableKeepsItsSettings)
{
    GainKnob k;
    k.setKnob(0.7f);
    EXPECT_EQ(k.knob(), 0.7f);
    EXPECT_EQ(k.knobData(), nullptr);
    EXPECT_EQ(k.targetGains()[0], 0.0f);
    std::vector<float> buf(64, 1.0f);
    k.process(buf.data(), buf.data(), 64);
    for (float v : buf)
        EXPECT_EQ(v, 0.0f); // applied gains start at 0
}

TEST(GainKnob, MissingRateTableIsComputedFromTheRows)
{
    KnobTable stored44;
    computeKnobTable(kVolumeRows, 44100.0f, stored44);
    KnobTableSet set;
    set.tables[tableRateIndex(44100.0f)] = &stored44;
    set.rows = &kVolumeRows;

    GainKnob k;
    {
        RateScope rate(44100.0f);
        k.setKnobTables(set);
        EXPECT_EQ(k.knobData(), &stored44); // the stored table where there is one
        k.setKnob(0.3f);
    }
    const float gains44[3] = {k.targetGains()[0], k.targetGains()[1], k.targetGains()[2]};
    const float cornerA44 = cornerOf(k.splitB0A(), 44100.0f), cornerB44 = cornerOf(k.splitB0B(), 44100.0f);

    RateScope rate(48000.0f);
    k.setKnobTables(set);
    ASSERT_NE(k.knobData(), nullptr);
    EXPECT_NE(k.knobData(), &stored44);
    k.setKnob(0.3f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(k.targetGains()[i], gains44[i]);
    // Interpolated b0 values map back to nearly the same corners (the corner is
    // not linear in b0, so the two rates differ by a fraction of a percent).
    EXPECT_NEAR(cornerOf(k.splitB0A(), 48000.0f), cornerA44, 0.005f * cornerA44);
    EXPECT_NEAR(cornerOf(k.splitB0B(), 48000.0f), cornerB44, 0.005f * cornerB44);
    // At a row the corners are those of the row.
    k.setKnob(0.25f);
    EXPECT_NEAR(cornerOf(k.splitB0A(), 48000.0f), 130.0f, 0.01f);
    EXPECT_NEAR(cornerOf(k.splitB0B(), 48000.0f), 3510.0f, 0.2f);
    EXPECT_FLOAT_EQ(k.splitB0B(), static_cast<float>(1.0 - std::exp(-2.0 * M_PI * 3510.0 / 48000.0)));

    // A set with neither table nor rows leaves the knob on the table it had.
    const KnobTable* before = k.knobData();
    k.setKnobTables(KnobTableSet{});
    EXPECT_EQ(k.knobData(), before);
}

TEST(GainKnob, AppliedGainsGlideOncePerBlock)
{
    const KnobRows flat = {
        {1, 1, 1, 100, 1000}, {1, 1, 1, 100, 1000}, {1, 1, 1, 100, 1000}, {1, 1, 1, 100, 1000}, {1, 1, 1, 100, 1000}};
    GainKnob k;
    k.setKnobRows(flat);
    k.setKnob(0.5f);
    std::vector<float> in = dsptest::sine(256, 440.0, 44100.0), out(256);
    k.process(in.data(), out.data(), 256);
    EXPECT_FLOAT_EQ(k.appliedGains()[0], static_cast<float>(GainKnob::kGlide));

    // With all gains 1 the bands add back up to the input once the glide is over.
    for (int block = 0; block < 2000; ++block)
        k.process(in.data(), out.data(), 256);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1e-5f) << i;
}

TEST(GainKnob, BandsFollowTheirGains)
{
    // Only the high band passes: a 10 kHz tone stays, a 50 Hz tone is cut.
    const KnobRows highOnly = {
        {0, 0, 1, 200, 2000}, {0, 0, 1, 200, 2000}, {0, 0, 1, 200, 2000}, {0, 0, 1, 200, 2000}, {0, 0, 1, 200, 2000}};
    RateScope rate(44100.0f);
    auto level = [&](double f) {
        GainKnob k;
        k.setKnobRows(highOnly);
        k.setKnob(1.0f);
        constexpr int kBlock = 512, kBlocks = 400; // long enough for the gain glide
        std::vector<float> in = dsptest::sine(kBlock * kBlocks, f, 44100.0), out(in.size());
        for (int block = 0; block < kBlocks; ++block)
            k.process(in.data() + block * kBlock, out.data() + block * kBlock, kBlock);
        float peak = 0.0f;
        for (size_t i = out.size() - kBlock; i < out.size(); ++i)
            peak = std::max(peak, std::fabs(out[i]));
        return peak;
    };
    EXPECT_GT(level(10000.0), 0.8f);
    EXPECT_LT(level(50.0), 0.1f);
}
