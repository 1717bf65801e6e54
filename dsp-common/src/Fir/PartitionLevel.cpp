#include "Fir/PartitionLevel.h"

#include "Core/TapSums.h"
#include "Core/TargetClones.h"
#include "Core/VectorOps.h"

#include <algorithm>

namespace
{
// The hot loop carries an AVX2 copy chosen at load time; without fused
// multiply-adds (-ffp-contract=off) both copies round alike.

using tapsums::load8;
using tapsums::store8;
using tapsums::Lanes8;
using tapsums::HeldLanes8;

// The sum over partitions p of H_p X_p, bins held as separate parts: eight
// bins at a time, each sum kept in registers across all partitions and formed
// in partition order (the same floats as adding one partition at a time into
// memory); the bins past the last whole eight (the top bin, for P >= 8) one
// at a time with the same operations. Partition p meets the ring's slot
// newest - p (wrapping at `slots`); spectra are `slotFloats` apart, imaginary
// parts `imOffset` after the real ones.
MIVO_VECTOR_CLONES void sumRing(const float* hr, const float* hi, int hStride, int partitions, const float* ring,
                                int slots, int newest, int slotFloats, int imOffset, float* sr, float* si, int bins)
{
    auto ringAt = [&](int p, int j) {
        const int slot = newest >= p ? newest - p : newest - p + slots;
        return ring + static_cast<size_t>(slot) * static_cast<size_t>(slotFloats) + j;
    };
    auto tapsAt = [&](int p, int j) { return static_cast<size_t>(p) * static_cast<size_t>(hStride) + static_cast<size_t>(j); };
    int j = 0;
    for (; j + 8 <= bins; j += 8)
    {
        Lanes8 accRe = {}, accIm = {};
        for (int p = 0; p < partitions; ++p)
        {
            const float* xr = ringAt(p, j);
            const size_t at = tapsAt(p, j);
            const HeldLanes8 a = load8(hr + at);
            const HeldLanes8 b = load8(hi + at);
            const HeldLanes8 c = load8(xr);
            const HeldLanes8 d = load8(xr + imOffset);
            accRe += a * c - b * d;
            accIm += a * d + b * c;
        }
        store8(sr + j, accRe);
        store8(si + j, accIm);
    }
    for (; j < bins; ++j)
    {
        float accRe = 0.0f, accIm = 0.0f;
        for (int p = 0; p < partitions; ++p)
        {
            const float* xr = ringAt(p, j);
            const size_t at = tapsAt(p, j);
            const float a = hr[at], b = hi[at], c = xr[0], d = xr[imOffset];
            accRe += a * c - b * d;
            accIm += a * d + b * c;
        }
        sr[j] = accRe;
        si[j] = accIm;
    }
}
} // namespace

PartitionLevel::PartitionLevel(int partition, int slots)
    : P(partition), ringSlots(std::max(1, slots)), fft(partition), spectrumStride(fft.binStride())
{
    const auto spectrumFloats = static_cast<size_t>(fft.spectrumFloats());
    ring = allocateFftwFloats(static_cast<size_t>(ringSlots) * spectrumFloats);
    sum = allocateFftwFloats(spectrumFloats);
    work = allocateFftwFloats(spectrumFloats);
    time = allocateFftwFloats(static_cast<size_t>(2 * P));
    out = allocateFftwFloats(static_cast<size_t>(P));
}

void PartitionLevel::cut(const float* taps, int first, int end, int count, PartitionSpectra& into) const
{
    into.count = count;
    into.stride = spectrumStride;
    const size_t floats = static_cast<size_t>(count) * static_cast<size_t>(spectrumStride);
    into.re.assign(floats, 0.0f);
    into.im.assign(floats, 0.0f);
    if (count == 0)
        return;
    FftwFloats window = allocateFftwFloats(static_cast<size_t>(2 * P));
    FftwFloats spectrum = allocateFftwFloats(static_cast<size_t>(fft.spectrumFloats()));
    FftwFloats scratch = allocateFftwFloats(static_cast<size_t>(fft.spectrumFloats()));
    const float* re = spectrum.get();
    const float* im = fft.imaginaryParts(spectrum.get());
    // The inverse transform is unscaled: 1 / 2P goes into the partitions.
    const float scale = 1.0f / static_cast<float>(2 * P);
    for (int p = 0; p < count; ++p)
    {
        const int from = first + p * P;
        const int taken = std::clamp(end - from, 0, P);
        // A partition in the first half, zeros after: overlap-save keeps the
        // last P outputs, which never wrap around.
        std::fill(window.get(), window.get() + 2 * P, 0.0f);
        for (int i = 0; i < taken; ++i)
            window[static_cast<size_t>(i)] = taps[from + i] * scale;
        fft.forward(window.get(), spectrum.get(), scratch.get());
        const auto at = static_cast<std::ptrdiff_t>(p) * spectrumStride;
        std::copy(re, re + P + 1, into.re.begin() + at);
        std::copy(im, im + P + 1, into.im.begin() + at);
    }
}

void PartitionLevel::reset()
{
    vops::clear(ring.get(), ringSlots * fft.spectrumFloats());
    vops::clear(out.get(), P);
    newest = 0;
}

void PartitionLevel::push(const float* window)
{
    newest = newest + 1 == ringSlots ? 0 : newest + 1;
    fft.forward(window, slot(newest), work.get());
}

void PartitionLevel::replace(int age, const float* window)
{
    const int index = newest >= age ? newest - age : newest - age + ringSlots;
    fft.forward(window, slot(index), work.get());
}

void PartitionLevel::compute(const PartitionSpectra& h)
{
    const int partitions = std::min(h.count, ringSlots);
    if (partitions <= 0 || !fits(h))
    {
        vops::clear(out.get(), P);
        return;
    }
    const int bins = P + 1;
    sumRing(h.re.data(), h.im.data(), h.stride, partitions, ring.get(), ringSlots, newest, 2 * spectrumStride,
            spectrumStride, sum.get(), fft.imaginaryParts(sum.get()), bins);
    fft.inverse(sum.get(), time.get(), work.get());
    vops::copy(time.get() + P, out.get(), P);
}
