#pragma once

#include <cstdint>
#include <vector>

// A response cut for ZeroLatencyConvolver: the first partition as plain taps
// (filtered sample by sample, so nothing waits for a block), the rest as
// spectra of B-sample partitions. Built on the calling thread
// (ZeroLatencyConvolver::prepare) and handed to the audio thread whole.
struct PartitionedResponse
{
    int length = 0;    // taps in all
    int partition = 0; // B of the convolver that prepared it
    std::vector<float> head;
    int tailPartitions = 0;
    // Spectra of taps B.., B per partition, `stride` floats per partition
    // each (B + 1 bins, then zeros), scaled so that the unscaled inverse
    // transform gives the convolution.
    int stride = 0;
    std::vector<float> re, im;
    // Tells the audio thread that the taps differ from the ones it played.
    uint64_t generation = 0;
};
