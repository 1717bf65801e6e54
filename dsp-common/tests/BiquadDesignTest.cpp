// Coefficient design of the second-order sections: the cookbook responses,
// the fixed-peak glide, the first-order shelf, and the corner limits that
// keep every design stable at all six rates.
#include "DspTestSupport.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"

#include <gtest/gtest.h>

#include <cmath>

using dsptest::dcGain;
using dsptest::magnitude;
using dsptest::RateScope;

namespace
{
// The stored coefficients are floats: responses hold to a few parts in 1e6.
constexpr double kFloatCoeffTolerance = 2e-5;
} // namespace

TEST(BiquadDesign, LowPassDcGainIsHalfTheGainInDecibels)
{
    RateScope rate(44100.0f);
    FiltBiquad f;
    f.setLP(0.0f, 1000.0f, 0.707f);
    EXPECT_NEAR(dcGain(f.coeffs()), 1.0, kFloatCoeffTolerance);
    f.setLP(6.0f, 1000.0f, 0.707f);
    EXPECT_NEAR(dcGain(f.coeffs()), std::pow(10.0, 6.0 / 40.0), kFloatCoeffTolerance);
    // Q sets the gain at the corner: Q relative to the pass band.
    EXPECT_NEAR(magnitude(f.coeffs(), 1000.0, 44100.0), std::pow(10.0, 6.0 / 40.0) * 0.707, 1e-4);
}

TEST(BiquadDesign, HighPassAndBandPassCarryTheirGain)
{
    RateScope rate(48000.0f);
    const double A = std::pow(10.0, 6.0 / 40.0);
    const BiquadCoeffs hp = biquad::highPass(6.0f, 200.0f, 0.707f, 48000.0f);
    EXPECT_NEAR(magnitude(hp, 24000.0, 48000.0), A, kFloatCoeffTolerance);
    EXPECT_NEAR(dcGain(hp), 0.0, 1e-6);
    const BiquadCoeffs bp = biquad::bandPass(6.0f, 716.0f, 1.0f, 48000.0f);
    EXPECT_NEAR(magnitude(bp, 716.0, 48000.0), A, 1e-4);
    EXPECT_NEAR(dcGain(bp), 0.0, 1e-6);
}

TEST(BiquadDesign, PeakReachesItsFullGainAtTheCorner)
{
    struct Case
    {
        float gainDb, f, q;
    };
    const Case cases[] = {{-10.0f, 3690.0f, 3.0f}, {6.0f, 504.0f, 0.71f}, {12.0f, 120.0f, 2.0f}, {0.0f, 2000.0f, 1.0f}};
    for (const Case& c : cases)
    {
        const BiquadCoeffs pk = biquad::peak(c.gainDb, c.f, c.q, 44100.0f);
        EXPECT_NEAR(dsptest::toDb(magnitude(pk, c.f, 44100.0)), c.gainDb, 1e-3) << c.f;
        EXPECT_NEAR(dcGain(pk), 1.0, 1e-4) << c.f;
    }
}

TEST(BiquadDesign, ShelvesOfSlopeOneMoveTheirBandByTheFullGain)
{
    const float rate = 44100.0f;
    const BiquadCoeffs ls = biquad::lowShelf(-6.5f, 150.0f, 4.0f, rate);
    EXPECT_NEAR(dsptest::toDb(dcGain(ls)), -6.5, 1e-3);
    EXPECT_NEAR(magnitude(ls, rate / 2.0, rate), 1.0, 1e-4);
    EXPECT_NEAR(dsptest::toDb(magnitude(ls, 150.0, rate)), -3.25, 1e-3); // half the gain at the corner

    const BiquadCoeffs hs = biquad::highShelf(9.0f, 3500.0f, 4.0f, rate);
    EXPECT_NEAR(dsptest::toDb(magnitude(hs, rate / 2.0, rate)), 9.0, 1e-3);
    EXPECT_NEAR(dcGain(hs), 1.0, 1e-4);

    // Slope 1 (slope4 = 4) is monotonic: no overshoot beyond the shelf gain.
    for (double f = 10.0; f < rate / 2.0; f *= 1.05)
        EXPECT_LE(dsptest::toDb(magnitude(hs, f, rate)), 9.0 + 1e-3) << f;
}

