#pragma once

#include "Core/TapSums.h"

#include <cstdint>
#include <cstring>

// Our own small set of vector routines, standing in for the platform's vector
// library. The element-wise ones run eight lanes at a time in explicit vector
// steps: the default -O2 build leaves plain loops of unknown length scalar.
// Each lane does the scalar operation, so the results are the same floats.
// d may be the same array as a source (in place), or lie apart from it.
namespace vops
{
namespace lanes
{
// W floats in one vector: `memory` is read and written at any float
// boundary, `value` is what registers hold. (A type passed as a template
// argument or deduced loses the lower alignment, so memory is only ever
// touched through `memory`.) Selects (a ? b : c) on eight lanes are split
// lane by lane without AVX; on four they are one SSE step everywhere.
template <int W>
struct Lanes
{
    typedef float memory __attribute__((vector_size(W * 4), aligned(4), may_alias));
    typedef float value __attribute__((vector_size(W * 4)));
};

// f(d[i], s0[i], s1[i], ...) sets d[i], on a float or on W lanes at a time;
// every source is read before d is written. f takes its arguments by
// reference (eight lanes by value would pass differently in the AVX copies).
template <int W = 8, typename F, typename... Sources>
inline void each(float* d, int n, F f, Sources... sources)
{
    typedef typename Lanes<W>::memory M;
    typedef typename Lanes<W>::value V;
    int i = 0;
    for (; i + W <= n; i += W)
    {
        V r;
        f(r, V(*reinterpret_cast<const M*>(sources + i))...);
        *reinterpret_cast<M*>(d + i) = r;
    }
    for (; i < n; ++i)
        f(d[i], float(sources[i])...);
}
} // namespace lanes

// d[i] = s[i]; the two may overlap.
inline void copy(const float* s, float* d, int n)
{
    if (n > 0 && s != d)
        std::memmove(d, s, static_cast<size_t>(n) * sizeof(float));
}

// d[i] = 0
inline void clear(float* d, int n)
{
    // +0.0f is all zero bits.
    if (n > 0)
        std::memset(d, 0, static_cast<size_t>(n) * sizeof(float));
}

// d[i] = value
inline void fill(float value, float* d, int n)
{
    const tapsums::Lanes8 v = {value, value, value, value, value, value, value, value};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        tapsums::store8(d + i, v);
    for (; i < n; ++i)
        d[i] = value;
}

// d[i] = a[i] + b[i]
inline void add(const float* a, const float* b, float* d, int n)
{
    lanes::each(
        d, n, [](auto& r, const auto& x, const auto& y) { r = x + y; }, a, b);
}

// d[i] = a[i] - b[i]
inline void sub(const float* a, const float* b, float* d, int n)
{
    lanes::each(
        d, n, [](auto& r, const auto& x, const auto& y) { r = x - y; }, a, b);
}

// d[i] = a[i] * b[i]
inline void mul(const float* a, const float* b, float* d, int n)
{
    lanes::each(
        d, n, [](auto& r, const auto& x, const auto& y) { r = x * y; }, a, b);
}

// d[i] = a[i] * scalar
inline void scale(const float* a, float scalar, float* d, int n)
{
    lanes::each(
        d, n, [scalar](auto& r, const auto& x) { r = x * scalar; }, a);
}

// d[i] = a[i] * scalar + b[i]
inline void scaleAdd(const float* a, float scalar, const float* b, float* d, int n)
{
    lanes::each(
        d, n, [scalar](auto& r, const auto& x, const auto& y) { r = x * scalar + y; }, a, b);
}

// d[i] = min(max(a[i], low), high)
inline void clip(const float* a, float low, float high, float* d, int n)
{
    lanes::each<4>(
        d, n,
        [low, high](auto& r, const auto& x) {
            const auto v = x < low ? low : x;
            r = v > high ? high : v;
        },
        a);
}

// Two-pole two-zero recursion over a block (stand-in for the platform's
// deq22): x and y hold n + 2 samples, the first two of each being the previous
// block's last two inputs and outputs; y[2 .. n+1] are written.
// c = {b0, b1, b2, a1, a2}.
inline void biquadBlock(const float* x, float* y, const float* c, int n)
{
    const float b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    for (int i = 2; i < n + 2; ++i)
        y[i] = b0 * x[i] + b1 * x[i - 1] + b2 * x[i - 2] - a1 * y[i - 1] - a2 * y[i - 2];
}

// Convolution of a signal with taps h[0 .. taps-1]: x holds taps - 1 samples of
// history followed by the n new ones; out[i] = sum_k h[k] x[i + taps - 1 - k],
// summed in the order of k. out must not overlap x.
inline void convolve(const float* x, const float* h, int taps, float* out, int n)
{
    const float* newest = x + taps - 1;
    tapsums::sum(
        h, taps, [newest](int k) { return newest - k; }, out, n);
}

// The same convolution with the taps in the outer loop: each step is a
// multiply-add over the whole block, which vectorises without reordering any
// output's sum (taps are added in order 0, 1, ...). out must not overlap x.
inline void convolveByTaps(const float* x, const float* h, int taps, float* out, int n)
{
    const float* newest = x + taps - 1;
    scale(newest, h[0], out, n);
    for (int k = 1; k < taps; ++k)
        scaleAdd(newest - k, h[k], out, out, n);
}

// d[i] = a[i] + scalar
inline void addScalar(const float* a, float scalar, float* d, int n)
{
    lanes::each(
        d, n, [scalar](auto& r, const auto& x) { r = x + scalar; }, a);
}

// d[i] = a[i] * scalar + addend (scalar multiply, scalar add)
inline void scaleAddScalar(const float* a, float scalar, float addend, float* d, int n)
{
    lanes::each(
        d, n, [scalar, addend](auto& r, const auto& x) { r = x * scalar + addend; }, a);
}

// d[i] = a[i] * a[i]
inline void square(const float* a, float* d, int n)
{
    lanes::each(
        d, n, [](auto& r, const auto& x) { r = x * x; }, a);
}

// d[i] = a[i] / b[i]
inline void div(const float* a, const float* b, float* d, int n)
{
    lanes::each(
        d, n, [](auto& r, const auto& x, const auto& y) { r = x / y; }, a, b);
}

// d[i] = |a[i]|
inline void abs(const float* a, float* d, int n)
{
    lanes::each<4>(
        d, n, [](auto& r, const auto& x) { r = x < 0.0f ? -x : x; }, a);
}

// max |a[i]|, 0 for an empty vector
inline float maxMagnitude(const float* a, int n)
{
    // Four running maxima, so that the compare-and-keep steps do not wait on
    // each other; a maximum (NaN never kept) does not depend on the order.
    const auto magnitude = [](float x) { return x < 0.0f ? -x : x; };
    const auto keepLarger = [](float m, float v) { return v > m ? v : m; };
    float m0 = 0.0f, m1 = 0.0f, m2 = 0.0f, m3 = 0.0f;
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        m0 = keepLarger(m0, magnitude(a[i]));
        m1 = keepLarger(m1, magnitude(a[i + 1]));
        m2 = keepLarger(m2, magnitude(a[i + 2]));
        m3 = keepLarger(m3, magnitude(a[i + 3]));
    }
    for (; i < n; ++i)
        m0 = keepLarger(m0, magnitude(a[i]));
    return keepLarger(keepLarger(m0, m1), keepLarger(m2, m3));
}

