#pragma once
#include "Core/Glide.h"

// The split rational curve of the fuzz-face circuits: two quadratic-over-
// quadratic branches that meet at 0, on an input clamped to [low, high].
// Single precision in the defined order: each numerator (c2 u) u + (c1 u + c0),
// each denominator u u + (d1 u + d0); the clamps test against double constants.
struct SplitRationalCurve
{
    struct Branch
    {
        float c2, c1, c0, d1, d0;
        float offset; // added after the division
    };
    Branch positive; // u >= 0
    Branch negative; // u < 0, and NaN
    double high, low;

    float operator()(float u) const
    {
        if (u > high)
            u = static_cast<float>(high);
        if (u < low)
            u = static_cast<float>(low);
        const Branch& b = u >= 0.0f ? positive : negative;
        const float y = ((b.c2 * u) * u + (b.c1 * u + b.c0)) / (u * u + (b.d1 * u + b.d0));
        return y - b.offset;
    }
};

// The fuzz-face curve: continuous at 0 (0.0147747), 0.186841 at the upper
// clamp 0.32 and -0.225231 at the lower clamp -0.384.
inline constexpr SplitRationalCurve kFuzzFaceCurve = {
    {0.160368145f, 0.0106090549f, 0.000538926455f, -0.0643294454f, 0.0213531069f, 0.0104640871f},
    {0.0140365148f, 0.13065125f, 0.00199581729f, 0.2027096f, 0.135083467f, 0.0f},
    0.32,
    -0.384,
};

// The envelope offset ahead of the curve: a follower of the driven signal's
// magnitude moves the operating point, u = b / (b + 1) + k + v with
// b = scale x envelope. The offset lies between k and k + 1.
struct EnvelopeOffset
{
    float scale = 1.0f;
    float constant = 0.0f; // k
    float coefficient = 0.0f;
    float envelope = 0.0f;

    float shift(float v)
    {
        envelope = gliderule::InFloat::next(envelope, (v < 0.0f ? -v : v), coefficient);
        const float b = envelope * scale;
        const float offset = b / (b + 1.0f);
        return offset + constant + v;
    }
    void reset() { envelope = 0.0f; }
};

// The envelope coefficient of the oversampled stages: a 1 ms time constant at
// twice `rate`, 1 - exp(-1 / (0.001 x 2 rate)) with 2 rate in float and the rest
// in double, stored as float (0.0112738 at 44.1 kHz).
float oversampledEnvelopeCoefficient(float rate);
// The same with the exponential taken in single precision (the DsOne remodel's form).
float oversampledEnvelopeCoefficientSingleExp(float rate);

// The fuzz-face output saturator: ceiling |g| / (|g| + 0.1) in double, rounded
// to float, with the sign of g (-1 for g < 0 and for NaN). It gives half the
// ceiling at |g| = 0.1 and tends to the ceiling for large inputs.
inline float fuzzSaturate(float g, double ceiling)
{
    const double a = g < 0.0f ? -static_cast<double>(g) : static_cast<double>(g);
    const float y = static_cast<float>(ceiling * a / (a + 0.1));
    return g >= 0.0f ? y : -y;
}
