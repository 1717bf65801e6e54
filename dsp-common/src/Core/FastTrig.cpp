#include "Core/FastTrig.h"

#include "Core/TargetClones.h"

#include <algorithm>
#include <cmath>

namespace
{
// Work goes in fixed groups of eight: a loop with a known count of eight is
// vectorised even under GCC's cheapest cost model (-O2), and a short tail is
// padded into a group so every value takes exactly the same arithmetic.
constexpr int kLanes = 8;

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kQuarterPi = 0.785398163f;
constexpr float kTanEighthPi = 0.414213562f;

// atan on 0..1: reduced to |t| <= tan(pi/8) by atan(r) = pi/4 + atan((r-1)/(r+1)),
// then an odd minimax polynomial (relative error about 2e-7 there).
inline void atan2Lanes(const float* __restrict y, const float* __restrict x, float* __restrict out)
{
    for (int i = 0; i < kLanes; ++i)
    {
        const float ax = std::fabs(x[i]);
        const float ay = std::fabs(y[i]);
        const bool steep = ay > ax;
        const float low = steep ? ax : ay;
        const float high = steep ? ay : ax;
        // Both divisions run on every lane (a division under a condition
        // blocks vectorisation); low is 0 whenever high is.
        const float r = low / (high > 0.0f ? high : 1.0f);
        const bool upper = r > kTanEighthPi;
        const float folded = (r - 1.0f) / (r + 1.0f);
        const float t = upper ? folded : r;
        const float z = t * t;
        const float p =
            (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * t + t;
        // Every candidate is computed on every lane and then selected:
        // arithmetic under a condition blocks vectorisation (trapping math).
        const float shifted = p + kQuarterPi;
        const float octant = upper ? shifted : p;
        const float mirrored = kHalfPi - octant;
        const float quadrant = steep ? mirrored : octant;
        const float left = kPi - quadrant;
        // The sign bit, not x < 0, so that -0 takes the left half plane as the library does.
        const float half = std::copysign(1.0f, x[i]) < 0.0f ? left : quadrant;
        out[i] = std::copysign(half, y[i]);
    }
}

// Arguments are held within this, so the quadrant count j stays below 2^16
// and j x kHalfPiA (8 significant bits) is exact: the remainder never leaves
// -pi/4..pi/4 and the values never leave -1..1.
constexpr float kReduceLimit = 65536.0f;
constexpr float kTwoOverPi = 0.636619772f;
// pi/2 in three parts: the first two have short mantissas, so j x part is
// exact for the |j| that the stated accuracy covers.
constexpr float kHalfPiA = 1.5703125f;
constexpr float kHalfPiB = 4.837512969970703125e-4f;
constexpr float kHalfPiC = 7.54978995489188216e-8f;

inline void sincosLanes(const float* __restrict x, float* __restrict s, float* __restrict c)
{
    for (int i = 0; i < kLanes; ++i)
    {
        const float v = std::min(std::max(x[i], -kReduceLimit), kReduceLimit);
        const float q = v * kTwoOverPi;
        const int j = static_cast<int>(q + std::copysign(0.5f, q)); // nearest quadrant
        const float fj = static_cast<float>(j);
        const float r = ((v - fj * kHalfPiA) - fj * kHalfPiB) - fj * kHalfPiC; // |r| <= pi/4
        const float z = r * r;
        const float sr = ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * r + r;
        const float cr =
            ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
        const bool swap = (j & 1) != 0;
        const float sv = swap ? cr : sr;
        const float cv = swap ? sr : cr;
        const float negatedS = -sv;
        const float negatedC = -cv;
        s[i] = (j & 2) != 0 ? negatedS : sv;
        c[i] = ((j + 1) & 2) != 0 ? negatedC : cv;
    }
}

inline void polarLanes(const float* __restrict rho, const float* __restrict phase, float* __restrict re,
                       float* __restrict im)
{
    float s[kLanes], c[kLanes];
    sincosLanes(phase, s, c);
    for (int i = 0; i < kLanes; ++i)
    {
        re[i] = rho[i] * c[i];
        im[i] = rho[i] * s[i];
    }
}

inline void magnitudeLanes(const float* __restrict re, const float* __restrict im, float* __restrict out)
{
    for (int i = 0; i < kLanes; ++i)
        out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]) * 0.5f;
}

