// The drive pedals' shared curves: the asymmetric clip curve against a plain
// scalar reference and its examples, the soft-knee clipper, the split
// rational curve with its envelope offset, the fuzz saturator and the
// oversampled envelope coefficient.
#include "Curves/AsymmetricClipCurve.h"
#include "Curves/SoftKneeClipper.h"
#include "Curves/SplitRationalCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace shared_drive_curves_test
{
// The curve as defined, written out plainly: single precision, the given
// evaluation order, the branch test in double, the clamps in order.
float referenceAsymmetric(float x)
{
    const bool first = static_cast<double>(x) >= -0.0178;
    const float c3 = first ? -46.8574219f : 29.8055496f;
    const float c2 = first ? -4.68444872f : 1.95072031f;
    const float c1 = first ? -1.49085689f : 0.0423351191f;
    const float c0 = first ? -0.00128400931f : 0.000297740102f;
    const float d2 = first ? 0.345214695f : 0.0651428476f;
    const float d1 = first ? 0.031581562f : 0.00140312873f;
    const float d0 = first ? 0.00155235163f : 0.00000973869464f;
    const float cubeTerm = ((c3 * x) * x) * x;
    const float squareTerm = (c2 * x) * x;
    const float linearTerm = c1 * x + c0;
    const float numerator = cubeTerm + (squareTerm + linearTerm);
    const float denominator = (x * x) * x + ((d2 * x) * x + (d1 * x + d0));
    float y = numerator / denominator;
    if (static_cast<double>(y) > 0.96146929233696)
        y = 0.961469293f;
    if (static_cast<double>(y) < -1.51145562397485)
        y = -1.51145566f;
    return y;
}

TEST(AsymmetricClipCurve, EverySampleOfTheBlockFormEqualsTheScalarDefinition)
{
    std::vector<float> in;
    for (float x = -0.03f; x <= 0.01f; x = std::nextafter(x, 1.0f) + 1e-8f)
        in.push_back(x);
    for (int i = -20000; i <= 20000; ++i)
        in.push_back(static_cast<float>(i) * 1e-4f);
    // The branch point and its float neighbours.
    const float branch = -0.0178f;
    for (float x : {std::nextafter(branch, -1.0f), branch, std::nextafter(branch, 1.0f)})
        in.push_back(x);
    std::vector<float> out(in.size());
    asymmetricClipBlock(in.data(), out.data(), static_cast<int>(in.size()));
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float expected = referenceAsymmetric(in[i]);
        ASSERT_EQ(out[i], expected) << "x = " << in[i];
        ASSERT_EQ(asymmetricClip(in[i]), expected) << "x = " << in[i];
        ASSERT_GE(out[i], kAsymmetricClipLow);
        ASSERT_LE(out[i], kAsymmetricClipHigh);
    }
}

