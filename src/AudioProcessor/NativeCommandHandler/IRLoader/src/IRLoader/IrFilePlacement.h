#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Putting wave files into a category folder without ever replacing a file
// that is there: a taken name is numbered in round brackets ("a.wav",
// "a(2).wav", "a(3).wav"; a stem that ends in a bracketed number goes on
// from it).
namespace vlm::irfiles
{
// The next candidate after `name` ("a.wav" -> "a(2).wav", "a(2).wav" -> "a(3).wav").
std::string nextNumberedName(const std::string& name);

// Copies `source` into `folder` under `name`, or the first free numbered
// name: written under a temporary name first, then linked to its final name,
// which fails rather than replaces. The copy, or a null file on failure.
juce::File copyUnderFreeName(const juce::File& source, const juce::File& folder, const std::string& name);

// Moves `file` into `folder` (same file system) under `name` or the first
// free numbered name, never over an existing file. The moved file, or a null
// file when the move failed (the file stays where it was).
juce::File moveUnderFreeName(const juce::File& file, const juce::File& folder, const std::string& name);
} // namespace vlm::irfiles