TEST(BiquadDesign, FixedPeakGlidesOnePercentPerCall)
{
    RateScope rate(44100.0f);
    FiltBiquad f;
    f.setFixPK(1000.0f, 1.0f);
    EXPECT_FLOAT_EQ(f.coeffs().b0, 1.0f); // the shape alone changes no coefficient
    f.setFixPKGain(10.0f);
    EXPECT_NEAR(f.fixedPeakGainDb(), 0.1, 1e-6);
    EXPECT_NEAR(dsptest::toDb(magnitude(f.coeffs(), 1000.0, 44100.0)), 0.1, 1e-4);

    for (int k = 2; k <= 100; ++k)
    {
        f.setFixPKGain(10.0f);
        // Geometric approach: 10 (1 - 0.99^k), within the float rounding of each step.
        ASSERT_NEAR(f.fixedPeakGainDb(), 10.0 * (1.0 - std::pow(0.99, k)), 1e-4) << k;
    }
    const BiquadCoeffs same = biquad::peak(f.fixedPeakGainDb(), 1000.0f, 1.0f, 44100.0f);
    EXPECT_NEAR(f.coeffs().b0, same.b0, 1e-6);
    EXPECT_NEAR(f.coeffs().a2, same.a2, 1e-6);
}

namespace
{
bool sameCoeffs(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}
} // namespace

// A glide at rest skips the re-design; whatever came between since (a new
// shape, another design, a clear) must still be replaced by the peak's design
// at the next call, to the bit.
TEST(BiquadDesign, FixedPeakAtRestKeepsItsDesignOnlyWhileNothingCameBetween)
{
    RateScope rate(48000.0f);
    struct Case
    {
        const char* name;
        void (*between)(FiltBiquad&);
        float expectedCorner; // Hz of the shape the next call designs from; 0: the cleared shape
    };
    const Case cases[] = {
        {"nothing", [](FiltBiquad&) {}, 1000.0f},
        {"new shape", [](FiltBiquad& f) { f.setFixPK(3000.0f, 1.0f); }, 3000.0f},
        {"other design", [](FiltBiquad& f) { f.setLP(0.0f, 500.0f, 0.7f); }, 1000.0f},
        {"reset to pass-through", [](FiltBiquad& f) { f.resetToPassThrough(); }, 0.0f},
    };
    for (const Case& c : cases)
    {
        FiltBiquad f;
        f.setFixPK(1000.0f, 1.0f);
        int steps = 0;
        while (f.setFixPKGain(4.0f))
            ASSERT_LT(++steps, 5000) << c.name; // 1 % a step reaches its float resting point long before
        EXPECT_FALSE(f.setFixPKGain(4.0f)) << c.name;
        c.between(f);
        f.setFixPKGain(4.0f);
        const PeakShape shape = c.expectedCorner > 0.0f ? biquad::peakShape(c.expectedCorner, 1.0f, 48000.0f) : PeakShape{};
        EXPECT_TRUE(sameCoeffs(f.coeffs(), biquad::peakFromShape(shape, f.fixedPeakGainDb()))) << c.name;
    }
}

TEST(BiquadDesign, FirstOrderShelfIsFlatForEqualGains)
{
    // 0.3 is not a float: the section must still be exactly flat (p = 0).
    for (double a : {1.0, 0.3, 2.5, 0.70794578})
    {
        const BiquadCoeffs c = biquad::firstOrderShelf(a, a, 1000.0, 44100.0f);
        EXPECT_EQ(c.b2, 0.0f);
        EXPECT_EQ(c.a2, 0.0f);
        for (double f : {0.0, 100.0, 1000.0, 10000.0, 22000.0})
            EXPECT_NEAR(magnitude(c, f, 44100.0), a, 1e-6 * a) << a << " at " << f;
    }
}

