// The tonestack model on a small fixture database: table choice by rate and
// type, trilinear interpolation, knob clamping, and the pass-through before
// any table is taken.
#include "DspTestSupport.h"
#include "Tables/KnobTable.h"
#include "Tables/Tonestack.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using dsptest::RateScope;

namespace
{
using Table = std::array<float, kTonestackTableSize>;

// Gains and corners that depend on every grid index, so a wrong index shows.
Table makeTable(float rate, float typeOffset)
{
    Table t{};
    for (int b = 0; b < 5; ++b)
        for (int m = 0; m < 5; ++m)
            for (int tr = 0; tr < 5; ++tr)
            {
                // Slots 0 to 2 are the band gains. Each follows two of the three indices, and
                // between them they cover all three; b = 4, m = 4 at offset 0 gives 0.1 + 0.8 +
                // 0.04 = 0.94 in slot 0.
                t[tonestackIndex(b, m, tr, 0)] = typeOffset + 0.1f + 0.2f * b + 0.01f * m;
                t[tonestackIndex(b, m, tr, 1)] = typeOffset + 0.3f + 0.05f * m + 0.002f * tr;
                t[tonestackIndex(b, m, tr, 2)] = typeOffset + 0.1f + 0.2f * tr + 0.03f * b;
                // Slots 3 and 4 hold one-pole coefficients, which depend on the rate. typeOffset
                // is left out, so both types share their corners and differ only in gain.
                t[tonestackIndex(b, m, tr, 3)] = onePoleB0(100.0f + 50.0f * b + 10.0f * m, rate);
                t[tonestackIndex(b, m, tr, 4)] = onePoleB0(1000.0f + 500.0f * tr + 20.0f * m, rate);
            }
    return t;
}

struct Fixture
{
    // Declaration order matters here: the rows take pointers into these arrays and the databases
    // point at the rows, so each must be initialised first. A copied Fixture would still point
    // into its source.
    Table a44 = makeTable(44100.0f, 0.0f), b44 = makeTable(44100.0f, 0.5f);
    Table a48 = makeTable(48000.0f, 0.0f), b48 = makeTable(48000.0f, 0.5f);
    Table a22 = makeTable(22050.0f, 0.0f);
    TonestackEntry rows44[2] = {{"Alpha", a44.data()}, {"Beta", b44.data()}};
    TonestackEntry rows48[2] = {{"Alpha", a48.data()}, {"Beta", b48.data()}};
    TonestackEntry rows22[2] = {{"Alpha", a22.data()}, {nullptr, nullptr}}; // no "Beta" at 22.05 kHz
    TonestackDatabase db44{rows44, 2}, db48{rows48, 2}, db22{rows22, 2};
    TonestackDatabaseSet set;

    Fixture()
    {
        set.byRate[tableRateIndex(44100.0f)] = &db44;
        set.byRate[tableRateIndex(48000.0f)] = &db48;
        set.byRate[tableRateIndex(22050.0f)] = &db22;
    }
};

std::array<float, 5> values(const Tonestack& t)
{
    float v[5];
    t.getCoefficients(v);
    return {v[0], v[1], v[2], v[3], v[4]};
}

std::array<float, 5> row(const Table& t, int b, int m, int tr)
{
    return {t[tonestackIndex(b, m, tr, 0)], t[tonestackIndex(b, m, tr, 1)], t[tonestackIndex(b, m, tr, 2)],
            t[tonestackIndex(b, m, tr, 3)], t[tonestackIndex(b, m, tr, 4)]};
}

// Solves b0 = 1 - exp(-2 pi f / rate) for f, so coefficients of different rates can be compared in
// Hz: b0 = 0.014147 at 44100 gives about 100 Hz.
double corner(float b0, double rate)
{
    return -std::log(1.0 - b0) * rate / (2.0 * M_PI);
}
} // namespace

TEST(Tonestack, NewStackTakesTypeOneAtTheRunningRate)
{
    // The rate has to be set before the stack is built, since the constructor already picks a
    // table by it. The fixture comes before the stack too, because the stack keeps a pointer into
    // its tables.
    RateScope rate(44100.0f);
    Fixture f;
    Tonestack t(f.set);
    EXPECT_EQ(t.getType(), 1);
    EXPECT_EQ(t.currentTable(), f.b44.data());
    EXPECT_STREQ(t.getName(), "Beta");
    EXPECT_EQ(values(t), row(f.b44, 0, 0, 0)); // knobs 0, computed once
}

