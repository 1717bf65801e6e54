#pragma once

#include "VectorLanes.h"

// Sums of taps times signal, out[i] = sum_k h[k] * source(k)[i], each output
// summed from 0 with the taps in order 0, 1, ... (so the same float as the
// plain loop). The outputs are kept in registers across all taps, 32 or 8 at a
// time, instead of being loaded and stored once per tap; with no fused
// multiply-add, eight lanes at a time give the same samples as one at a time.
// `source(k)` returns where tap k reads: sample i of it meets output i.
namespace tapsums
{
// Eight floats in one register (two on machines without AVX), read and
// written at any float boundary. Never passed by value across a call (its
// passing differs between the AVX and the portable copies).
typedef float Lanes8 __attribute__((vector_size(32), aligned(4), may_alias));
// The same eight lanes in a variable of their own, naturally aligned: a
// template argument drops Lanes8's 4-byte alignment, so a template taking the
// lane type by reference assumes the vector's alignment.
typedef float HeldLanes8 __attribute__((vector_size(32)));

using vectorlanes::load8;
using vectorlanes::store8;

template <typename Source>
inline void sum(const float* h, int taps, Source source, float* out, int n)
{
    int i = 0;
    for (; i + 32 <= n; i += 32)
    {
        Lanes8 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int k = 0; k < taps; ++k)
        {
            const float* s = source(k) + i;
            const float hk = h[k];
            a0 += hk * load8(s);
            a1 += hk * load8(s + 8);
            a2 += hk * load8(s + 16);
            a3 += hk * load8(s + 24);
        }
        store8(out + i, a0);
        store8(out + i + 8, a1);
        store8(out + i + 16, a2);
        store8(out + i + 24, a3);
    }
    for (; i + 8 <= n; i += 8)
    {
        Lanes8 a = {};
        for (int k = 0; k < taps; ++k)
            a += h[k] * load8(source(k) + i);
        store8(out + i, a);
    }
    for (; i < n; ++i)
    {
        float a = 0.0f;
        for (int k = 0; k < taps; ++k)
            a += h[k] * source(k)[i];
        out[i] = a;
    }
}
} // namespace tapsums
