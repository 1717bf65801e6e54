// Every anti-alias table against the points it is designed for: its length,
// DC gain, -3 dB frequency, and at least 40 dB down from its stop frequency
// up to half the running rate. Measured on the float taps the filter runs.
#include "Oversampling/AntiAliasTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

namespace
{
double magnitude(const float* h, int taps, double f, double rate)
{
    std::complex<double> sum = 0.0;
    for (int n = 0; n < taps; ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -2.0 * M_PI * f * n / rate);
    return std::abs(sum);
}
} // namespace

TEST(AntiAliasTables, EachTableMeetsItsResponsePoints)
{
    const int lengths[] = {sizeof(fir_2x_44k_Coef), sizeof(fir_3x_44k_Coef), sizeof(fir_2x_48k_Coef),
                           sizeof(fir_3x_48k_Coef), sizeof(fir_2x_88k_Coef), sizeof(fir_3x_88k_Coef),
                           sizeof(fir_2x_96k_Coef), sizeof(fir_3x_96k_Coef), sizeof(fir_2x_32k_Coef),
                           sizeof(fir_2x_22k_Coef)};
    for (int i = 0; i < kAntiAliasDesignCount; ++i)
    {
        const AntiAliasDesign& d = kAntiAliasDesigns[i];
        const float* h = kAntiAliasTaps[i];
        const double rate = static_cast<double>(d.baseRate) * d.factor;
        SCOPED_TRACE(d.name);
        EXPECT_EQ(lengths[i], d.taps * static_cast<int>(sizeof(float)));

        const double dc = magnitude(h, d.taps, 0.0, rate);
        EXPECT_NEAR(dc, d.dcGain, 1e-5); // float rounding of the taps

        // -3 dB: above it at 0.5 % below the stated point, below it at 0.5 % above.
        const double halfPower = dc / std::sqrt(2.0);
        EXPECT_GT(magnitude(h, d.taps, d.cutoff3dB * 0.995, rate), halfPower);
        EXPECT_LT(magnitude(h, d.taps, d.cutoff3dB * 1.005, rate), halfPower);
        for (double f = 0.0; f < d.cutoff3dB * 0.995; f += 25.0)
            ASSERT_GT(magnitude(h, d.taps, f, rate), halfPower) << f;

        // At least 40 dB down from the stop frequency to half the running rate.
        const int points = 3000;
        double worst = 0.0;
        for (int k = 0; k <= points; ++k)
        {
            const double f = d.stop40dB + (rate / 2.0 - d.stop40dB) * k / points;
            worst = std::max(worst, magnitude(h, d.taps, f, rate));
        }
        EXPECT_LE(20.0 * std::log10(worst / dc), -40.0);
    }
}
