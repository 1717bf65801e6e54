// The minimum-phase transform keeps the magnitude response, moves a
// linear-phase filter's energy to its start, and leaves a filter that is
// already minimum phase alone.
#include "Fir/FIR2Imp.h"
#include "Fir/MinPhaseTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr int kTaps = 2048;

// The linear-phase low-pass that tone matching would design (corner at 0.2 Nyquist).
std::vector<double> linearPhaseLowPass()
{
    std::vector<float> freq(kTaps), mag(kTaps), taps(kTaps);
    for (int k = 0; k < kTaps; ++k)
    {
        freq[k] = static_cast<float>(k) / kTaps;
        mag[k] = k < 400 ? 1.0f : 0.05f;
    }
    FIR2Imp::CreatFIR(kTaps, freq.data(), mag.data(), kTaps, taps.data());
    return {taps.begin(), taps.end()};
}

double magnitudeAt(const std::vector<double>& h, double normalisedFreq)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        re += h[n] * std::cos(std::numbers::pi * normalisedFreq * n);
        im -= h[n] * std::sin(std::numbers::pi * normalisedFreq * n);
    }
    return std::hypot(re, im);
}

double energyShareOfFirstTaps(const std::vector<double>& h, size_t count)
{
    double head = 0.0, all = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        all += h[n] * h[n];
        if (n < count)
            head += h[n] * h[n];
    }
    return head / all;
}
} // namespace

TEST(MinPhaseTransform, TransformLengthIsAPowerOfTwoOfTwiceTheKernel)
{
    EXPECT_EQ(fir::minPhaseTransformLength(2048, 2), 4096);
    EXPECT_EQ(fir::minPhaseTransformLength(471, 2), 1024);
    EXPECT_EQ(fir::minPhaseTransformLength(1, 2), 2);
}

TEST(MinPhaseTransform, LinearPhaseLowPassBecomesFrontLoadedWithTheSameMagnitude)
{
    const auto linear = linearPhaseLowPass();
    auto minimum = linear;
    fir::calcMinPhaseTransform(minimum.data(), kTaps, 2);

    // The linear-phase design is centred: almost nothing in its first eighth.
    EXPECT_LT(energyShareOfFirstTaps(linear, kTaps / 8), 0.01);
    EXPECT_GT(energyShareOfFirstTaps(minimum, kTaps / 8), 0.99);

    // Magnitude kept within 0.1 dB in the pass band and the -26 dB shelf,
    // away from the transition whose ripple the cepstrum smooths slightly.
    for (double f = 0.005; f < 1.0; f += 0.0137)
    {
        if (f > 0.17 && f < 0.23)
            continue;
        const double a = magnitudeAt(linear, f), b = magnitudeAt(minimum, f);
        ASSERT_NEAR(20.0 * std::log10(b / a), 0.0, 0.1) << "at " << f;
    }
    EXPECT_NEAR(magnitudeAt(minimum, 0.0), magnitudeAt(linear, 0.0), 1e-3);
}

TEST(MinPhaseTransform, MinimumPhaseFilterIsLeftNearlyUnchanged)
{
    // A decaying exponential: its zeros lie inside the unit circle.
    std::vector<double> h(512);
    for (size_t n = 0; n < h.size(); ++n)
        h[n] = 0.8 * std::pow(0.97, static_cast<double>(n));
    auto transformed = h;
    fir::calcMinPhaseTransform(transformed.data(), 512, 2);
    for (size_t n = 0; n < h.size(); ++n)
        ASSERT_NEAR(transformed[n], h[n], 1e-4) << "tap " << n;
}

TEST(MinPhaseTransform, SilentKernelStaysSilent)
{
    std::vector<double> h(2048, 0.0);
    fir::calcMinPhaseTransform(h.data(), 2048, 2);
    for (double v : h)
        ASSERT_EQ(v, 0.0);
}
