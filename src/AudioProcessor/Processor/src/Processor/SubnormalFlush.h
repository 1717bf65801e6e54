#pragma once

namespace vlm::processor
{
// Sets every subnormal sample (magnitude above 0 and below the smallest normal
// float) to +0.0. Zeros of either sign, normal values, infinities and NaN stay
// as they are.
void flushSubnormals(float* samples, int count);
} // namespace vlm::processor
