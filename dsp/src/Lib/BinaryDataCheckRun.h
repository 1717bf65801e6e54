#pragma once

#include <mutex>

namespace DSPLib
{
// Runs `taps` floats through the effect "mivo.BinaryDataCheck" (one channel,
// 44100 Hz, power on, binary data 0): when the effect makes them minimum
// phase, they are replaced by that form and the answer is true. Setting the
// check's rate writes the process-wide sample rate that running effects
// design their filters from, so it is set under `rateLock` (the engine's)
// and the running rate put back at once. Throws when the effect cannot be
// created.
bool RunBinaryDataCheck(float* filter, int taps, std::recursive_mutex& rateLock);
} // namespace DSPLib
