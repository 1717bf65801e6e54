#pragma once

#include <array>
#include <functional>

namespace vlmhw
{
constexpr int kToneMatchingFilterTaps = 2048;
using ToneMatchingFilter = std::array<float, kToneMatchingFilterTaps>;

// Turns a tone-matching filter into its minimum-phase form when it qualifies:
// the filter is then replaced and the answer is true. The device library
// holds no DSP of its own; the application installs the check at start-up
// (it runs the effect "mivo.BinaryDataCheck" under the engine's lock).
using ToneMatchingFilterCheck = std::function<bool(ToneMatchingFilter&)>;

// Installs the check the mini converter runs; an empty function removes it.
void SetToneMatchingFilterCheck(ToneMatchingFilterCheck check);

// Runs the installed check. Without one no check is available: the filter is
// left as given and the answer is false, as for a filter the check declines.
// An exception of the check (the effect cannot be created) reaches the caller,
// which must not skip it.
bool CheckToneMatchingFilter(ToneMatchingFilter& filter);
} // namespace vlmhw
