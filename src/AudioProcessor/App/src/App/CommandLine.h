#pragma once

#include <juce_core/juce_core.h>

namespace vlm::app
{
// Configuration mode: the command line is exactly the word "config" (case
// matters; nothing before or after it).
inline bool isConfigModeCommandLine(const juce::String& commandLine)
{
    return commandLine == "config";
}
} // namespace vlm::app
