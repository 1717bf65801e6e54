#include "Oversampling/Resample.h"

#include "Core/TargetClones.h"

#include <cmath>
#include <cstdint>

void Resample::setParameter(int index, float value)
{
    if (index == 1)
    {
        if (!(value > 0.0f) || !std::isfinite(value))
            return;
        ratio = value;
        step = 1.0f / value;
    }
    else if (index == 0 && value < 0.1f)
    {
        mode = 0;
    }
}

void Resample::reset()
{
    position = 0.0f;
    previous = 0.0f;
    next = 0.0f;
}

void Resample::process(const float* in, float* out, int nIn, int* nOut)
{
    int written = 0;
    if (nIn <= 0)
    {
        *nOut = 0;
        return;
    }
    float p = position;
    // Between the previous block's last sample and in[0].
    while (p < 0.0f)
    {
        next = in[0];
        fraction = (p + 1.0f) - std::floor(p + 1.0f);
        out[written++] = fraction * next + (1.0f - fraction) * previous;
        p += step;
    }
    for (;;)
    {
        index0 = static_cast<int>(std::floor(p));
        index1 = index0 + 1;
        if (index1 >= nIn)
            break;
        fraction = p - std::floor(p);
        previous = in[index0];
        next = in[index1];
        out[written++] = fraction * next + (1.0f - fraction) * previous;
        p += step;
    }
    if (index0 < nIn)
        previous = in[index0]; // the block's last sample, read again next time
    position = p - static_cast<float>(nIn);
    *nOut = written;
}

MIVO_VECTOR_CLONES void Resample::process_fixed_outsize(const float* in, float* out, int nIn, int nOut)
{
    if (nOut <= 0)
        return;
    if (nIn <= 0)
    {
        for (int k = 0; k < nOut; ++k)
            out[k] = previous;
        return;
    }
    const float s = static_cast<float>(nIn) / static_cast<float>(nOut);
    const double last = nIn - 1;
    // The kept sample and the fraction live in registers for the loop: as
    // members, every store to out could change them and they were reloaded.
    float kept = previous;
    float f = fraction;
    // The 1.00001 offset keeps the last output inside the input (at nIn - 1.00001).
    auto positionOf = [s](int k) { return (k + 1) * static_cast<double>(s) - 1.00001; };
    auto any = [&](int k, double a) {
        if (a < last)
        {
            const double lower = std::floor(a);
            f = static_cast<float>(a - lower);
            const int i = static_cast<int>(lower);
            if (a > 0.0)
                kept = in[i];
            // Before the block (i below 0) the kept sample stands in on the left.
            out[k] = in[i + 1 < 0 ? 0 : i + 1] * f + kept * (1.0f - f);
        }
        else
        {
            const int i = static_cast<int>(std::floor(a));
            out[k] = in[i < nIn ? i : nIn - 1];
        }
    };
    // The position only grows with k: the outputs before the block's first
    // sample, those between two of its samples, and those at its end.
    int k = 0;
    for (; k < nOut; ++k)
    {
        const double a = positionOf(k);
        if (a > 0.0 || !(a < last))
            break;
        any(k, a);
    }
    // The end of the outputs within the block: an estimate, then moved to
    // the first output at or past the last input sample.
    const double estimate = (last + 1.00001) / static_cast<double>(s);
    int end = estimate < static_cast<double>(nOut) ? static_cast<int>(estimate) : nOut;
    end = end > k ? end : k;
    while (end > k && !(positionOf(end - 1) < last))
        --end;
    while (end < nOut && positionOf(end) < last)
        ++end;
    if (end > k)
    {
        // Within the block a is positive, so truncation is its floor; no
        // output there depends on another. The positions go in lanes a
        // group at a time, then the reads they pick.
        constexpr int kGroup = 64;
        int32_t at[kGroup];
        float g[kGroup];
        for (int j0 = k; j0 < end; j0 += kGroup)
        {
            const int count = end - j0 < kGroup ? end - j0 : kGroup;
            for (int t = 0; t < count; ++t)
            {
                const double a = positionOf(j0 + t);
                const int i = static_cast<int>(a);
                at[t] = i;
                g[t] = static_cast<float>(a - static_cast<double>(i));
            }
            for (int t = 0; t < count; ++t)
                out[j0 + t] = in[at[t] + 1] * g[t] + in[at[t]] * (1.0f - g[t]);
        }
        const double a = positionOf(end - 1);
        const int i = static_cast<int>(a);
        f = static_cast<float>(a - static_cast<double>(i));
        kept = in[i];
        k = end;
    }
    for (; k < nOut; ++k)
        any(k, positionOf(k));
    fraction = f;
    previous = in[nIn - 1];
}
