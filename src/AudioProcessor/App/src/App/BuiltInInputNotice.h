#pragma once

#include <juce_core/juce_core.h>

namespace vlm::app
{
// What the player is told once, on standard error and in the log, when the
// engine input starts muted because the input in use is the computer's own
// sound card: why, and how to get sound with an interface.
juce::String builtInInputMutedNotice(const juce::String& inputDeviceName, const juce::File& settingsFile);
} // namespace vlm::app
