#pragma once

#include "Fir/PartitionLevel.h"

#include <cstdint>
#include <vector>

// A response cut for ZeroLatencyConvolver: the first B taps as plain taps
// (filtered sample by sample, so nothing waits for a block), then spectra of
// B-tap partitions, and for long responses spectra of 4B-tap partitions from
// tap 4B on (the B-tap ones then stop there). Built on the calling thread
// (ZeroLatencyConvolver::prepare) and handed to the audio thread whole.
struct PartitionedResponse
{
    int length = 0;    // taps in all
    int partition = 0; // B of the convolver that prepared it
    std::vector<float> head;
    PartitionSpectra tail;     // from tap B on
    PartitionSpectra longTail; // from tap 4B on, or none
    // Tells the audio thread that the taps differ from the ones it played.
    uint64_t generation = 0;
};
