#pragma once

// Crossfade curves that join a synthesised frame to the previous one in the
// phase-vocoder tools: one curve of L values for every overlap L from
// kMinOverlap to kMaxOverlap, w_L[i] = h(i) / h(L - 1) with
// h(i) = 0.5 - 0.5 cos(2 pi i / (2L - 1)) (the rising half of a Hann window
// of length 2L, ending at exactly 1), rounded to 8 decimals.
namespace pv_crossfade
{
constexpr int kMinOverlap = 768;
constexpr int kMaxOverlap = 1008;

// The curve for overlap L (clamped into the table's range). The table is
// built once, on first use; owners touch it in their constructor so that
// the audio thread never builds it.
const float* curve(int L);
} // namespace pv_crossfade
