#include "Fir/ZeroLatencyConvolver.h"

#include "Fir/DirectFormFir.h"

#include "Core/TapSums.h"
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

using tapsums::at8;
using tapsums::Lanes8;

// The sum over tail partitions p of H_p X_p, bins held as separate parts:
// eight bins at a time, each sum kept in registers across all partitions and
// formed in partition order (the same floats as adding one partition at a
// time into memory). x(p) is where the input spectrum met by partition p is.
template <typename InputOf>
[[gnu::always_inline]] inline void sumProducts(const float* hr, const float* hi, int hStride, int partitions,
                                               InputOf x, int imOffset, float* sr, float* si, int bins)
{
    for (int j = 0; j < bins; j += 8)
    {
        Lanes8 accRe = {}, accIm = {};
        for (int p = 0; p < partitions; ++p)
        {
            const size_t at = static_cast<size_t>(p) * static_cast<size_t>(hStride) + static_cast<size_t>(j);
            const float* xr = x(p) + j;
            const Lanes8& a = at8(hr + at);
            const Lanes8& b = at8(hi + at);
            const Lanes8& c = at8(xr);
            const Lanes8& d = at8(xr + imOffset);
            accRe += a * c - b * d;
            accIm += a * d + b * c;
        }
        at8(sr + j) = accRe;
        at8(si + j) = accIm;
    }
}

// Spectra of the ring's slots newest, newest - 1, .. (wrapping at `slots`),
// `slotFloats` apart, real parts first and imaginary ones `imOffset` later.
MIVO_VECTOR_CLONES void sumRing(const float* hr, const float* hi, int hStride, int partitions, const float* ring,
                                int slots, int newest, int slotFloats, int imOffset, float* sr, float* si, int bins)
{
    sumProducts(
        hr, hi, hStride, partitions,
        [&](int p) {
            const int slot = newest >= p ? newest - p : newest - p + slots;
            return ring + static_cast<size_t>(slot) * static_cast<size_t>(slotFloats);
        },
        imOffset, sr, si, bins);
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
    sum = allocateFftwFloats(static_cast<size_t>(fft->spectrumFloats()));
    work = allocateFftwFloats(static_cast<size_t>(fft->spectrumFloats()));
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
    into.stride = stride;
    const size_t floats = static_cast<size_t>(into.tailPartitions) * static_cast<size_t>(stride);
    into.re.assign(floats, 0.0f);
    into.im.assign(floats, 0.0f);
    if (into.tailPartitions > 0)
    {
        FftwFloats time = allocateFftwFloats(static_cast<size_t>(2 * B));
        FftwFloats spectrum = allocateFftwFloats(static_cast<size_t>(fft->spectrumFloats()));
        FftwFloats scratch = allocateFftwFloats(static_cast<size_t>(fft->spectrumFloats()));
        const float* re = spectrum.get();
        const float* im = fft->imaginaryParts(spectrum.get());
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
            fft->forward(time.get(), spectrum.get(), scratch.get());
            const size_t at = static_cast<size_t>(p) * static_cast<size_t>(stride);
            std::copy(re, re + B + 1, into.re.begin() + static_cast<std::ptrdiff_t>(at));
            std::copy(im, im + B + 1, into.im.begin() + static_cast<std::ptrdiff_t>(at));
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
    // Tail partition p (taps (p + 1) B ..) meets the input partition that
    // completed p partitions before the newest. Eight bins at a time up to
    // bin B: the floats past it are zeros in both spectra.
    const int bins = (B + 1 + 7) / 8 * 8;
    sumRing(response.re.data(), response.im.data(), response.stride, partitions, spectra.get(), maxTail, newest,
            2 * stride, stride, sum.get(), fft->imaginaryParts(sum.get()), bins);
    fft->inverse(sum.get(), sumTime.get(), work.get());
    vops::copy(sumTime.get() + B, tailOut.get(), B);
}

void ZeroLatencyConvolver::completePartition(const PartitionedResponse& response)
{
    if (maxTail > 0)
    {
        newest = newest + 1 == maxTail ? 0 : newest + 1;
        fft->forward(recent.get(), spectrum(newest), work.get());
        computeTail(response);
    }
    std::memcpy(recent.get(), recent.get() + B, sizeof(float) * static_cast<size_t>(B));
    fill = 0;
}

void ZeroLatencyConvolver::process(const PartitionedResponse& response, const float* in, float* out, int n)
{
    if (n <= 0)
        return;
    const bool usable = response.partition == B && response.length > 0 && response.stride == stride;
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
