/*
 * Circular buffer with separate read and write positions; the stored count tells a full ring from
 * an empty one, since the indices are equal in both cases.
 */
#include "Spectral/SampleRing.h"

#include "Core/VectorOps.h"

#include <algorithm>

void SampleRing::resize(int capacity)
{
    buffer.growTo(capacity);
    size = capacity < 0 ? 0 : capacity;
    reset();
}

void SampleRing::reset()
{
    if (buffer.data != nullptr)
        vops::clear(buffer.data, size);
    stored = writeIndex = readIndex = 0;
}

int SampleRing::write(const float* in, int n)
{
    // A negative n, or a ring of size zero, takes nothing, so the modulo below never divides by
    // zero.
    const int taken = std::clamp(n, 0, space());
    int done = 0;
    while (done < taken)
    {
        // With size 8, writeIndex 6 and 5 samples to take, the runs are 2 and 3.
        const int run = std::min(taken - done, size - writeIndex);
        vops::copy(in + done, buffer.data + writeIndex, run);
        done += run;
        writeIndex = (writeIndex + run) % size;
    }
    stored += taken;
    return taken;
}

void SampleRing::read(float* out, int n)
{
    const int taken = std::clamp(n, 0, static_cast<int>(stored));
    int done = 0;
    while (done < taken)
    {
        const int run = std::min(taken - done, size - readIndex);
        vops::copy(buffer.data + readIndex, out + done, run);
        done += run;
        readIndex = (readIndex + run) % size;
    }
    stored -= taken;
    // A short read is padded with silence.
    if (taken < n)
        vops::clear(out + taken, n - taken);
}
