#pragma once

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

inline const Lanes8& at8(const float* p)
{
    return *reinterpret_cast<const Lanes8*>(p);
}

inline Lanes8& at8(float* p)
{
    return *reinterpret_cast<Lanes8*>(p);
}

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
            a0 += hk * at8(s);
            a1 += hk * at8(s + 8);
            a2 += hk * at8(s + 16);
            a3 += hk * at8(s + 24);
        }
        at8(out + i) = a0;
        at8(out + i + 8) = a1;
        at8(out + i + 16) = a2;
        at8(out + i + 24) = a3;
    }
    for (; i + 8 <= n; i += 8)
    {
        Lanes8 a = {};
        for (int k = 0; k < taps; ++k)
            a += h[k] * at8(source(k) + i);
        at8(out + i) = a;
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
