#pragma once

#include "Core/AutoBuffer.h"

#include <cstdint>

// Sample FIFO of the spectral tools: input waiting for the next hop, output
// waiting to be emitted. Its capacity is sized by the owner from the block
// size; a write that would pass unread samples is cut short instead of
// overwriting them (the owners size it so that this never happens).
class SampleRing
{
public:
    // Resizes to `capacity` samples (allocates only when it changes) and empties.
    void resize(int capacity);
    // Empties and zeroes.
    void clear();

    int capacity() const { return buffer.count; }
    int count() const { return stored; }
    int space() const { return buffer.count - stored; }

    // Appends up to n samples; returns how many were taken.
    int write(const float* in, int n);
    // Removes n <= count() samples into out.
    void read(float* out, int n);

private:
    AutoBuffer buffer;
    int32_t stored = 0;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
};
