#pragma once

#include <cmath>

// Bounds the sample a delay loop feeds back: the identity up to full scale,
// then a tanh knee that never passes 2. A loop whose gain creeps above 1
// then settles at a bounded level instead of building up without end.
inline float feedbackSoftClip(float x)
{
    const float a = std::fabs(x);
    if (!(a > 1.0f))
        return x;
    const float bounded = 1.0f + std::tanh(a - 1.0f);
    return x < 0.0f ? -bounded : bounded;
}
