#include "Filters/SectionChainPass.h"

#include "Core/TargetClones.h"
#include "Core/VectorLanes.h"

namespace sectionchain
{
namespace
{
typedef float V8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));

// Lanes are read and written through vectorlanes' always-inlined copies, so
// no vector passes by value across a call (the passing differs between the
// AVX and the portable copies).

// G groups of eight lanes.
template <int G>
struct Vectors
{
    V8 c0[G], c1[G], c2[G], d1[G], d2[G];
    V8 x1[G], x2[G], y1[G], y2[G];
};

// Keeps `next` in the lanes of `active` (all bits set) and `kept` elsewhere.
[[gnu::always_inline]] inline void blend(const I8& active, const V8& next, V8& kept)
{
    kept = reinterpret_cast<V8>((reinterpret_cast<const I8&>(next) & active) | (reinterpret_cast<I8&>(kept) & ~active));
}

// One iteration: lane j takes the output lane j - 1 gave in the last one
// (lane 0 takes `sample`) and runs its section on it. With `Edge`, only the
// lanes whose sample i - j lies inside the block change their state.
template <int G, bool Edge>
[[gnu::always_inline]] inline void step(Vectors<G>& v, float sample, int i, int n)
{
    V8 x[G];
    const V8 fresh = {sample, 0, 0, 0, 0, 0, 0, 0};
    x[0] = __builtin_shufflevector(fresh, v.y1[0], 0, 8, 9, 10, 11, 12, 13, 14);
#pragma GCC unroll 4
    for (int g = 1; g < G; ++g)
        x[g] = __builtin_shufflevector(v.y1[g - 1], v.y1[g], 7, 8, 9, 10, 11, 12, 13, 14);
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g)
    {
        const V8 y = v.c0[g] * x[g] + v.c1[g] * v.x1[g] + v.c2[g] * v.x2[g] - v.d1[g] * v.y1[g] - v.d2[g] * v.y2[g];
        if constexpr (Edge)
        {
            const I8 lane = I8{0, 1, 2, 3, 4, 5, 6, 7} + 8 * g;
            const I8 at = i - lane;
            const I8 active = (at >= 0) & (at < n);
            blend(active, v.x1[g], v.x2[g]);
            blend(active, x[g], v.x1[g]);
            blend(active, v.y1[g], v.y2[g]);
            blend(active, y, v.y1[g]);
        }
        else
        {
            v.x2[g] = v.x1[g];
            v.x1[g] = x[g];
            v.y2[g] = v.y1[g];
            v.y1[g] = y;
        }
    }
}

