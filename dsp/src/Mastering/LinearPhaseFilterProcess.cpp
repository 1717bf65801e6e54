#include "Mastering/LinearPhaseFilterProcess.h"

#include "Core/BlockChunk.h"
#include "Fir/DirectFormFir.h"

#include <algorithm>
#include <cstring>

LinearPhaseFilterProcess::LinearPhaseFilterProcess(int length) : taps(length > 1 ? length : 1)
{
    filter.SetFilterCoefLength(taps);
    // Both copies get their room here, so that a redesign only overwrites.
    for (int copy = 0; copy < 2; ++copy)
        design.update(
            [&](std::vector<float>& next, const std::vector<float>&) { next.assign(static_cast<size_t>(taps), 0.0f); });
    history.growTo(taps - 1 > 0 ? taps - 1 : 1);
    work.growTo(kMaxChunkSamples + taps - 1);
}

void LinearPhaseFilterProcess::redesign()
{
    filter.GenerateFilterParam();
    design.update([&](std::vector<float>& next, const std::vector<float>&) {
        std::copy(filter.coefficients(), filter.coefficients() + taps, next.begin());
    });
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
    std::memcpy(w, history.data, sizeof(float) * static_cast<size_t>(past));
    std::memcpy(w + past, in, sizeof(float) * static_cast<size_t>(n));
    {
        const RealtimeHandover<std::vector<float>>::Reading h(design);
        // Each output sums its taps in order k = 0 .. L - 1, as the plain form.
        fir::directForm(w + past, h->data(), taps, out, n);
    }
    // The plain form's sums start from +0, so a sum of zeros is never -0.
    for (int i = 0; i < n; ++i)
        out[i] += 0.0f;
    std::memcpy(history.data, w + n, sizeof(float) * static_cast<size_t>(past));
}

void LinearPhaseFilterProcess::ClearProcessBuffer()
{
    std::fill(work.data, work.data + work.count, 0.0f);
    std::fill(history.data, history.data + history.count, 0.0f);
}
