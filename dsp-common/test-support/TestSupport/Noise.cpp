/*
 * Fills vectors with seeded noise, either from a hand-written integer recurrence or from the
 * standard library's generator.
 */
#include "TestSupport/Noise.h"

#include <cstddef>
#include <random>

namespace testsupport
{
std::vector<float> noise(int n, unsigned seed)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    unsigned s = seed;
    for (auto& x : v)
    {
        // Unsigned overflow wraps modulo 2^32, which the recurrence relies on.
        s = s * 1664525u + 1013904223u;
        // The top 23 bits, centred: -2^22 .. 2^22 - 1 over 2^23.
        x = static_cast<float>(static_cast<int>(s >> 9) - (1 << 22)) / static_cast<float>(1 << 23);
    }
    return v;
}

std::vector<float> uniformNoise(int n, float amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    // The standard leaves this distribution's algorithm open, so samples may differ between
    // library implementations.
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v)
        x = d(rng);
    return v;
}
} // namespace testsupport
