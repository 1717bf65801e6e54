#include "Fir/ZeroLatencyConvolver.h"

#include "Fir/DirectFormFir.h"

#include "Core/TargetClones.h"
#include "Core/VectorOps.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
std::atomic<uint64_t> lastGeneration{0};

// The hot loops carry an AVX2 copy chosen at load time; without fused
// multiply-adds (-ffp-contract=off) both copies round alike.

// sum += h x over `bins` complex values held as separate parts.
MIVO_VECTOR_CLONES void multiplyAdd(const float* __restrict hr, const float* __restrict hi,
                                                           const float* __restrict xr, const float* __restrict xi,
                                                           float* __restrict sr, float* __restrict si, int bins)
{
    for (int j = 0; j < bins; ++j)
    {
        sr[j] += hr[j] * xr[j] - hi[j] * xi[j];
        si[j] += hr[j] * xi[j] + hi[j] * xr[j];
    }
}

} // namespace

ZeroLatencyConvolver::ZeroLatencyConvolver(int maxTaps, int partition)
    : capacity(std::max(1, maxTaps)), B(std::max(1, partition)), maxTail(capacity > B ? (capacity - 1) / B : 0)
{
    recent = allocateFftwFloats(static_cast<size_t>(2 * B));
    if (maxTail == 0)
        return;
    fft = std::make_unique<PartitionFft>(B);
    stride = fft->binStride();
    spectra = allocateFftwFloats(static_cast<size_t>(maxTail) * 2 * static_cast<size_t>(stride));
    sumRe = allocateFftwFloats(static_cast<size_t>(stride));
    sumIm = allocateFftwFloats(static_cast<size_t>(stride));
    sumTime = allocateFftwFloats(static_cast<size_t>(2 * B));
    tailOut = allocateFftwFloats(static_cast<size_t>(B));
}

void ZeroLatencyConvolver::prepare(const float* taps, int length, PartitionedResponse& into) const
{
    const int L = std::clamp(length, 1, capacity);
    into.length = L;
    into.partition = B;
    into.head.assign(taps, taps + std::min(L, B));
    into.tailPartitions = fft ? (L - 1) / B : 0;
    const int bins = B + 1;
    into.re.assign(static_cast<size_t>(into.tailPartitions * bins), 0.0f);
    into.im.assign(static_cast<size_t>(into.tailPartitions * bins), 0.0f);
    if (into.tailPartitions > 0)
    {
        FftwFloats time = allocateFftwFloats(static_cast<size_t>(2 * B));
        FftwFloats re = allocateFftwFloats(static_cast<size_t>(stride));
        FftwFloats im = allocateFftwFloats(static_cast<size_t>(stride));
        // The inverse transform is unscaled: 1 / 2B goes into the partitions.
        const float scale = 1.0f / static_cast<float>(2 * B);
        for (int p = 0; p < into.tailPartitions; ++p)
        {
            const int first = (p + 1) * B;
            const int count = std::min(B, L - first);
            // A partition in the first half, zeros after: overlap-save keeps
            // the last B outputs, which never wrap around.
            std::fill(time.get(), time.get() + 2 * B, 0.0f);
            for (int i = 0; i < count; ++i)
                time[static_cast<size_t>(i)] = taps[first + i] * scale;
            fft->forward(time.get(), re.get(), im.get());
            std::copy(re.get(), re.get() + bins, into.re.begin() + p * bins);
            std::copy(im.get(), im.get() + bins, into.im.begin() + p * bins);
        }
    }
    into.generation = ++lastGeneration;
}

void ZeroLatencyConvolver::reset()
{
    vops::clear(recent.get(), 2 * B);
    if (maxTail > 0)
    {
        vops::clear(spectra.get(), maxTail * 2 * stride);
        vops::clear(tailOut.get(), B);
    }
    fill = 0;
    newest = 0;
}

void ZeroLatencyConvolver::computeTail(const PartitionedResponse& response)
{
    const int partitions = std::min(response.tailPartitions, maxTail);
    if (partitions == 0)
    {
        if (maxTail > 0)
            vops::clear(tailOut.get(), B);
        return;
    }
    const int bins = B + 1;
    vops::clear(sumRe.get(), bins);
    vops::clear(sumIm.get(), bins);
    // Tail partition p (taps (p + 1) B ..) meets the input partition that
    // completed p partitions before the newest.
    int slot = newest;
    for (int p = 0; p < partitions; ++p)
    {
        const size_t at = static_cast<size_t>(p * bins);
        multiplyAdd(response.re.data() + at, response.im.data() + at, spectrumRe(slot), spectrumIm(slot), sumRe.get(),
                    sumIm.get(), bins);
        slot = slot == 0 ? maxTail - 1 : slot - 1;
    }
    fft->inverse(sumRe.get(), sumIm.get(), sumTime.get());
    vops::copy(sumTime.get() + B, tailOut.get(), B);
}

void ZeroLatencyConvolver::completePartition(const PartitionedResponse& response)
{
    if (maxTail > 0)
    {
        newest = newest + 1 == maxTail ? 0 : newest + 1;
        fft->forward(recent.get(), spectrumRe(newest), spectrumIm(newest));
        computeTail(response);
    }
    std::memcpy(recent.get(), recent.get() + B, sizeof(float) * static_cast<size_t>(B));
    fill = 0;
}

void ZeroLatencyConvolver::process(const PartitionedResponse& response, const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    const bool usable = response.partition == B && response.length > 0;
    if (usable && response.generation != applied)
    {
        // New taps over the same inputs: the current partition's tail is
        // computed again, so the switch matches the direct form sample for sample.
        applied = response.generation;
        computeTail(response);
    }
    const int headTaps = usable ? static_cast<int>(response.head.size()) : 0;
    const bool tail = usable && response.tailPartitions > 0 && maxTail > 0;
    float* current = recent.get() + B;
    for (int at = 0; at < n;)
    {
        const int m = std::min(n - at, B - fill);
        vops::copy(in + at, current + fill, m);
        if (headTaps > 0)
            fir::directForm(current + fill, response.head.data(), headTaps, out + at, m);
        else
            vops::clear(out + at, m);
        if (tail)
            vops::add(out + at, tailOut.get() + fill, out + at, m);
        fill += m;
        at += m;
        if (fill == B)
            completePartition(response);
    }
}
