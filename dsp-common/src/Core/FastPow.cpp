#include "Core/FastPow.h"

#include "Core/TargetClones.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace
{
// Four values to a vector: four floats in, four doubles of work (one register
// with AVX, two without); four vectors side by side, so that the long
// polynomial chains of one overlap the others'.
typedef float Floats4 __attribute__((vector_size(16)));
typedef std::int32_t Ints4 __attribute__((vector_size(16)));
typedef double Doubles4 __attribute__((vector_size(32)));
typedef std::int64_t Longs4 __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kVectors = 4;
constexpr int kGroup = kLanes * kVectors;

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kTwoOverLn2 = 2.0 / kLn2;

// log2 x = k + log2 m with m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.172: six terms of the
// odd series leave log2 m within 3e-11.
constexpr double kAtanhTerms[] = {kTwoOverLn2,       kTwoOverLn2 / 3.0, kTwoOverLn2 / 5.0,
                                  kTwoOverLn2 / 7.0, kTwoOverLn2 / 9.0, kTwoOverLn2 / 11.0};

// Beyond +-160 every float power is 0 or infinity already; the bound keeps
// the exponent field of the scale in range.
constexpr double kExp2Limit = 160.0;
// |log2 x| stays below 129 for positive normal floats: with |y| up to this
// the product never reaches the bound above, and the bound need not be applied.
constexpr float kUnboundedExponent = 1.0f;
// Adding 1.5 x 2^52 rounds to an integer, which then sits in the low bits.
constexpr double kRoundShifter = 6755399441055744.0;

// pow(x[i], y) for kGroup values of the lanes' domain: positive normal x.
// Vectors stay in arrays: one passed by value would differ between the AVX
// and the portable copies. Bounded: y may exceed kUnboundedExponent.
template <bool Bounded>
[[gnu::always_inline]] inline void powGroup(const float* x, double y, float* out)
{
    // Each step runs over all vectors before the next step, so that the
    // vectors' chains interleave.
    Doubles4 s[kVectors], z[kVectors], p[kVectors], k[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
    {
        Floats4 xv;
        __builtin_memcpy(&xv, x + v * kLanes, sizeof xv);
        const Ints4 bits = (Ints4)xv;
        // 0x3f3504f3 is sqrt(1/2): the exponent that puts m into the range above.
        const Ints4 e = (bits - 0x3f3504f3) >> 23;
        const Ints4 mantissaBits = bits - (e << 23);
        const Doubles4 m = __builtin_convertvector((Floats4)mantissaBits, Doubles4);
        k[v] = __builtin_convertvector(e, Doubles4);
        s[v] = (m - 1.0) / (m + 1.0);
        z[v] = s[v] * s[v];
        p[v] = z[v] * kAtanhTerms[5] + kAtanhTerms[4];
    }
    for (int j = 3; j >= 0; --j)
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
            p[v] = p[v] * z[v] + kAtanhTerms[j];
    // 2^t = 2^k 2^f with k the nearest integer and |f| <= 1/2: e^(f ln 2) by
    // its Taylor polynomial to degree 9 (remainder below 1e-11).
    Doubles4 r[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
    {
        Doubles4 t = (k[v] + s[v] * p[v]) * y;
        if (Bounded)
        {
            t = t < -kExp2Limit ? -kExp2Limit : t;
            t = t > kExp2Limit ? kExp2Limit : t;
        }
        s[v] = t + kRoundShifter; // the low bits hold k
        r[v] = (t - (s[v] - kRoundShifter)) * kLn2; // the subtraction is exact
        p[v] = r[v] * (1.0 / 362880.0) + 1.0 / 40320.0;
    }
    constexpr double kTaylor[] = {1.0, 1.0, 0.5, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0, 1.0 / 5040.0};
    for (int j = 7; j >= 0; --j)
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v)
            p[v] = p[v] * r[v] + kTaylor[j];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
    {
        // k moved into the exponent field makes 2^k.
        const Longs4 scaleBits = ((Longs4)s[v] + 1023) << 52;
        const Floats4 result = __builtin_convertvector(p[v] * (Doubles4)scaleBits, Floats4);
        __builtin_memcpy(out + v * kLanes, &result, sizeof result);
    }
}

bool inLanesDomain(float x)
{
    return x >= FLT_MIN && x <= FLT_MAX;
}

// True when every x[i] of the group is in the lanes' domain.
[[gnu::always_inline]] inline bool groupInDomain(const float* x)
{
    Ints4 all = {-1, -1, -1, -1};
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
    {
        Floats4 xv;
        __builtin_memcpy(&xv, x + v * kLanes, sizeof xv);
        all &= (xv >= FLT_MIN) & (xv <= FLT_MAX);
    }
    return (all[0] & all[1] & all[2] & all[3]) != 0;
}

// One group, the values outside the domain (see the header) by the library.
template <bool Bounded>
[[gnu::always_inline]] inline void powChecked(const float* x, float y, float* out)
{
    if (groupInDomain(x))
    {
        powGroup<Bounded>(x, y, out);
        return;
    }
    float inside[kGroup];
    for (int i = 0; i < kGroup; ++i)
        inside[i] = inLanesDomain(x[i]) ? x[i] : 1.0f;
    powGroup<Bounded>(inside, y, inside);
    for (int i = 0; i < kGroup; ++i)
        out[i] = inLanesDomain(x[i]) ? inside[i] : std::pow(x[i], y);
}

// pow over a block of any length.
template <bool Bounded>
[[gnu::always_inline]] inline void powBlock(const float* x, float y, float* out, int n)
{
    int i = 0;
    for (; i + kGroup <= n; i += kGroup)
        powChecked<Bounded>(x + i, y, out + i);
    if (i < n)
    {
        // The tail padded with ones into a full group: every value takes the same arithmetic.
        float tail[kGroup];
        for (int k = 0; k < kGroup; ++k)
            tail[k] = i + k < n ? x[i + k] : 1.0f;
        powChecked<Bounded>(tail, y, tail);
        for (int k = 0; k < n - i; ++k)
            out[i + k] = tail[k];
    }
}
} // namespace

namespace fast_pow
{
MIVO_VECTOR_CLONES void pow(const float* x, float y, float* out, int n)
{
    if (!std::isfinite(y))
    {
        for (int i = 0; i < n; ++i)
            out[i] = std::pow(x[i], y);
        return;
    }
    // The same values either way: the bound acts only on larger exponents.
    if (std::fabs(y) <= kUnboundedExponent)
        powBlock<false>(x, y, out, n);
    else
        powBlock<true>(x, y, out, n);
}

float pow(float x, float y)
{
    float out = 0.0f;
    pow(&x, y, &out, 1);
    return out;
}
} // namespace fast_pow
