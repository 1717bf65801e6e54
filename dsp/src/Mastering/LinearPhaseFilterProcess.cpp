/*
 * Runs one band's FIR over audio blocks while another thread may be redesigning it. Set changes
 * the designer, or swaps in the design Prepare made earlier, and publish copies the taps into the
 * handover that Process reads. Process joins the kept inputs and the new block in one work buffer,
 * so the convolution reads one continuous run.
 */
#include "Mastering/LinearPhaseFilterProcess.h"

#include "Core/BlockChunk.h"
#include "Fir/DirectFormFir.h"

#include <algorithm>
#include <atomic>
#include <cstring>

LinearPhaseFilterProcess::LinearPhaseFilterProcess(int length) : taps(length > 1 ? length : 1)
{
    filter.SetFilterCoefLength(taps);
    // Both copies get their room here, so that a redesign only overwrites.
    for (int copy = 0; copy < 2; ++copy)
        design.update(
            [&](std::vector<float>& next, const std::vector<float>&) { next.assign(static_cast<size_t>(taps), 0.0f); });
    // A single tap needs no past, yet the buffer still asks for one element.
    history.growTo(taps - 1 > 0 ? taps - 1 : 1);
    work.growTo(kMaxChunkSamples + taps - 1);
}

namespace
{
std::atomic<long> setterDesigns{0};
} // namespace

long LinearPhaseFilterProcess::designsInSetters()
{
    return setterDesigns.load();
}

void LinearPhaseFilterProcess::change(LinearPhaseFilter& designer, Setting setting, float value)
{
    switch (setting)
    {
    case Setting::Type: designer.SetFilterType(static_cast<LinearPhaseFilter::FilterType>(value)); break;
    case Setting::Frequency: designer.SetFreq(value); break;
    case Setting::Q: designer.SetQ(value); break;
    case Setting::Gain: designer.SetDBGain(value); break;
    }
}

void LinearPhaseFilterProcess::Prepare(Setting setting, float value)
{
    prepared.ready = false;
    // The starting state is kept beside the result, so preparedFor can tell whether the band has
    // changed since.
    prepared.from = filter;
    prepared.designed = filter;
    change(prepared.designed, setting, value);
    prepared.designed.GenerateFilterParam();
    prepared.setting = setting;
    prepared.value = value;
    prepared.ready = true;
}

bool LinearPhaseFilterProcess::preparedFor(Setting setting, float value) const
{
    return prepared.ready && prepared.setting == setting && LinearPhaseFilter::sameBits(prepared.value, value) &&
           prepared.from.sameState(filter);
}

void LinearPhaseFilterProcess::Set(Setting setting, float value)
{
    if (preparedFor(setting, value))
    {
        // The design from the same state is deterministic: adopting it is the inline design.
        std::swap(filter, prepared.designed);
    }
    else
    {
        change(filter, setting, value);
        filter.GenerateFilterParam();
        setterDesigns.fetch_add(1, std::memory_order_relaxed);
    }
    // After a swap the slot holds the old designer, so it must not be adopted again.
    prepared.ready = false;
    publish();
}

void LinearPhaseFilterProcess::publish()
{
    // The copy relies on next already having room for all taps, which the constructor gave to both
    // copies.
    design.update([&](std::vector<float>& next, const std::vector<float>&) {
        std::copy(filter.coefficients(), filter.coefficients() + taps, next.begin());
    });
}

void LinearPhaseFilterProcess::Process(const float* in, float* out, int n)
{
    const int past = taps - 1;
    float* w = work.data;
    // With 4 taps, w[0..2] holds the last three inputs and the new block starts at w[3]. Copying
    // the input first is what lets out overwrite in.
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
    // Counts from n, so a block shorter than the history keeps some older inputs: with 4 taps and
    // n = 2 it takes w[2], w[3] and w[4].
    std::memcpy(history.data, w + n, sizeof(float) * static_cast<size_t>(past));
}

void LinearPhaseFilterProcess::ClearProcessBuffer()
{
    std::fill(work.data, work.data + work.count, 0.0f);
    std::fill(history.data, history.data + history.count, 0.0f);
}