// True when every a[i] is finite: a float is finite exactly when its
// magnitude's bit pattern lies below that of infinity. The running maximum of
// those patterns is an integer compare per sample, with no branch and no
// floating-point dependency chain.
inline bool allFinite(const float* a, int n)
{
    // A magnitude's bits above the largest finite float's mark an infinity or
    // a NaN; a signed compare and an or vectorise on every x86-64.
    // Four-lane integer steps: SSE2 has them on every x86-64, and eight-lane
    // ones split badly without AVX.
    typedef int32_t Bits4 __attribute__((vector_size(16), aligned(4), may_alias));
    const Bits4 largest = {0x7f7fffff, 0x7f7fffff, 0x7f7fffff, 0x7f7fffff};
    Bits4 bad0 = {}, bad1 = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        bad0 |= (*reinterpret_cast<const Bits4*>(a + i) & 0x7fffffff) > largest;
        bad1 |= (*reinterpret_cast<const Bits4*>(a + i + 4) & 0x7fffffff) > largest;
    }
    bad0 |= bad1;
    int32_t bad = bad0[0] | bad0[1] | bad0[2] | bad0[3];
    for (; i < n; ++i)
    {
        int32_t bits;
        std::memcpy(&bits, a + i, sizeof bits);
        bad |= (bits & 0x7fffffff) > 0x7f7fffff;
    }
    return bad == 0;
}

// a[i] = 0 where a[i] is an infinity or NaN.
inline void replaceNonFinite(float* a, int n)
{
    lanes::each<4>(
        a, n, [](auto& r, const auto& x) { r = x * 0.0f == 0.0f ? x : 0.0f; }, a);
}
} // namespace vops
