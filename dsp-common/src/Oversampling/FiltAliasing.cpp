#include "Oversampling/FiltAliasing.h"

#include "Core/BlockChunk.h"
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
}

void FiltAliasing::vDSP_firProcess(const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    const int kept = length - 1;
    if (history.count != kept)
        history.resizeTo(kept);
    float* w = work.growTo(n + kept);
    vops::copy(history.data, w, kept);
    vops::copy(in, w + kept, n);
    vops::convolve(w, table, length, out, n);
    vops::copy(w + n, history.data, kept);
}

void FiltAliasing::clearState()
{
    for (int i = 0; i < history.count; ++i)
        history.data[i] = 0.0f;
}
