// Frequency-sampling design: the closed form of the stated algorithm, the
// grid sizes, and the all-pass example.
#include "Fir/FIR2Imp.h"
#include "SignalProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Checks a FIR design that turns magnitudes given at frequency points into windowed taps. Two
// tests use this evenly spaced grid to design an all-pass and a low-pass, then look at the taps or
// their response. Another rebuilds the interpolated spectrum and its inverse transform
// independently and compares every tap.
std::vector<float> uniformGrid(int points)
{
    std::vector<float> f(static_cast<size_t>(points));
    // The last point is (points - 1) / points, just short of 1.
    for (int k = 0; k < points; ++k)
        f[k] = static_cast<float>(k) / static_cast<float>(points);
    return f;
}
} // namespace

TEST(Fir2Imp, GridSizeFollowsTheFilterLength)
{
    struct Case
    {
        int L;
        int npt;
    };
    // From 1024 up, the grid is the length rounded up to a power of two; the shorter lengths here
    // get 512.
    for (const Case c :
         {Case{100, 512}, Case{1023, 512}, Case{1024, 1024}, Case{1025, 2048}, Case{2048, 2048}, Case{2049, 4096}})
        EXPECT_EQ(FIR2Imp::gridSize(c.L), c.npt) << "L " << c.L;
}

TEST(Fir2Imp, AllPassDesignPeaksAtTheCentreWithUnitDcGain)
{
    const auto freq = uniformGrid(2048);
    const std::vector<float> mag(2048, 1.0f);
    std::vector<float> taps(2048);
    FIR2Imp::CreatFIR(2048, freq.data(), mag.data(), 2048, taps.data());

    // With 2048 taps the centre is 1023.5, between two nearly equal taps, so either may be the
    // largest.
    const auto largest = std::max_element(taps.begin(), taps.end()) - taps.begin();
    EXPECT_TRUE(largest == 1023 || largest == 1024);
    EXPECT_NEAR(taps[1023], 0.6366f, 1e-3f); // 2/pi, half a sample from the centre
    EXPECT_NEAR(taps[1024], 0.6366f, 1e-3f);
    double sum = 0.0;
    for (float t : taps)
        sum += t;
    EXPECT_NEAR(sum, 0.99998, 1e-4);
}

TEST(Fir2Imp, MatchesTheClosedFormWithHammingWindow)
{
    // A short filter (npt 512) with a slope and a step in its magnitude.
    const std::vector<float> freq = {0.1f, 0.2f, 0.4f, 0.4f, 0.7f, 0.9f};
    const std::vector<float> mag = {1.0f, 0.8f, 0.6f, 0.1f, 0.3f, 0.0f};
    const int L = 101, npt = 512, N = 1024;
    std::vector<float> taps(L);
    FIR2Imp::CreatFIR(6, freq.data(), mag.data(), L, taps.data());

    // Rebuild H the way the design states it.
    std::vector<float> f = freq;
    f.front() = 0.0f;
    f.back() = 1.0f;
    std::vector<double> H(npt + 1, 0.0);
    H[0] = mag[0];
    const int lap = npt / 25;
    int nb = 1;
    for (int i = 0; i < 5; ++i)
    {
        int ne;
        if (f[i + 1] - f[i] == 0.0f)
        {
            // A step becomes a ramp lap = 20 points wide, centred on the edge. Here nb goes from
            // 206 back to 196 and ne is 216, so the ramp overwrites the last ten points of the
            // segment before it.
            nb = static_cast<int>(std::ceil(nb - lap / 2.0));
            ne = nb + lap;
        }
        else
            ne = static_cast<int>(std::floor(f[i + 1] * (npt + 1)));
        for (int j = nb; j <= ne; ++j)
        {
            // A segment of one point would otherwise divide by zero.
            const double t = ne == nb ? 0.0 : double(j - nb) / (ne - nb);
            H[j - 1] = (1 - t) * mag[i] + t * mag[i + 1];
        }
        nb = ne + 1;
    }
    for (int n = 0; n < L; ++n)
    {
        double s = H[0];
        // Bins k and N - k pair into one doubled cosine centred on tap 50. H[npt] is left out,
        // which changes nothing here because the last magnitude is 0.
        for (int k = 1; k < npt; ++k)
            s += 2.0 * H[k] * std::cos(std::numbers::pi * k * (n - (L - 1) / 2.0) / npt);
        // Dividing by L rather than L - 1 makes the window slightly asymmetric, so the two end
        // taps are weighted differently.
        const double expected = s / N * (0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * n / L));
        ASSERT_NEAR(taps[n], expected, 1e-6) << "tap " << n;
    }
}

TEST(Fir2Imp, LowPassDesignPassesLowsAndStopsHighs)
{
    const auto freq = uniformGrid(2048);
    std::vector<float> mag(2048);
    // The edge lies near 400 / 2048 = 0.195, well away from both probes below.
    for (int k = 0; k < 2048; ++k)
        mag[k] = k < 400 ? 1.0f : 0.0f;
    std::vector<float> taps(2048);
    FIR2Imp::CreatFIR(2048, freq.data(), mag.data(), 2048, taps.data());
    EXPECT_NEAR(signal_probe::firMagnitudeAt(taps, 0.05), 1.0, 0.01);
    EXPECT_LT(signal_probe::firMagnitudeAt(taps, 0.5), 1e-3);
}
