// Polynomial atan2 and sin/cos: accuracy against the double-precision library
// over dense grids, quadrants and signed zeros, finite results for every
// finite input, and the same value whether a point sits in a full group of
// the array form, in its padded tail or goes through the single-value form.
#include "Core/FastTrig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace fast_trig_test
{
// Measured worst cases are about 2.7e-7 (atan2) and 8e-8 (sin/cos); the
// bounds leave room for a different but equally good rounding order.
constexpr double kAtan2Tolerance = 4e-7;
constexpr double kSinCosTolerance = 2e-7;

struct Pairs
{
    std::vector<float> y, x;
    void add(float yy, float xx)
    {
        y.push_back(yy);
        x.push_back(xx);
    }
};

// Dense angles at radii from tiny to huge, plus a square grid through the
// axes and diagonals (exact ties between |x| and |y| included).
Pairs atan2Grid()
{
    Pairs p;
    for (double radius : {1e-30, 1e-6, 0.37, 1.0, 513.0, 1e12, 1e30})
        for (int k = 0; k < 20000; ++k)
        {
            const double angle = -std::numbers::pi + 2.0 * std::numbers::pi * (k + 0.31) / 20000.0;
            p.add(static_cast<float>(radius * std::sin(angle)), static_cast<float>(radius * std::cos(angle)));
        }
    for (int i = -60; i <= 60; ++i)
        for (int j = -60; j <= 60; ++j)
            p.add(0.05f * static_cast<float>(i), 0.05f * static_cast<float>(j));
    return p;
}

TEST(FastTrig, Atan2MatchesTheLibraryOverADenseGrid)
{
    const Pairs p = atan2Grid();
    const int n = static_cast<int>(p.x.size());
    std::vector<float> out(p.x.size());
    fast_trig::atan2(p.y.data(), p.x.data(), out.data(), n);
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double expected = std::atan2(static_cast<double>(p.y[i]), static_cast<double>(p.x[i]));
        const double error = std::fabs(out[i] - expected);
        ASSERT_LE(error, kAtan2Tolerance) << "atan2(" << p.y[i] << ", " << p.x[i] << ") = " << out[i];
        worst = std::max(worst, error);
    }
    RecordProperty("worst_error", std::to_string(worst));
}

