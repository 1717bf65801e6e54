#include "Fir/DirectFormFir.h"

#include "Core/TargetClones.h"

namespace fir
{
// Groups of 32 outputs keep their sums in registers.
MIVO_VECTOR_CLONES void directForm(const float* __restrict newest, const float* __restrict h, int taps,
                                   float* __restrict out, int n)
{
    constexpr int kGroup = 32;
    int i = 0;
    for (; i + kGroup <= n; i += kGroup)
    {
        float sum[kGroup];
        for (int j = 0; j < kGroup; ++j)
            sum[j] = newest[i + j] * h[0];
        for (int k = 1; k < taps; ++k)
        {
            const float c = h[k];
            const float* x = newest + i - k;
            for (int j = 0; j < kGroup; ++j)
                sum[j] = x[j] * c + sum[j];
        }
        for (int j = 0; j < kGroup; ++j)
            out[i + j] = sum[j];
    }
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
