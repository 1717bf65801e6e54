// The three-band split: what its response function says is what process does.
#include "Filters/ThreeBandSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

TEST(ThreeBandSplit, ResponseIsWhatProcessDoes)
{
    // An impulse through the running split, transformed at a few frequencies,
    // against the response function; the table's corners range from a slow
    // low-pass (long tail, well inside the 16384 samples) to one near Nyquist.
    // Float processing against double: 1e-5 of full scale.
    struct Case
    {
        float b0A, b0B, low, mid, high;
        double rate;
    };
    const Case cases[] = {
        {0.02f, 0.25f, 0.8f, 0.1f, 0.6f, 44100.0},
        {0.005f, 0.6f, 1.0f, 0.02f, 2.0f, 96000.0},
        {0.3f, 0.95f, 0.2f, 1.5f, 0.001f, 22050.0},
    };
    const double hz[] = {50.0, 700.0, 3000.0, 9000.0};
    for (const Case& c : cases)
    {
        ThreeBandSplit split;
        split.setSplit(c.b0A, c.b0B);
        std::vector<float> impulse(16384, 0.0f);
        impulse[0] = 1.0f;
        split.process(impulse.data(), impulse.data(), int(impulse.size()), c.low, c.mid, c.high);
        for (double f : hz)
        {
            std::complex<double> measured = 0.0;
            for (size_t n = 0; n < impulse.size(); ++n)
                measured += double(impulse[n]) * std::polar(1.0, -2.0 * M_PI * f * double(n) / c.rate);
            const std::complex<double> expected =
                ThreeBandSplit::response(c.b0A, c.b0B, f, c.rate).mix(c.low, c.mid, c.high);
            EXPECT_NEAR(std::abs(measured - expected), 0.0, 1.0e-5) << f << " Hz at " << c.rate;
        }
    }
}