TEST(Tonestack, GridPointsGiveTheTableRowExactly)
{
    RateScope rate(44100.0f);
    Fixture f;
    Tonestack t(f.set);
    t.setType(0);
    // Multiples of 0.25 are exact in float and land on the five grid points, so no neighbour may
    // leak in and the comparison can be exact. At 1.0 the index is 4, with no row above it to
    // blend with.
    const float knobs[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int b = 0; b < 5; ++b)
        for (int m = 0; m < 5; ++m)
            for (int tr = 0; tr < 5; ++tr)
            {
                t.setKnobs(knobs[b], knobs[m], knobs[tr]);
                ASSERT_EQ(values(t), row(f.a44, b, m, tr)) << b << m << tr;
            }
    t.setKnobs(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(values(t), row(f.a44, 4, 4, 4));
}

TEST(Tonestack, BetweenGridPointsTheEightCornersAreBlended)
{
    RateScope rate(44100.0f);
    Fixture f;
    Tonestack t(f.set);
    t.setType(0);
    // The knobs fall between rows 0 and 1, 2 and 3, and 3 and 4, so each corner weighs 0.5 cubed =
    // 1/8. Slot 0 becomes 0.1 + 0.1 + 0.025 = 0.225. Slots 3 and 4 blend the coefficients
    // themselves, not their frequencies.
    t.setKnobs(0.125f, 0.625f, 0.875f); // halfway in every direction
    const auto v = values(t);
    for (int i = 0; i < 5; ++i)
    {
        double mean = 0.0;
        for (int b : {0, 1})
            for (int m : {2, 3})
                for (int tr : {3, 4})
                    mean += row(f.a44, b, m, tr)[static_cast<size_t>(i)] / 8.0;
        EXPECT_NEAR(v[static_cast<size_t>(i)], mean, 1e-6) << i;
    }
}

TEST(Tonestack, KnobsOutsideTheRangeAreClamped)
{
    RateScope rate(44100.0f);
    Fixture f;
    Tonestack t(f.set);
    // 3 ends at row 4, while -1 and NaN end at row 0. The type is still the constructor's 1, hence
    // the b44 table.
    t.setKnobs(3.0f, -1.0f, std::nanf(""));
    EXPECT_EQ(values(t), row(f.b44, 4, 0, 0));
}

TEST(Tonestack, OtherRatesGiveTheSameGainsAndCorners)
{
    Fixture f;
    std::array<float, 5> at44, at48;
    {
        RateScope rate(44100.0f);
        Tonestack t(f.set);
        t.setType(1);
        t.setKnobs(0.5f, 0.75f, 0.25f);
        at44 = values(t);
    }
    RateScope rate(48000.0f);
    Tonestack t(f.set);
    t.setType(1);
    t.setKnobs(0.5f, 0.75f, 0.25f);
    at48 = values(t);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at48[static_cast<size_t>(i)], at44[static_cast<size_t>(i)]);
    // The coefficients differ between the rates, so the corners are compared in Hz: 100 + 100 + 30
    // = 230 here and 1000 + 500 + 60 = 1560 below.
    EXPECT_NEAR(corner(at48[3], 48000.0), corner(at44[3], 44100.0), 0.01); // float b0
    EXPECT_NEAR(corner(at48[4], 48000.0), corner(at44[4], 44100.0), 0.1);
}

TEST(Tonestack, TypeOrRateWithoutTableKeepsTheTableInUse)
{
    Fixture f;
    RateScope rate(22050.0f);
    Tonestack t(f.set); // type 1 has no table here: pass-through until one is taken
    EXPECT_EQ(t.currentTable(), nullptr);
    t.setType(0);
    EXPECT_EQ(t.currentTable(), f.a22.data());
    t.setType(1);
    EXPECT_EQ(t.currentTable(), f.a22.data());
    t.setType(7); // beyond the database
    t.setType(-2);
    EXPECT_EQ(t.currentTable(), f.a22.data());
    EXPECT_STREQ(t.getName(), "");

    // The rate changes under a live stack; the next setType finds nothing to take and must leave
    // the earlier pointer in place.
    LibCommon::sampleRate = 50000.0f; // no tables at all at this rate
    t.setType(0);
    EXPECT_EQ(t.currentTable(), f.a22.data());
}

TEST(Tonestack, StackWithoutAnyTablePassesItsInput)
{
    const TonestackDatabaseSet none;
    Tonestack t(none);
    t.setKnobs(0.3f, 0.6f, 0.9f);
    const auto in = dsptest::sine(300, 1000.0, 44100.0);
    std::vector<float> out(300);
    t.process(in.data(), out.data(), 300);
    EXPECT_EQ(out, in);
}

TEST(Tonestack, ProcessSumsTheThreeBandsWithTheirGains)
{
    RateScope rate(44100.0f);
    Fixture f;
    Tonestack t(f.set);
    t.setType(0);
    t.setKnobs(0.0f, 0.0f, 0.0f); // gains 0.1, 0.3, 0.1; corners 100 and 1000 Hz
    // A new stack for each tone keeps filter state from carrying over. The peak is read from the
    // last 2000 samples, after settling; at 20 Hz a half cycle is about 1103 samples, so the
    // window still holds a crest.
    auto level = [&](double freq) {
        Tonestack s(f.set);
        s.setType(0);
        s.setKnobs(0.0f, 0.0f, 0.0f);
        auto buf = dsptest::sine(44100, freq, 44100.0);
        s.process(buf.data(), buf.data(), 44100);
        float peak = 0.0f;
        for (size_t i = buf.size() - 2000; i < buf.size(); ++i)
            peak = std::max(peak, std::fabs(buf[i]));
        return peak;
    };
    // The tolerances leave room for the overlap of the gentle one-pole slopes. 316 Hz is the
    // geometric mean of 100 and 1000, equally far from both corners.
    EXPECT_NEAR(level(20.0), 0.1f, 0.02f);    // the low band
    EXPECT_NEAR(level(316.0), 0.3f, 0.06f);   // between the corners
    EXPECT_NEAR(level(15000.0), 0.1f, 0.02f); // the high band
}