TEST(FastTrig, Atan2EdgeCasesKeepTheLibrarysQuadrantsAndSignedZeros)
{
    constexpr float big = FLT_MAX;
    constexpr float tiny = FLT_TRUE_MIN;
    struct Case
    {
        float y, x;
    };
    const Case cases[] = {
        {0.0f, 0.0f},   {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.0f, 1.0f},  {-0.0f, 1.0f},
        {0.0f, -1.0f},  {-0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f},  {1.0f, -0.0f}, {1.0f, 1.0f},
        {-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {big, big},     {-big, big},   {big, -big},
        {big, tiny},    {tiny, big},   {-tiny, -big}, {tiny, tiny},   {big, 1.0f},   {1.0f, -big},
        {3.0f, 4.0f},   {-4.0f, -3.0f},
    };
    for (const Case c : cases)
    {
        const float got = fast_trig::atan2(c.y, c.x);
        const double expected = std::atan2(static_cast<double>(c.y), static_cast<double>(c.x));
        ASSERT_TRUE(std::isfinite(got)) << c.y << ", " << c.x;
        EXPECT_NEAR(got, expected, kAtan2Tolerance) << c.y << ", " << c.x;
        if (expected == 0.0)
        {
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << "signed zero " << c.y << ", " << c.x;
        }
    }
    EXPECT_EQ(fast_trig::atan2(0.0f, 0.0f), 0.0f);
}

TEST(FastTrig, SinAndCosMatchTheLibraryOverADenseGrid)
{
    std::vector<float> x;
    for (int k = -200000; k <= 200000; ++k)
        x.push_back(static_cast<float>(4.0 * std::numbers::pi * k / 200000.0)); // -4 pi .. 4 pi
    for (int k = -20000; k <= 20000; ++k)
        x.push_back(0.4096f * static_cast<float>(k) + 0.1234f); // out to +-8192
    for (float v : {0.0f, -0.0f, FLT_TRUE_MIN, 1e-20f, -1e-20f, 8192.0f, -8192.0f})
        x.push_back(v);
    const int n = static_cast<int>(x.size());
    std::vector<float> s(x.size()), c(x.size());
    fast_trig::sincos(x.data(), s.data(), c.data(), n);
    for (int i = 0; i < n; ++i)
    {
        const double v = x[i];
        ASSERT_NEAR(s[i], std::sin(v), kSinCosTolerance) << "sin " << x[i];
        ASSERT_NEAR(c[i], std::cos(v), kSinCosTolerance) << "cos " << x[i];
    }
}

TEST(FastTrig, LargeFiniteArgumentsGiveFiniteValuesInRange)
{
    for (float v : {1e5f, -3e7f, 1e9f, 1e20f, -1e30f, FLT_MAX, -FLT_MAX})
    {
        const float s = fast_trig::sin(v), c = fast_trig::cos(v);
        EXPECT_TRUE(std::isfinite(s) && std::isfinite(c)) << v;
        EXPECT_LE(std::fabs(s), 1.0f + 1e-6f) << v;
        EXPECT_LE(std::fabs(c), 1.0f + 1e-6f) << v;
    }
}

TEST(FastTrig, ArrayTailAndSingleFormsGiveTheSameValues)
{
    // 13 points: one full group of eight and a padded tail of five.
    std::vector<float> y, x, phase, rho;
    for (int i = 0; i < 13; ++i)
    {
        y.push_back(std::sin(0.7f * static_cast<float>(i)) * (1.0f + static_cast<float>(i)));
        x.push_back(std::cos(1.3f * static_cast<float>(i)) - 0.2f);
        phase.push_back(-3.0f + 0.49f * static_cast<float>(i));
        rho.push_back(0.5f + static_cast<float>(i));
    }
    std::vector<float> a(13), s(13), c(13), re(13), im(13);
    fast_trig::atan2(y.data(), x.data(), a.data(), 13);
    fast_trig::sincos(phase.data(), s.data(), c.data(), 13);
    fast_trig::polarToRect(rho.data(), phase.data(), re.data(), im.data(), 13);
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ(a[i], fast_trig::atan2(y[i], x[i])) << i;
        EXPECT_EQ(s[i], fast_trig::sin(phase[i])) << i;
        EXPECT_EQ(c[i], fast_trig::cos(phase[i])) << i;
        EXPECT_EQ(re[i], rho[i] * c[i]) << i;
        EXPECT_EQ(im[i], rho[i] * s[i]) << i;
    }
}
TEST(FastTrig, HalfMagnitudeIsTheCorrectlyRoundedFormula)
{
    std::vector<float> re, im;
    for (int k = 0; k < 1003; ++k) // a padded tail too
    {
        re.push_back(std::sin(0.37f * static_cast<float>(k)) * static_cast<float>(k));
        im.push_back(std::cos(0.11f * static_cast<float>(k)) - 0.5f);
    }
    std::vector<float> out(re.size());
    fast_trig::halfMagnitude(re.data(), im.data(), out.data(), static_cast<int>(re.size()));
    for (size_t k = 0; k < re.size(); ++k)
        ASSERT_EQ(out[k], std::sqrt(re[k] * re[k] + im[k] * im[k]) * 0.5f) << k;
}

TEST(FastTrig, WrappedPhasesEqualTheTruncatingFormula)
{
    // The vocoder's phase wrap, written with std::trunc: the vectorised form
    // must give the very same floats, so the shifters' output does not move.
    const auto reference = [](float p)
    {
        float v = p + 3.14159265f;
        v -= std::trunc(v * 0.159154943f) * 6.28318531f;
        if (v < 0.0f)
            v += 6.28318531f;
        return v + -3.14159265f;
    };
    std::vector<float> p;
    for (int k = -100000; k <= 100000; ++k)
        p.push_back(0.001f * static_cast<float>(k) * 3.3f); // -330 .. 330 rad
    for (float v : {0.0f, -0.0f, 3.14159265f, -3.14159265f, 6.28318531f, -6.28318531f, 1e6f, -2.5e7f, 5e9f, -5e9f})
        p.push_back(v);
    std::vector<float> wrapped = p;
    fast_trig::wrapPhase(wrapped.data(), static_cast<int>(wrapped.size()));
    for (size_t i = 0; i < p.size(); ++i)
    {
        ASSERT_EQ(wrapped[i], reference(p[i])) << p[i];
        ASSERT_LE(std::fabs(wrapped[i]), 3.1416f) << p[i];
    }
}
} // namespace fast_trig_test
