#pragma once

#include "utility/VlmWaveFileErrorHandler.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

// The checks a wave passes before it joins the impulse-response library.
namespace vlm::irloader
{
// Longest name (stem and extension) a too-long name is cut to.
inline constexpr int kLegalNameLength = 24;

// 44.1, 48, 88.2 and 96 kHz; 8, 16, 24 and 32 bits; 50 s at most. An import
// allows no extra name characters; the re-scans and name checks allow the
// brackets of numbered copies.
std::unique_ptr<VlmWaveFileErrorHandler> importChecker();
std::unique_ptr<VlmWaveFileErrorHandler> rescanChecker();

// The folder's "*.wav" files (not recursive), by name.
juce::Array<juce::File> wavesIn(const juce::File& folder);
// True when a file's name (without extension) is over 20 characters.
bool anyNameTooLong(const juce::Array<juce::File>& files);

// The page's alert after an import or re-scan that left files out: the one
// file's check message, or a summary for several.
std::string leftOutAlert(const std::vector<std::string>& messages);
// {"need_to_reload": 1 or 0}
Json::Value reloadNotice(bool changed);
} // namespace vlm::irloader