TEST(BiquadDesign, FirstOrderShelfHasItsGainsAtZeroAndHalfTheRate)
{
    struct Case
    {
        double low, high, fc;
    };
    const Case cases[] = {{1.0, 0.25, 800.0}, {0.5, 2.0, 3000.0}, {2.0, 1.0, 200.0}};
    for (const Case& c : cases)
    {
        const BiquadCoeffs s = biquad::firstOrderShelf(c.low, c.high, c.fc, 44100.0f);
        EXPECT_NEAR(dcGain(s), c.low, 1e-5) << c.fc;
        EXPECT_NEAR(magnitude(s, 22050.0, 44100.0), c.high, 1e-5) << c.fc;
        // In between, the response moves monotonically from one gain to the other.
        double previous = c.low;
        for (double f = 10.0; f < 22050.0; f *= 1.1)
        {
            const double m = magnitude(s, f, 44100.0);
            EXPECT_TRUE(c.low > c.high ? m <= previous + 1e-9 : m >= previous - 1e-9) << f;
            previous = m;
        }
    }
}

TEST(BiquadDesign, CornersAtOrAboveTheLimitAreHeldBelowIt)
{
    // At 44.1 kHz a 16 kHz section is designed as asked...
    const BiquadCoeffs asked = biquad::lowPass(0.0f, 16000.0f, 0.7f, 44100.0f);
    const double w = 2.0 * LibCommon::pi * 16000.0 / 44100.0;
    EXPECT_NEAR(asked.a1, -2.0 * std::cos(w) / (1.0 + std::sin(w) / 1.4), 1e-6);
    // ...at 22.05 kHz the same request is held just under 0.49 x rate.
    const BiquadCoeffs held = biquad::lowPass(0.0f, 16000.0f, 0.7f, 22050.0f);
    const BiquadCoeffs limit = biquad::lowPass(0.0f, 0.4899f * 22050.0f, 0.7f, 22050.0f);
    EXPECT_EQ(held.a1, limit.a1);
    EXPECT_EQ(held.b0, limit.b0);
    EXPECT_TRUE(dsptest::isStable(held));
}

TEST(BiquadDesign, NoDesignIsUnstableAtAnyOfTheSixRates)
{
    const float freqs[] = {-100.0f,  0.0f,     0.5f,     2.0f,     20.0f,    80.0f,    1000.0f, 8000.0f,
                           10800.0f, 11025.0f, 12000.0f, 16000.0f, 20000.0f, 30000.0f, 1e9f};
    const float gains[] = {-40.0f, -12.0f, 0.0f, 6.0f, 24.0f};
    const float qs[] = {-1.0f, 0.0f, 0.1f, 0.707f, 4.0f, 14.0f, 30.0f};
    for (float rate : dsptest::kSixRates)
        for (float f : freqs)
            for (float g : gains)
                for (float q : qs)
                {
                    const BiquadCoeffs designs[] = {biquad::peak(g, f, q, rate),
                                                    biquad::lowPass(g, f, q, rate),
                                                    biquad::highPass(g, f, q, rate),
                                                    biquad::bandPass(g, f, q, rate),
                                                    biquad::lowShelf(g, f, q, rate),
                                                    biquad::highShelf(g, f, q, rate),
                                                    biquad::firstOrderShelf(std::pow(10.0, g / 20.0), 0.5, f, rate),
                                                    biquad::peakFromShape(biquad::peakShape(f, q, rate), g)};
                    for (const BiquadCoeffs& c : designs)
                    {
                        ASSERT_TRUE(dsptest::isStable(c))
                            << rate << " Hz, f " << f << ", g " << g << ", q " << q << ", design " << (&c - designs);
                        ASSERT_TRUE(std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2));
                    }
                }
}
