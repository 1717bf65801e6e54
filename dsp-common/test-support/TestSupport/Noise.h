#pragma once

#include <vector>

// Repeatable white noise for tests and benchmarks: the same seed gives the
// same samples on every run.
namespace testsupport
{
// Uniform in -0.5..0.5 from a 32-bit linear congruential generator: cheap,
// and exactly the same sequence whatever the standard library.
std::vector<float> noise(int n, unsigned seed = 7);
// Uniform in -amplitude..amplitude from std::mt19937.
std::vector<float> uniformNoise(int n, float amplitude, unsigned seed);
} // namespace testsupport
