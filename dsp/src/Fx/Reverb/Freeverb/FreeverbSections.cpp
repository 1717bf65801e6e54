/*
 * Runs the comb and all-pass sections over blocks, each reading its delay line at index, writing
 * the new value to the same cell and advancing, which makes the delay exactly size samples. A line
 * must be attached through setbuffer before any processing, since process checks neither pointer
 * nor size.
 */
#include "Fx/Reverb/Freeverb/FreeverbSections.h"

#include "Core/VectorOps.h"

namespace
{
// The index must stay inside a line that may have become shorter.
int keptIndex(int index, int samples)
{
    return index < samples ? index : 0;
}
} // namespace

void comb::setbuffer(float* memory, int samples)
{
    buffer = memory;
    size = samples;
    index = keptIndex(index, samples);
}

void comb::mute()
{
    if (buffer != nullptr && size > 0)
        vops::clear(buffer, size);
}

void comb::clear()
{
    mute();
    filterstore = 0.0f;
}

void comb::process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float y = buffer[index];
        filterstore = filterstore * damp1 + y * damp2;
        // Written before in[i] is read below, which is why the two buffers must differ.
        out[i] = y;
        buffer[index] = in[i] + filterstore * feedback;
        advance();
    }
}

bool comb::isFinite() const
{
    // Infinity or NaN times zero is NaN, which fails the comparison.
    return filterstore * 0.0f == 0.0f && (buffer == nullptr || size <= 0 || vops::allFinite(buffer, size));
}

void allpass::setbuffer(float* memory, int samples)
{
    buffer = memory;
    size = samples;
    index = keptIndex(index, samples);
}

void allpass::mute()
{
    if (buffer != nullptr && size > 0)
        vops::clear(buffer, size);
}

void allpass::process(const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // Copied first so that in-place processing keeps the input.
        const float x = in[i];
        const float b = buffer[index];
        buffer[index] = x + b * feedback;
        out[i] = b - x;
        advance();
    }
}

bool allpass::isFinite() const
{
    return buffer == nullptr || size <= 0 || vops::allFinite(buffer, size);
}
