#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// The page's facts about the program that hosts the processor.
namespace vlm::ampcommands
{
// The text after the last "/" of the host executable's path; the whole path
// when it has none.
std::string hostVersionOfPath(const std::string& hostPath);
// The executable's file name without its extension.
std::string hostNameOfPath(const std::string& hostPath);
// "VST", "Audio Unit", "AAX", "Standalone", else "Undefined".
std::string appFormatName(juce::AudioProcessor::WrapperType type);
} // namespace vlm::ampcommands
