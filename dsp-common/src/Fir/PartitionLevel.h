#pragma once

#include "Fir/PartitionFft.h"

#include <vector>

// Spectra of a run of equal partitions of a response, cut by a PartitionLevel:
// `stride` floats per partition each (P + 1 bins, then zeros), scaled so that
// the unscaled inverse transform gives the convolution.
struct PartitionSpectra
{
    int count = 0;
    int stride = 0;
    std::vector<float> re, im;
};

// One size P of partition in a zero-latency convolution: a ring of the input
// spectra of the last blocks of P samples (each over 2P inputs, overlap-save)
// and the partitions' share of the P outputs after the newest block. The
// share of the next P outputs only needs inputs that have already arrived as
// long as every partition starts P taps or more into the response.
// Buffers and plans are made in the constructor; cut runs on any thread, the
// rest on the audio thread and never allocates.
class PartitionLevel
{
public:
    PartitionLevel(int partition, int slots);

    int size() const { return P; }
    int slots() const { return ringSlots; }

    // Calling thread (allocates): `count` partitions of P taps from
    // taps[first], ending at taps[end] (zeros after).
    void cut(const float* taps, int first, int end, int count, PartitionSpectra& into) const;

    // Audio thread: silence in every slot and in the output.
    void reset();
    // The 2P inputs window[0 .. 2P) end at a block's end: their spectrum
    // becomes the newest.
    void push(const float* window);
    // Replaces the spectrum of the block `age` blocks before the newest.
    void replace(int age, const float* window);
    // The share of h's partitions (partition p meets the block p blocks
    // before the newest) in the next P outputs; no partitions give silence.
    void compute(const PartitionSpectra& h);
    const float* output() const { return out.get(); }
    bool fits(const PartitionSpectra& h) const { return h.stride == spectrumStride; }

private:
    float* slot(int index) const { return ring.get() + static_cast<size_t>(index) * 2 * spectrumStride; }

    const int P;
    const int ringSlots;
    PartitionFft fft;
    const int spectrumStride;
    FftwFloats ring, sum, work, time, out;
    int newest = 0;
};
