#pragma once

#include "Fir/PartitionFft.h"
#include "Fir/PartitionLevel.h"
#include "Fir/PartitionedResponse.h"

#include <memory>

// Streaming convolution with no added latency for long responses (cabinets,
// impulse responses): the first B taps in direct form, then partitions of B
// taps multiplied in the frequency domain over FFTW, and for long responses
// partitions of 4B taps from tap 4B on, which need a transform only every 4B
// samples. A partition's products for the next outputs only need inputs that
// have already arrived (each starts at least its own length into the
// response), so they are computed whenever a block of inputs is complete, and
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
    // Long partitions are 4B taps. Their transforms (of 8B points, once per
    // 4B samples) cost about as much per sample as the B-tap ones, so they
    // pay only when they replace many B-tap partitions: from responses of
    // more than 20B taps on (1280 at B = 64: the 88.2 and 96 kHz cabinets
    // and long loaded responses, not the 48 kHz cabinets of 1028 taps).
    static constexpr int kLongFactor = 4;
    static constexpr int kLongFromPartitions = 20;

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
    // Recomputes the long partitions' input spectra from the kept inputs (a
    // response that uses them starts to play; they are not kept up while
    // none does).
    void rebuildLong();

    const int capacity;
    const int B;
    std::unique_ptr<PartitionLevel> level;     // B-tap partitions; none when no response has a tail
    std::unique_ptr<PartitionLevel> longLevel; // 4B-tap ones; none when no response is long enough

    // Audio thread only. The last `kept` inputs end at history[newestEnd]; the
    // buffer holds twice that, and moves back when full.
    FftwFloats history;
    int kept = 0;
    int newestEnd = 0;
    int fill = 0;     // inputs of the current B block so far
    int longFill = 0; // inputs of the current 4B block so far
    uint64_t applied = 0;
};