constexpr float kWrapPi = 3.14159265f;
constexpr float kWrapTwoPi = 6.28318531f;
constexpr float kWrapInverseTwoPi = 0.159154943f;
// Turns beyond this cannot be counted in an int; phases never come near it.
constexpr float kWrapTurnLimit = 1.0e9f;

inline void wrapLanes(float* __restrict p)
{
    for (int i = 0; i < kLanes; ++i)
    {
        const float v = p[i] + kWrapPi;
        // Truncation through int equals std::trunc below the limit and vectorises.
        const float turns = std::min(std::max(v * kWrapInverseTwoPi, -kWrapTurnLimit), kWrapTurnLimit);
        const float w = v - static_cast<float>(static_cast<int>(turns)) * kWrapTwoPi;
        const float raised = w + kWrapTwoPi;
        p[i] = (w < 0.0f ? raised : w) + -kWrapPi;
    }
}

struct Group
{
    float a[kLanes] = {};
    float b[kLanes] = {};
    float c[kLanes] = {};
    float d[kLanes] = {};
};
// Runs a two-input, one-output eight-lane kernel over n values; inlined
// into each vector clone of its caller.
template <typename Kernel>
[[gnu::always_inline]] inline void twoToOne(const float* a, const float* b, float* out, int n, Kernel kernel)
{
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        kernel(a + i, b + i, out + i);
    if (i < n)
    {
        Group g;
        for (int k = 0; k < n - i; ++k)
        {
            g.a[k] = a[i + k];
            g.b[k] = b[i + k];
        }
        kernel(g.a, g.b, g.c);
        for (int k = 0; k < n - i; ++k)
            out[i + k] = g.c[k];
    }
}
} // namespace

namespace fast_trig
{
MIVO_VECTOR_CLONES void atan2(const float* y, const float* x, float* out, int n)
{
    twoToOne(y, x, out, n, atan2Lanes);
}

MIVO_VECTOR_CLONES void sincos(const float* x, float* s, float* c, int n)
{
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        sincosLanes(x + i, s + i, c + i);
    if (i < n)
    {
        Group g;
        for (int k = 0; k < n - i; ++k)
            g.a[k] = x[i + k];
        sincosLanes(g.a, g.b, g.c);
        for (int k = 0; k < n - i; ++k)
        {
            s[i + k] = g.b[k];
            c[i + k] = g.c[k];
        }
    }
}

MIVO_VECTOR_CLONES void polarToRect(const float* rho, const float* phase, float* re, float* im, int n)
{
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        polarLanes(rho + i, phase + i, re + i, im + i);
    if (i < n)
    {
        Group g, h;
        for (int k = 0; k < n - i; ++k)
        {
            g.a[k] = rho[i + k];
            g.b[k] = phase[i + k];
        }
        polarLanes(g.a, g.b, h.a, h.b);
        for (int k = 0; k < n - i; ++k)
        {
            re[i + k] = h.a[k];
            im[i + k] = h.b[k];
        }
    }
}

MIVO_VECTOR_CLONES void halfMagnitude(const float* re, const float* im, float* out, int n)
{
    twoToOne(re, im, out, n, magnitudeLanes);
}

MIVO_VECTOR_CLONES void wrapPhase(float* phases, int n)
{
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        wrapLanes(phases + i);
    if (i < n)
    {
        Group g;
        for (int k = 0; k < n - i; ++k)
            g.a[k] = phases[i + k];
        wrapLanes(g.a);
        for (int k = 0; k < n - i; ++k)
            phases[i + k] = g.a[k];
    }
}

float atan2(float y, float x)
{
    float out = 0.0f;
    atan2(&y, &x, &out, 1);
    return out;
}

float sin(float x)
{
    float s = 0.0f, c = 0.0f;
    sincos(&x, &s, &c, 1);
    return s;
}

float cos(float x)
{
    float s = 0.0f, c = 0.0f;
    sincos(&x, &s, &c, 1);
    return c;
}
} // namespace fast_trig
