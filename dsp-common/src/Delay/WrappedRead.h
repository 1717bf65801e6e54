#pragma once

#include <cmath>
#include <cstdint>

// Linear read between two neighbouring samples of a circular line at a
// position already wrapped into 0..length: a position that rounds up to the
// length reads sample 0, and the sample after the last is sample 0.
inline float readWrappedLinear(const float* line, int32_t length, float position)
{
    // Never below 0: truncation is the floor, in one instruction.
    auto index = static_cast<int32_t>(position);
    float fraction = position - static_cast<float>(index);
    if (index >= length)
    {
        index = 0;
        fraction = 0.0f;
    }
    const int32_t next = index + 1 < length ? index + 1 : 0;
    return line[index] * (1.0f - fraction) + line[next] * fraction;
}
