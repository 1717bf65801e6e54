#include "Oversampling/FiltAliasing.h"

#include "Core/BlockChunk.h"
#include "Core/TargetClones.h"
#include "Core/VectorOps.h"
#include "Oversampling/AntiAliasTables.h"

namespace
{
// A single unit tap: the filter of a rate that has no table.
constexpr float kPassThrough[1] = {1.0f};

// Index into kAntiAliasDesigns of the table for `rate` and `factor`, or -1.
int designIndex(float rate, int factor)
{
    for (int i = 0; i < kAntiAliasDesignCount; ++i)
        if (kAntiAliasDesigns[i].baseRate == rate && kAntiAliasDesigns[i].factor == factor)
            return i;
    return -1;
}

bool alwaysTwice(float rate)
{
    return rate == 32000.0f || rate == 22050.0f;
}
} // namespace

FiltAliasing::FiltAliasing() : table(kPassThrough), length(1)
{
    setUpSampleFactor(2);
}

void FiltAliasing::setUpSampleFactor(int f)
{
    if (designIndex(sampleRate, 2) < 0)
        return; // a rate without tables changes nothing
    factor = alwaysTwice(sampleRate) ? 2 : f;
    const int index = designIndex(sampleRate, factor);
    if (index >= 0)
    {
        table = kAntiAliasTaps[index];
        length = kAntiAliasDesigns[index].taps;
    }
    history.resizeTo(length - 1);
    // Room for an effect's longest piece of a block at the raised rate.
    work.growTo(kMaxChunkSamples * factor + length);
    // The decimating form splits that piece into its phases, each rounded up.
    phaseWork.growTo((kMaxChunkSamples + 1) * factor + length);
}

float* FiltAliasing::afterHistory(const float* in, int count)
{
    const int kept = length - 1;
    if (history.count != kept)
        history.resizeTo(kept);
    float* w = work.growTo(count + kept);
    vops::copy(history.data, w, kept);
    vops::copy(in, w + kept, count);
    return w;
}

// The convolutions vectorise along the samples, each output's sum kept in tap
// order, so the wider AVX2 form gives the same samples (no fused multiply-add).
MIVO_VECTOR_CLONES void FiltAliasing::vDSP_firProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    const float* w = afterHistory(in, n);
    vops::convolve(w, table, length, out, n);
    vops::copy(w + n, history.data, length - 1);
}

MIVO_VECTOR_CLONES void FiltAliasing::firDecimate(const float* in, float* out, int f, int n)
{
    if (n <= 0 || f <= 0)
        return;
    const int m = n * f;
    const int kept = length - 1;
    const float* w = afterHistory(in, m);
    // Split into the `f` phases, so that every tap reads one phase's samples
    // one after another; each kept output is summed as vops::convolve sums
    // it (from 0, taps in order).
    const int total = m + kept;
    const int perPhase = (total + f - 1) / f;
    float* phases = phaseWork.growTo(perPhase * f);
    for (int p = 0; p < f; ++p)
        for (int t = 0; p + t * f < total; ++t)
            phases[p * perPhase + t] = w[p + t * f];
    vops::clear(out, n);
    for (int k = 0; k < length; ++k)
    {
        const int first = f - 1 + length - 1 - k;
        const float hk = table[k];
        const float* x = phases + (first % f) * perPhase + first / f;
        for (int j = 0; j < n; ++j)
            out[j] += hk * x[j];
    }
    vops::copy(w + m, history.data, kept);
}

void FiltAliasing::clearState()
{
    for (int i = 0; i < history.count; ++i)
        history.data[i] = 0.0f;
}
