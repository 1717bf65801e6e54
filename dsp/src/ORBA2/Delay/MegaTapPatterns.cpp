/*
 * Turns a shape, an amount and a tap count into one number per tap: a position, a level or a pan.
 * Unless the shape is a fixed one, each tap's place in the row becomes a share, and blend bends it
 * by mixing two curves; amount 0 leaves the first curve alone and amount 1 the second. Nothing is
 * stored between calls, and the caller's array must hold n floats.
 */
#include "ORBA2/Delay/MegaTapPatterns.h"

#include "Tables/Taper.h"

namespace megatap
{
namespace
{
// The knob curves the shapes blend: fast (taper 5), faster (taper 4), slow
// (the audio taper) and low-then-rising (taper 1).
double fast(float u)
{
    const double x = u;
    return 2.11527060954362 * x - 1.83435992861297 * x * x + 0.941062816522106 * x * x * x
           - 0.221074510317038 * x * x * x * x;
}

double faster(float u)
{
    const double x = u;
    return 4.21980554357958 * x - 7.55416888963009 * x * x + 6.50488331731685 * x * x * x
           - 2.17069664375595 * x * x * x * x;
}

double slow(float u)
{
    return audioTaper(u);
}

double lowThenRising(float u)
{
    const float lower = 0.10472367f * u + 0.015714189f * u * u - 0.25059655f * u * u * u;
    const double x = u;
    return lower + 1.10445688471751 * x * x * x * x;
}

double linear(float u)
{
    return u;
}

using Curve = double (*)(float);

// (1 - m) c1(u) + m c2(u): the first term rounded to float, the sum in double.
float blend(Curve first, Curve second, float m, float u)
{
    const float a = static_cast<float>((1.0 - m) * first(u));
    return static_cast<float>(a + m * second(u));
}

float share(float numerator, int count)
{
    return numerator / static_cast<float>(count);
}
} // namespace

Shape shapeOf(float x)
{
    const double v = x;
    // The limits lie halfway between the stored steps of 0.001, so float rounding cannot move a
    // choice: 0.002 falls between 0.0015 and 0.0025. The negated test also sends NaN to Constant.
    if (!(v >= 0.0005))
        return Shape::Constant;
    if (v < 0.0015)
        return Shape::Increasing;
    if (v < 0.0025)
        return Shape::Decreasing;
    return v < 0.0035 ? Shape::UpDown : Shape::DownUp;
}

PanShape panShapeOf(float x)
{
    const double v = x;
    if (!(v >= 0.0005))
        return PanShape::Center;
    return v < 0.0015 ? PanShape::LeftToRight : PanShape::RightToLeft;
}

void positions(Shape shape, float m, int n, float* out)
{
    const int half = n / 2;
    for (int i = 0; i < n; ++i)
    {
        const float u = share(static_cast<float>(i + 1), n);
        switch (shape)
        {
        case Shape::Constant: out[i] = u; break;
        // These curves rise early, so later taps crowd together: at amount 0 the share 0.5 moves
        // to about 0.70.
        case Shape::Increasing: out[i] = blend(fast, faster, m, u); break;
        case Shape::Decreasing: out[i] = blend(slow, lowThenRising, m, u); break;
        case Shape::UpDown:
        case Shape::DownUp:
        {
            // Two halves of the total time, each shaped by its own pair of curves.
            const bool firstHalf = i <= half;
            // True for the first half of UpDown and the second half of DownUp.
            const bool rising = (shape == Shape::UpDown) == firstHalf;
            // The tap at i = half still counts as first half, so w can pass 1: with n = 4, tap 2
            // gets 6 / 4 = 1.5.
            const float w = firstHalf ? share(2.0f * static_cast<float>(i + 1), n)
                                      : share(2.0f * static_cast<float>(i - half + 1), n);
            const float p = rising ? blend(fast, faster, m, w) : blend(slow, lowThenRising, m, w);
            out[i] = firstHalf ? p * 0.5f : p * 0.5f + 0.5f;
            break;
        }
        }
    }
}

void levels(Shape shape, float m, int n, float* out)
{
    const int half = n / 2;
    for (int i = 0; i < n; ++i)
    {
        float u = 0.0f;
        switch (shape)
        {
        // The continue skips the blend below, which would overwrite the 1 with the curves' value
        // at u = 0.
        case Shape::Constant: out[i] = 1.0f; continue;
        case Shape::Increasing: u = share(static_cast<float>(i + 1), n); break;
        case Shape::Decreasing: u = share(static_cast<float>(n - i), n); break;
        case Shape::UpDown: u = share(2.0f * static_cast<float>(i <= half ? i + 1 : n - i), n); break;
        case Shape::DownUp: u = share(2.0f * static_cast<float>(i <= half ? n - i - half : i + 1 - half), n); break;
        }
        out[i] = blend(linear, lowThenRising, m, u);
    }
}

void pans(PanShape shape, float m, int n, float* out)
{
    for (int i = 0; i < n; ++i)
    {
        // A single tap has no span to divide by, so it takes v = 0; three taps get 0, 0.5 and 1.
        const float v = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        switch (shape)
        {
        case PanShape::Center: out[i] = 0.5f; break;
        case PanShape::LeftToRight: out[i] = blend(linear, lowThenRising, m, v); break;
        case PanShape::RightToLeft: out[i] = blend(linear, faster, m, 1.0f - v); break;
        }
    }
}
} // namespace megatap
