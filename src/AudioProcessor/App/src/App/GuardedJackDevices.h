#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// JACK devices that survive their server. libjack may crash when a client of a
// server that ended is used, deactivated or closed, and JUCE's JACK device
// does all three when the server ends while the device opens (its shutdown
// callback is not set yet) or when a port change it queued runs after the
// end. These devices hear the end from the moment their client opens (a
// JACK shutdown callback set first); from then on their client is never
// touched again: the device reads as closed with no rate and no buffer,
// stops without a word to libjack, and its client is left to the end of the
// process. The devices to choose from are JUCE's JACK type's.
class GuardedJackDeviceType final : public juce::AudioIODeviceType
{
public:
    // Lists what `jack`, JUCE's own JACK type, lists.
    explicit GuardedJackDeviceType(std::unique_ptr<juce::AudioIODeviceType> jack);
    ~GuardedJackDeviceType() override;

    void scanForDevices() override { listing->scanForDevices(); }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return listing->getDeviceNames(wantInputNames);
    }
    int getDefaultDeviceIndex(bool forInput) const override { return listing->getDefaultDeviceIndex(forInput); }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

private:
    class Device;

    std::unique_ptr<juce::AudioIODeviceType> listing;
};

// The application's device manager: its JACK type is the one above.
class ShellAudioDeviceManager final : public juce::AudioDeviceManager
{
private:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;
};
