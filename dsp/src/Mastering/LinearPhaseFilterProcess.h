#pragma once

#include "Core/AutoBuffer.h"
#include "Core/RealtimeHandover.h"
#include "Mastering/LinearPhaseFilter.h"

#include <vector>

// Convolves blocks (at most kMaxChunkSamples long) with one band's FIR,
// carrying the last L - 1 inputs between blocks.
//
// The setters design the FIR on the calling thread and hand the finished taps
// over whole; Process only takes the published taps at the start of a block.
class LinearPhaseFilterProcess
{
public:
    explicit LinearPhaseFilterProcess(int length);

    // Message thread: each redesigns and publishes the band's taps.
    void SetType(LinearPhaseFilter::FilterType t);
    void SetFreq(float normalised);
    void SetQ(float q);
    void SetDBGain(float dB);

    // Message thread's view of the published taps (length() of them).
    const float* publishedTaps() const { return design.current().data(); }
    int length() const { return taps; }

    // Audio thread. in and out may be the same buffer.
    void Process(const float* in, float* out, int n);
    void ClearProcessBuffer();

private:
    void redesign();

    LinearPhaseFilter filter; // the message thread's designer
    RealtimeHandover<std::vector<float>> design;
    AutoBuffer work;    // history followed by the block's input
    AutoBuffer history; // the last L - 1 inputs
    int taps;
};
