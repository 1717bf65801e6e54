#pragma once

#include "Fx/Delay/FirstGenerationDelayFrame.h"

// The row of each first-generation delay: glide, snap, read, echoes only,
// dry sum after, sync rule, time text divisor, jitter (low, high), voice chain.
namespace firstgenerationdelay
{
using F = FirstGenerationDelayFrame;
// clang-format off
inline constexpr F::Row kVintage    = {0.001, 1e-5f, F::Read::Interpolated, true,  true,  F::SyncRule::HighOn, 1.0f, 8.82f, 22.05f, true};
inline constexpr F::Row kTapeEcho   = {0.001, 1e-5f, F::Read::Interpolated, true,  true,  F::SyncRule::LowOn,  1.0f, 8.82f, 22.05f, true};
inline constexpr F::Row kTesk       = {0.001, 1e-5f, F::Read::Interpolated, true,  true,  F::SyncRule::HighOn, 1.0f, 8.82f, 35.28f, true};
inline constexpr F::Row kEchoFilter = {0.01,  1e-4f, F::Read::Truncated,    false, true,  F::SyncRule::LowOn,  1.0f, 0.0f,  0.0f,   false};
inline constexpr F::Row kMono       = {0.01,  1e-4f, F::Read::Interpolated, false, false, F::SyncRule::LowOn,  1.0f, 0.0f,  0.0f,   false};
inline constexpr F::Row kMultiHead  = {1e-4,  1e-5f, F::Read::Heads,        false, false, F::SyncRule::LowOn,  3.0f, 0.0f,  0.0f,   false};
inline constexpr F::Row kReverse    = {0.01,  1e-5f, F::Read::Backward,     false, true,  F::SyncRule::LowOn,  1.0f, 0.0f,  0.0f,   false};
// clang-format on
} // namespace firstgenerationdelay
