/*
 * Clears subnormal samples in place, which can slow floating-point arithmetic greatly on many
 * processors.
 */
#include "Processor/SubnormalFlush.h"

#include <cmath>
#include <limits>

namespace vlm::processor
{
void flushSubnormals(float* samples, int count)
{
    // For floats, min() is the smallest positive normal value, about 1.18e-38, not the most
    // negative one.
    constexpr float kSmallestNormal = std::numeric_limits<float>::min();
    for (int i = 0; i < count; ++i)
    {
        const float magnitude = std::fabs(samples[i]);
        // NaN fails both comparisons and so stays; -1e-40 becomes +0.0.
        if (magnitude > 0.0f && magnitude < kSmallestNormal)
            samples[i] = 0.0f;
    }
}
} // namespace vlm::processor
