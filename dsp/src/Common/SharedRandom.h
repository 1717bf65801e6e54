#pragma once

#include <cstdint>

// The process-wide random source of tape wow and analog jitter: uniform
// values in [0, 1), one shared sequence for every effect (as the C library
// generator was), but lock-free and seedable. Each draw is one atomic step of
// a 64-bit counter followed by a mix of the value it took, so concurrent
// draws from several audio threads never lose or repeat a step.
namespace sharedrandom
{
// The seed every program starts from.
constexpr uint64_t kStartSeed = 0x2545F4914F6CDD1Dull;
// Restarts the sequence (tests).
void seed(uint64_t value);
// The next value in [0, 1).
float uniform();
} // namespace sharedrandom
