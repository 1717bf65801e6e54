// The spring reverbs' generated FIR tables meet the points they were made
// for, and are minimum phase (their energy at the start).
#include "ORBA2/Reverb/SpringReverb/SpringFirTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace spring_fir_tables_test
{
double magnitude(const SpringFirDesign& d, const float* h, double hz)
{
    std::complex<double> sum = 0.0;
    for (int n = 0; n < d.taps; ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -2.0 * M_PI * hz * n / d.rate);
    return std::abs(sum);
}

class SpringFirTable : public ::testing::TestWithParam<int>
{
};

TEST_P(SpringFirTable, MeetsItsPoints)
{
    const SpringFirDesign& d = kSpringFirDesigns[GetParam()];
    const float* h = kSpringFirTaps[GetParam()];
    const double dc = magnitude(d, h, 0.0);
    // Float taps summed in double: the gain is the design's to 1e-5.
    EXPECT_NEAR(dc, d.dcGain, 1e-5) << d.name;
    // The marked point within 25 Hz: the gain 25 Hz below it is still above
    // the mark and 25 Hz above it already below.
    const double mark = dc / d.markDivisor;
    EXPECT_GT(magnitude(d, h, d.markHz - 25.0), mark) << d.name;
    EXPECT_LT(magnitude(d, h, d.markHz + 25.0), mark) << d.name;
    double worst = 0.0;
    for (double f = d.stopFromHz; f <= d.rate / 2.0; f += 5.0)
        worst = std::fmax(worst, magnitude(d, h, f));
    EXPECT_LE(20.0 * std::log10(worst / dc), d.stopDb) << d.name;

    // Minimum phase: the largest tap near the start and nearly all energy in
    // the first half (a linear-phase filter has both in the middle).
    double early = 0.0, total = 0.0;
    int largest = 0;
    for (int n = 0; n < d.taps; ++n)
    {
        const double e = static_cast<double>(h[n]) * h[n];
        total += e;
        if (n < d.taps / 2)
            early += e;
        if (std::fabs(h[n]) > std::fabs(h[largest]))
            largest = n;
    }
    EXPECT_LT(largest, d.taps / 8) << d.name;
    EXPECT_GT(early / total, 0.99) << d.name;
}

std::string tableName(const ::testing::TestParamInfo<int>& info)
{
    return kSpringFirDesigns[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(Generated, SpringFirTable, ::testing::Range(0, kSpringFirDesignCount), tableName);
} // namespace spring_fir_tables_test
