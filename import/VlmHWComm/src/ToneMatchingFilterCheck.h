#pragma once

#include <array>
#include <mutex>

namespace vlmhw
{
constexpr int kToneMatchingFilterTaps = 2048;
using ToneMatchingFilter = std::array<float, kToneMatchingFilterTaps>;

// Runs a tone-matching filter through the effect "mivo.BinaryDataCheck"
// (one channel, 44100 Hz, power on, binary data 0): when the effect makes it
// minimum phase, the filter is replaced by that form and the answer is true.
// Throws when the effect cannot be created; the caller must not skip it.
bool CheckToneMatchingFilter(ToneMatchingFilter& filter);

// Setting the check's rate writes the process-wide sample rate that running
// effects design their filters from. The application installs the engine's
// lock here at start-up; the rate is then set under it and the running rate
// put back at once. Without one installed, a lock of this library's own
// keeps checks from overlapping. Null removes the installed lock.
void SetEffectRateLock(std::recursive_mutex* lock);
} // namespace vlmhw