TEST(AsymmetricClipCurve, ExamplesAndLimits)
{
    EXPECT_NEAR(asymmetricClip(0.0f), -0.8271382f, 1e-6f);
    // Past the steep middle the curve sits exactly on its limits.
    for (float x : {-0.0019f, -0.01f, -0.0178f, -0.5f, -1.0f, -3.0f})
        EXPECT_EQ(asymmetricClip(x), 0.961469293f) << x;
    for (float x : {0.0008f, 0.01f, 0.5f, 1.0f, 3.0f})
        EXPECT_EQ(asymmetricClip(x), -1.51145566f) << x;
    // Falling through zero near -0.00086.
    EXPECT_GT(asymmetricClip(-0.0009f), 0.0f);
    EXPECT_LT(asymmetricClip(-0.0008f), 0.0f);
    // A NaN takes the second branch and stays NaN (no clamp fires).
    EXPECT_TRUE(std::isnan(asymmetricClip(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AsymmetricClipCurve, FallsMonotonicallyBetweenItsLimits)
{
    float previous = asymmetricClip(-0.003f);
    for (float x = -0.003f; x < 0.002f; x += 1e-6f)
    {
        const float y = asymmetricClip(x);
        ASSERT_LE(y, previous) << x;
        previous = y;
    }
}

TEST(SoftKneeClipper, LinearToTheKneeThenBendingTowardItsCeiling)
{
    for (float x : {0.0f, 0.3f, -0.5f, 0.9f, -0.9f})
        EXPECT_EQ(softKneeClip(x, 1.0f), x);
    EXPECT_EQ(softKneeClip(0.5f, 0.25f), 0.125f);
    // Odd-symmetric, rising, and below 0.9 + 0.70794576 / 5.
    float previous = 0.9f;
    for (float a = 0.95f; a < 1e6f; a *= 1.5f)
    {
        const float y = softKneeClip(a, 1.0f);
        EXPECT_EQ(softKneeClip(-a, 1.0f), -y);
        EXPECT_GE(y, previous);
        EXPECT_LE(y, 1.04158915f);
        previous = y;
    }
    EXPECT_NEAR(softKneeClip(1e9f, 1.0f), 1.04158915f, 1e-6f);
    // Just past the knee: slope 0.70794576.
    EXPECT_NEAR(softKneeMagnitude(0.901f), 0.9f + 0.70794576f * 0.001f / 1.005f, 1e-6f);
}

TEST(SplitRationalCurve, ContinuousAtZeroAndHeldByItsClamps)
{
    const SplitRationalCurve& c = kFuzzFaceCurve;
    EXPECT_NEAR(c(0.0f), 0.0147747f, 1e-6f);
    EXPECT_NEAR(c(-1e-7f), 0.0147747f, 1e-5f);
    EXPECT_NEAR(c(0.32f), 0.186841f, 1e-5f);
    EXPECT_NEAR(c(-0.384f), -0.225231f, 1e-5f);
    EXPECT_EQ(c(5.0f), c(0.32f));
    EXPECT_EQ(c(-5.0f), c(-0.384f));
    EXPECT_TRUE(std::isnan(c(std::numeric_limits<float>::quiet_NaN())));
    for (float u = -0.384f; u <= 0.32f; u += 1e-3f)
        EXPECT_TRUE(std::isfinite(c(u))) << u;
}

TEST(SplitRationalCurve, EnvelopeOffsetFollowsTheLevelAndMovesTheOperatingPoint)
{
    EnvelopeOffset offset;
    offset.scale = 1.6352f;
    offset.coefficient = oversampledEnvelopeCoefficient(44100.0f);
    // Silence: no envelope, no offset.
    EXPECT_EQ(offset.shift(0.0f), 0.0f);
    // A steady magnitude of 1: the envelope settles at 1, the offset at b / (b + 1).
    for (int i = 0; i < 20000; ++i)
        offset.shift(i % 2 == 0 ? 1.0f : -1.0f);
    EXPECT_NEAR(offset.envelope, 1.0f, 1e-4f);
    const float u = offset.shift(0.0f);
    const float b = offset.envelope * 1.6352f;
    EXPECT_FLOAT_EQ(u, b / (b + 1.0f));
    EXPECT_NEAR(u, 0.62, 0.01); // about b / (b + 1) with b = 1.6352
    offset.reset();
    EXPECT_EQ(offset.envelope, 0.0f);
    offset.constant = -0.1f;
    EXPECT_NEAR(offset.shift(0.0f), -0.1f, 1e-7f);
}

TEST(SplitRationalCurve, EnvelopeCoefficientIsOneMillisecondAtTwiceTheRate)
{
    EXPECT_NEAR(oversampledEnvelopeCoefficient(44100.0f), 0.0112738f, 1e-7f);
    EXPECT_NEAR(oversampledEnvelopeCoefficientSingleExp(44100.0f), 0.0112738f, 1e-6f);
    EXPECT_EQ(oversampledEnvelopeCoefficient(0.0f), 1.0f);
}

TEST(FuzzSaturator, HalfTheCeilingAtATenthAndTheSignOfItsInput)
{
    EXPECT_FLOAT_EQ(fuzzSaturate(0.1f, 0.8), 0.4f);
    EXPECT_FLOAT_EQ(fuzzSaturate(-0.1f, 0.8), -0.4f);
    EXPECT_EQ(fuzzSaturate(0.0f, 0.8), 0.0f);
    EXPECT_NEAR(fuzzSaturate(1e9f, 0.8), 0.8f, 1e-6f);
    EXPECT_TRUE(std::isnan(fuzzSaturate(std::numeric_limits<float>::quiet_NaN(), 0.8)));
}
} // namespace shared_drive_curves_test
