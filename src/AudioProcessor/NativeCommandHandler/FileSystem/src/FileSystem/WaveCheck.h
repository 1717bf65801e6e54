#pragma once

#include <json/json.h>
#include <juce_core/juce_core.h>

// What the page's wave picker reports about a file: {"bIllegalFormat",
// "bLenLessThan3Secs", "bLenOver20Secs", "bWrongSampleRate",
// "bWrongBitDepth"}. A file that is missing or no readable WAV sets
// "bIllegalFormat" alone; otherwise the length is judged in whole seconds
// (2 or fewer: too short, 21 or more: too long), the rate against
// `processorRate` and the depth against 16 and 24 bits.
namespace vlm::filesystem
{
Json::Value checkWave(const juce::File& file, double processorRate);
} // namespace vlm::filesystem
