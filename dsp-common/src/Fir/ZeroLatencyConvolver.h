#pragma once

#include "Fir/PartitionFft.h"
#include "Fir/PartitionedResponse.h"

#include <memory>

// Streaming convolution with no added latency for long responses (cabinets,
// impulse responses): the first B taps in direct form, the rest as uniform
// partitions of B taps multiplied in the frequency domain over FFTW. The
// partition products for the next B outputs only need inputs that have
// already arrived, so they are computed whenever B inputs are complete, and
// any block length works, changing from block to block. The output equals the
// direct form over all input since the last reset, within float rounding,
// also right after the response changes.
//
// Plans and every buffer are made in the constructor; responses are prepared
// on the calling thread; process never allocates, waits or plans.
class ZeroLatencyConvolver
{
public:
    // 64 taps: the direct head and the per-partition work cost about the same
    // for the 1000-2000 tap cabinet responses.
    static constexpr int kDefaultPartition = 64;

    // maxTaps >= 1; partition a power of two.
    explicit ZeroLatencyConvolver(int maxTaps, int partition = kDefaultPartition);
    ZeroLatencyConvolver(const ZeroLatencyConvolver&) = delete;
    ZeroLatencyConvolver& operator=(const ZeroLatencyConvolver&) = delete;

    int maxTaps() const { return capacity; }
    int partition() const { return B; }

    // Calling thread (allocates): cuts the first `length` taps (held within
    // 1..maxTaps) into `into`. Safe while the audio thread runs process with
    // another response.
    void prepare(const float* taps, int length, PartitionedResponse& into) const;

    // Audio thread: forgets every input.
    void reset();
    // Audio thread: filters n samples with a response this convolver
    // prepared; in and out may be the same buffer.
    void process(const PartitionedResponse& response, const float* in, float* out, int n);

private:
    void completePartition(const PartitionedResponse& response);
    void computeTail(const PartitionedResponse& response);
    float* spectrum(int slot) const { return spectra.get() + static_cast<size_t>(slot) * 2 * stride; }

    const int capacity;
    const int B;
    const int maxTail;                 // tail partitions of the longest response
    std::unique_ptr<PartitionFft> fft; // none when no response has a tail
    int stride = 0;

    // Audio thread only.
    FftwFloats recent;  // the previous and the current B inputs
    FftwFloats spectra; // ring of maxTail input spectra (real part, then imaginary)
    FftwFloats sum, work, sumTime;
    FftwFloats tailOut; // the tail's share of the current B outputs
    int fill = 0;       // inputs of the current partition so far
    int newest = 0;     // ring slot of the last complete input partition
    uint64_t applied = 0;
};
