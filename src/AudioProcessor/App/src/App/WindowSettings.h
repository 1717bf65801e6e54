#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

class VlmChannelRemappingAudioSource;

namespace vlm::app
{
// The keys of the user settings that the main window reads when it opens
// and writes when it closes.
inline constexpr const char* kWindowXKey = "windowX";
inline constexpr const char* kWindowYKey = "windowY";
inline constexpr const char* kAudioSetupKey = "audioSetup";
inline constexpr const char* kChannelRemappingKey = "ChannelRemapping";
inline constexpr const char* kFilterStateKey = "filterState";

// Stands for "no saved position".
inline constexpr int kNoPosition = -100;

// The saved window position; none (the window is centred) without settings or
// when either coordinate is missing or -100.
std::optional<juce::Point<int>> savedWindowPosition(const juce::PropertySet* settings);

// Writes, in this order, "windowX", "windowY", "audioSetup" (the device
// manager's state, empty text when it holds no chosen set-up) and
// "ChannelRemapping" (when there is a remapper).
void saveWindowAndDevices(juce::PropertySet& settings, juce::Point<int> position, juce::AudioDeviceManager& devices,
                          const VlmChannelRemappingAudioSource* remapper);

// Writes "filterState": the processor's state block in base64.
void saveProcessorState(juce::PropertySet& settings, juce::AudioProcessor& processor);

// The state block of "filterState"; empty when missing or not base64.
juce::MemoryBlock savedProcessorState(const juce::PropertySet& settings);

// "filterState" holds text that is not base64 (a line break in it, say): a
// saved chain that cannot be read.
bool savedProcessorStateIsUnreadable(const juce::PropertySet& settings);
} // namespace vlm::app