template <int G>
[[gnu::always_inline]] inline void runGroups(Lanes& lanes, int sections, const float* in, float* out, int n)
{
    Vectors<G> v;
    for (int g = 0; g < G; ++g)
    {
        v.c0[g] = vectorlanes::load8(lanes.c0 + 8 * g), v.c1[g] = vectorlanes::load8(lanes.c1 + 8 * g), v.c2[g] = vectorlanes::load8(lanes.c2 + 8 * g);
        v.d1[g] = vectorlanes::load8(lanes.d1 + 8 * g), v.d2[g] = vectorlanes::load8(lanes.d2 + 8 * g);
        v.x1[g] = vectorlanes::load8(lanes.x1 + 8 * g), v.x2[g] = vectorlanes::load8(lanes.x2 + 8 * g);
        v.y1[g] = vectorlanes::load8(lanes.y1 + 8 * g), v.y2[g] = vectorlanes::load8(lanes.y2 + 8 * g);
    }
    // Iteration i: lane j on sample i - j; the last section's sample i - last
    // leaves. Iterations last .. n - 1 have every lane inside the block.
    const int last = sections - 1;
    const int total = n + last;
    const int g = last / 8, lane = last % 8;
    int i = 0;
    for (; i < total && i < last; ++i)
    {
        step<G, true>(v, i < n ? in[i] : 0.0f, i, n);
        if (i - last >= 0)
            out[i - last] = v.y1[g][lane];
    }
    for (; i < n; ++i)
    {
        step<G, false>(v, in[i], i, n);
        out[i - last] = v.y1[g][lane];
    }
    for (; i < total; ++i)
    {
        step<G, true>(v, i < n ? in[i] : 0.0f, i, n);
        out[i - last] = v.y1[g][lane];
    }
    for (int k = 0; k < G; ++k)
    {
        vectorlanes::store8(lanes.x1 + 8 * k, v.x1[k]), vectorlanes::store8(lanes.x2 + 8 * k, v.x2[k]);
        vectorlanes::store8(lanes.y1 + 8 * k, v.y1[k]), vectorlanes::store8(lanes.y2 + 8 * k, v.y2[k]);
    }
}
// A short chain lane by lane in scalars: each section waits only for its own
// last output and for the one before it, so K sections take about one
// recursion's time per sample. (Vectors must wait for the whole vector before
// handing it on, which pays off only for longer chains.)
template <int K>
[[gnu::always_inline]] inline void runScalars(Lanes& lanes, const float* in, float* out, int n)
{
    float c0[K], c1[K], c2[K], d1[K], d2[K], x1[K], x2[K], y1[K], y2[K];
    for (int j = 0; j < K; ++j)
    {
        c0[j] = lanes.c0[j], c1[j] = lanes.c1[j], c2[j] = lanes.c2[j], d1[j] = lanes.d1[j], d2[j] = lanes.d2[j];
        x1[j] = lanes.x1[j], x2[j] = lanes.x2[j], y1[j] = lanes.y1[j], y2[j] = lanes.y2[j];
    }
    // Section j takes sample i - j; the last ones first, so that y1[j - 1]
    // still holds what section j - 1 gave in the iteration before.
    auto iteration = [&](int i, bool guarded) {
#pragma GCC unroll 8
        for (int j = K - 1; j >= 0; --j)
        {
            if (guarded && !(i - j >= 0 && i - j < n))
                continue;
            const float x = j == 0 ? in[i] : y1[j - 1];
            const float y = c0[j] * x + c1[j] * x1[j] + c2[j] * x2[j] - d1[j] * y1[j] - d2[j] * y2[j];
            x2[j] = x1[j];
            x1[j] = x;
            y2[j] = y1[j];
            y1[j] = y;
        }
        if (i - (K - 1) >= 0)
            out[i - (K - 1)] = y1[K - 1];
    };
    const int total = n + K - 1;
    int i = 0;
    for (; i < total && i < K - 1; ++i)
        iteration(i, true);
    for (; i < n; ++i)
        iteration(i, false);
    for (; i < total; ++i)
        iteration(i, true);
    for (int j = 0; j < K; ++j)
        lanes.x1[j] = x1[j], lanes.x2[j] = x2[j], lanes.y1[j] = y1[j], lanes.y2[j] = y2[j];
}
} // namespace

MIVO_VECTOR_CLONES void run(Lanes& lanes, int sections, const float* in, float* out, int n)
{
    if (n <= 0 || sections <= 0)
        return;
    switch (sections)
    {
    case 1: runScalars<1>(lanes, in, out, n); return;
    case 2: runScalars<2>(lanes, in, out, n); return;
    case 3: runScalars<3>(lanes, in, out, n); return;
    case 4: runScalars<4>(lanes, in, out, n); return;
    case 5: runScalars<5>(lanes, in, out, n); return;
    case 6: runScalars<6>(lanes, in, out, n); return;
    default: break;
    }
    if (sections <= 8)
        runGroups<1>(lanes, sections, in, out, n);
    else if (sections <= 16)
        runGroups<2>(lanes, sections, in, out, n);
    else if (sections <= 24)
        runGroups<3>(lanes, sections, in, out, n);
    else
        runGroups<4>(lanes, sections, in, out, n);
}
} // namespace sectionchain
