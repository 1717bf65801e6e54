/*
 * Translates between the main window's live objects and the text values of a property set. Saving
 * only changes the set in memory; writing it to disk is the caller's part. Device set-up and
 * channel mappings are stored as XML, the processor state as base64.
 */
#include "App/WindowSettings.h"

#include "Device/VlmChannelRemappingAudioSource.h"

namespace vlm::app
{
std::optional<juce::Point<int>> savedWindowPosition(const juce::PropertySet* settings)
{
    if (settings == nullptr)
        return std::nullopt;
    const int x = settings->getIntValue(kWindowXKey, kNoPosition);
    const int y = settings->getIntValue(kWindowYKey, kNoPosition);
    // One coordinate equal to the marker is enough to drop both: a saved (-100, 40) gives no
    // position, while (-99, 40) is used.
    if (x == kNoPosition || y == kNoPosition)
        return std::nullopt;
    return juce::Point<int>(x, y);
}

void saveWindowAndDevices(juce::PropertySet& settings, juce::Point<int> position, juce::AudioDeviceManager& devices,
                          const VlmChannelRemappingAudioSource* remapper)
{
    settings.setValue(kWindowXKey, position.x);
    settings.setValue(kWindowYKey, position.y);
    const std::unique_ptr<juce::XmlElement> audioSetup = devices.createStateXml();
    settings.setValue(kAudioSetupKey, audioSetup.get());
    if (remapper != nullptr)
    {
        const std::unique_ptr<juce::XmlElement> mappings = remapper->createXml();
        settings.setValue(kChannelRemappingKey, mappings.get());
    }
}

void saveProcessorState(juce::PropertySet& settings, juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    settings.setValue(kFilterStateKey, juce::Base64::toBase64(state.getData(), state.getSize()));
}

juce::MemoryBlock savedProcessorState(const juce::PropertySet& settings)
{
    const juce::String text = settings.getValue(kFilterStateKey);
    juce::MemoryOutputStream decoded;
    // Missing and undecodable text both give an empty block; savedProcessorStateIsUnreadable()
    // tells them apart.
    if (text.isEmpty() || !juce::Base64::convertFromBase64(decoded, text))
        return {};
    return decoded.getMemoryBlock();
}

bool savedProcessorStateIsUnreadable(const juce::PropertySet& settings)
{
    // Empty text gives false, as nothing was saved; text that decodes to no bytes gives true.
    return settings.getValue(kFilterStateKey).isNotEmpty() && savedProcessorState(settings).isEmpty();
}
} // namespace vlm::app
