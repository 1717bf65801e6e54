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
    // Sets the capacity to `capacity` samples and empties. The storage only
    // grows, so returning to a capacity held before allocates nothing.
    void resize(int capacity);
    // Makes room for a later resize to `capacity` without touching the contents.
    void reserve(int capacity) { buffer.growTo(capacity); }
    // Empties and zeroes.
    void reset();

    int capacity() const { return size; }
    int count() const { return stored; }
    int space() const { return size - stored; }

    // Appends up to n samples; returns how many were taken.
    int write(const float* in, int n);
    // Removes n <= count() samples into out.
    void read(float* out, int n);

private:
    AutoBuffer buffer; // at least `size` floats
    int32_t size = 0;
    int32_t stored = 0;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
};
