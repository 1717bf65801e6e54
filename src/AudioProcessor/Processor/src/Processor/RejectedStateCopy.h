#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace vlm::processor
{
// Keeps the bytes of a saved state that could not be restored, so that the
// state written at the next quit does not silently replace the user's last
// one: a new file "rejected-state-<date>-<time>.json" in the folder (made
// when missing). Returns the file, or a null file when it could not be written.
// Only the newest kKeptRejectedStateCopies copies stay.
juce::File keepRejectedStateCopy(const void* data, std::size_t size, const juce::File& folder);

inline constexpr int kKeptRejectedStateCopies = 5;
} // namespace vlm::processor
