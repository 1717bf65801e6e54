#include "Common/SharedRandom.h"

#include <atomic>

namespace
{
constexpr uint64_t kStep = 0x9E3779B97F4A7C15ull; // the golden-ratio increment of SplitMix64
std::atomic<uint64_t> state{sharedrandom::kStartSeed};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the audio thread must never wait for a draw");

uint64_t mixed(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

namespace sharedrandom
{
void seed(uint64_t value)
{
    state.store(value, std::memory_order_relaxed);
}

float uniform()
{
    const uint64_t drawn = state.fetch_add(kStep, std::memory_order_relaxed) + kStep;
    // The top 24 bits: every value a float holds exactly, below 1.
    return static_cast<float>(mixed(drawn) >> 40) * (1.0f / 16777216.0f);
}
} // namespace sharedrandom
