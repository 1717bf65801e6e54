#include "Fir/DirectFormFir.h"

#include "Core/TapSums.h"
#include "Core/TargetClones.h"

namespace fir
{
namespace
{
using tapsums::load8;
using tapsums::store8;
using tapsums::Lanes8;

// 8 G outputs from newest[0] on, their sums kept in registers across all taps.
template <int G>
[[gnu::always_inline]] inline void outputGroup(const float* __restrict newest, const float* __restrict h, int taps,
                                               float* __restrict out)
{
    Lanes8 sum[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        sum[g] = load8(newest + 8 * g) * h[0];
    for (int k = 1; k < taps; ++k)
    {
        const float c = h[k];
        const float* x = newest - k;
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            sum[g] = load8(x + 8 * g) * c + sum[g];
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        store8(out + 8 * g, sum[g]);
}
} // namespace

// Groups of 64 outputs (a whole partition of the convolver) keep eight sums
// in flight, enough to hide the adds' latency; shorter runs take 32, then 8.
MIVO_VECTOR_CLONES void directForm(const float* __restrict newest, const float* __restrict h, int taps,
                                   float* __restrict out, int n)
{
    int i = 0;
    for (; i + 64 <= n; i += 64)
        outputGroup<8>(newest + i, h, taps, out + i);
    for (; i + 32 <= n; i += 32)
        outputGroup<4>(newest + i, h, taps, out + i);
    for (; i + 8 <= n; i += 8)
        outputGroup<1>(newest + i, h, taps, out + i);
    if (i == n)
        return;
    const int rest = n - i;
    for (int j = 0; j < rest; ++j)
        out[i + j] = newest[i + j] * h[0];
    for (int k = 1; k < taps; ++k)
    {
        const float c = h[k];
        const float* x = newest + i - k;
        for (int j = 0; j < rest; ++j)
            out[i + j] = x[j] * c + out[i + j];
    }
}
} // namespace fir
