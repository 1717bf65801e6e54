/*
 * Checks constant data by reading it directly, with no effect object involved: the reference rows
 * for each pickup and guitar, and the taps of a low-pass filter. The rows are tested for shape,
 * for duplicates, for a few exact figures and for a plausible tonal order between pickups. The
 * filter is judged by its computed frequency response and not by its tap values. The tests share
 * no mutable state, so they can run in any order.
 */
#include "ORBA2/GuitarModeling/AliasingFiltTable.h"
#include "ORBA2/GuitarModeling/GuitarReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace guitar_modeling_data_test
{
const GuitarTargetRow* const kTables[kReferencePickups] = {NeckTargetTable, MidTargetTable, BridgeTargetTable};

TEST(GuitarReferenceTables, EveryRowIsFinitePositiveAndItsOwn)
{
    std::vector<const float*> responses;
    for (const GuitarTargetRow* table : kTables)
        for (int g = 0; g < kReferenceGuitars; ++g)
        {
            const GuitarTargetRow& row = table[g];
            EXPECT_EQ(row.index, g);
            EXPECT_EQ(row.wetGain, g < 3 ? 1.0f : 3.16f);
            EXPECT_TRUE(std::all_of(row.response, row.response + kReferenceBins,
                                    [](float v) { return std::isfinite(v) && v > 0.0f; }));
            // The equaliser array holds two sets back to back, three values per band with the
            // corner in the middle, so band b has its corner at 3 * b + 1 in either set. Gains may
            // be negative, so only finiteness is required here, while the response must be above
            // zero.
            EXPECT_TRUE(std::all_of(row.equaliser, row.equaliser + 2 * kReferenceEqSetValues,
                                    [](float v) { return std::isfinite(v); }));
            EXPECT_TRUE(std::isfinite(row.levels[0]) && std::isfinite(row.levels[1]));
            // Corners and shapes are those of every row.
            const float corners[kReferenceEqBands] = {1760.0f, 4000.0f, 880.0f, 440.0f, 220.0f};
            for (int b = 0; b < kReferenceEqBands; ++b)
            {
                EXPECT_EQ(row.equaliser[3 * b + 1], corners[b]);
                EXPECT_EQ(row.equaliser[kReferenceEqSetValues + 3 * b + 1], corners[b]);
            }
            responses.push_back(row.response);
        }
    // Each pair of rows is compared byte by byte, which catches a row pasted twice. A failure
    // prints two positions, each equal to pickup * kReferenceGuitars + guitar.
    for (size_t i = 0; i < responses.size(); ++i)
        for (size_t j = i + 1; j < responses.size(); ++j)
            EXPECT_NE(std::memcmp(responses[i], responses[j], kReferenceBins * sizeof(float)), 0) << i << " " << j;
}

TEST(GuitarReferenceTables, FirstNeckRowCarriesItsFigures)
{
    const GuitarTargetRow& row = NeckTargetTable[0];
    const float start[] = {25.14f, 28.07f, 26.01f, 23.94f};
    const float set1[] = {2.22f, 0.74f, -2.67f, 1.78f, 4.44f};
    const float set2[] = {1.33f, 1.48f, -0.89f, -1.78f, 0.89f};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(row.response[k], start[k]);
    for (int b = 0; b < kReferenceEqBands; ++b)
    {
        EXPECT_EQ(row.equaliser[3 * b], set1[b]);
        EXPECT_EQ(row.equaliser[kReferenceEqSetValues + 3 * b], set2[b]);
    }
    EXPECT_EQ(row.levels[0], -10.22f);
    EXPECT_EQ(row.levels[1], -8.89f);
}

TEST(GuitarReferenceTables, NeckIsDarkerThanBridge)
{
    // Share of the response above 2 kHz, per guitar.
    auto brightness = [](const float* r) {
        double high = 0.0, all = 0.0;
        // Bins lie 44100 / 4096 = 10.77 Hz apart, so the high part starts at bin 186 (2002.6 Hz).
        // Dividing by the total makes the figure independent of a row's overall level.
        for (int k = 0; k < kReferenceBins; ++k)
        {
            all += r[k];
            if (k * 44100.0 / 4096.0 > 2000.0)
                high += r[k];
        }
        return high / all;
    };
    for (int g = 0; g < kReferenceGuitars; ++g)
        EXPECT_LT(brightness(NeckTargetTable[g].response), brightness(BridgeTargetTable[g].response)) << g;
}

// Evaluates the filter's transfer function at one frequency by summing the taps against a rotating
// unit phasor, then converts the magnitude to decibels.
double gainDb(double f, double rate)
{
    std::complex<double> sum = 0.0;
    for (int k = 0; k < kAliasingFiltTaps; ++k)
        sum += static_cast<double>(aliasing_filt_table[k]) * std::polar(1.0, -2.0 * M_PI * f / rate * k);
    return 20.0 * std::log10(std::abs(sum));
}

TEST(AliasingFiltTable, MeetsItsPointsAt44100)
{
    constexpr double rate = 44100.0;
    // Float taps: the sum is 1 within float rounding of 512 values.
    EXPECT_NEAR(gainDb(0.0, rate), 0.0, 1e-4);
    double flat = 0.0, stop = -400.0;
    for (double f = 0.0; f <= 2600.0; f += 10.0)
        flat = std::max(flat, std::fabs(gainDb(f, rate)));
    // With 512 taps the ripples are roughly 44100 / 512 = 86 Hz wide, so a 5 Hz step cannot jump
    // over a stopband peak.
    for (double f = 3000.0; f <= rate / 2; f += 5.0)
        stop = std::max(stop, gainDb(f, rate));
    EXPECT_LE(flat, 0.05);
    EXPECT_NEAR(gainDb(2756.0, rate), -8.7, 0.1);
    EXPECT_LE(stop, -58.0);
    // The largest tap by magnitude must lie at 14 to 20; a symmetric filter of this length would
    // peak near 256.
    const int peak = static_cast<int>(std::max_element(aliasing_filt_table, aliasing_filt_table + kAliasingFiltTaps,
                                                       [](float a, float b) { return std::fabs(a) < std::fabs(b); })
                                      - aliasing_filt_table);
    EXPECT_NEAR(peak, 17, 3); // minimum phase: the energy at the start
}
} // namespace guitar_modeling_data_test
