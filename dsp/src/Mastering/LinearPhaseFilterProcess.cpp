#include "Mastering/LinearPhaseFilterProcess.h"

#include "Core/BlockChunk.h"

#include <algorithm>
#include <cstring>

LinearPhaseFilterProcess::LinearPhaseFilterProcess(int length) : taps(length > 1 ? length : 1)
{
    filter.SetFilterCoefLength(taps);
    coefficients.assign(static_cast<size_t>(taps), 0.0f);
    history.growTo(taps - 1 > 0 ? taps - 1 : 1);
    work.growTo(kMaxChunkSamples + taps - 1);
    sum.growTo(kMaxChunkSamples);
}

void LinearPhaseFilterProcess::redesign()
{
    filter.GenerateFilterParam();
    std::copy(filter.coefficients(), filter.coefficients() + taps, coefficients.begin());
}

void LinearPhaseFilterProcess::SetType(LinearPhaseFilter::FilterType t)
{
    filter.SetFilterType(t);
    redesign();
}

void LinearPhaseFilterProcess::SetFreq(float normalised)
{
    filter.SetFreq(normalised);
    redesign();
}

void LinearPhaseFilterProcess::SetQ(float q)
{
    filter.SetQ(q);
    redesign();
}

void LinearPhaseFilterProcess::SetDBGain(float dB)
{
    filter.SetDBGain(dB);
    redesign();
}

void LinearPhaseFilterProcess::Process(const float* in, float* out, int n)
{
    const int past = taps - 1;
    float* w = work.data;
    float* acc = sum.data;
    std::memcpy(w, history.data, sizeof(float) * static_cast<size_t>(past));
    std::memcpy(w + past, in, sizeof(float) * static_cast<size_t>(n));
    std::fill(acc, acc + n, 0.0f);
    // Tap by tap over the whole block: each output still sums its taps in
    // order k = 0 .. L - 1, and the inner loop runs over independent outputs.
    for (int k = 0; k < taps; ++k)
    {
        const float c = coefficients[static_cast<size_t>(k)];
        const float* x = w + past - k;
        for (int i = 0; i < n; ++i)
            acc[i] += c * x[i];
    }
    std::memcpy(history.data, w + n, sizeof(float) * static_cast<size_t>(past));
    std::memcpy(out, acc, sizeof(float) * static_cast<size_t>(n));
}

void LinearPhaseFilterProcess::ClearProcessBuffer()
{
    std::fill(work.data, work.data + work.count, 0.0f);
    std::fill(history.data, history.data + history.count, 0.0f);
}
