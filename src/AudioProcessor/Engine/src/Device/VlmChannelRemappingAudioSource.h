#pragma once

#include "ProcessorGraph/AudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

namespace vlm::mivo
{
class IAudioProcessorManager;
}

// Remembers which device channel the user chose for the left (0) and right (1)
// processor channel on each side. The device hands the processor its active
// channels lowest first, so when a choice runs in descending order the two
// output channels are exchanged after each engine block. -1 or a missing entry
// means "no choice": left defaults to device channel 0, right to 1.
class VlmChannelRemappingAudioSource
{
public:
    using ProcessParam = vlm::audioprocessor::AudioProcessor::ProcessParam;

    explicit VlmChannelRemappingAudioSource(juce::AudioDeviceManager& deviceManager);

    // The engine whose output mute state stops the exchange. Until one is set,
    // PostProcess does nothing.
    void setEngine(vlm::mivo::IAudioProcessorManager* engine);

    // Pads the list with -1 up to the processor channel, then sets it; a
    // negative processor channel changes nothing.
    void setInputChannelMapping(int processorChannel, int deviceChannel);
    void setOutputChannelMapping(int processorChannel, int deviceChannel);
    // The chosen device channel, or -1 for a negative or missing entry.
    int getRemappedInputChannel(int processorChannel) const;
    int getRemappedOutputChannel(int processorChannel) const;
    void clearInputMappings();
    void clearOutputMappings();
    void clearAllMappings();

    // <MAPPINGS inputs="3 2" outputs=""/>
    std::unique_ptr<juce::XmlElement> createXml() const;
    void restoreFromXml(const juce::XmlElement& xml);

    // Around the engine's chain, on the audio thread.
    void PreProcess(ProcessParam* param);
    void PostProcess(ProcessParam* param);

    // True when the set-up's input device is the computer's own input (an
    // on-board codec, see SoundCards.h), judged from the kernel's card list.
    bool CheckDoesUseBuiltInInputDevice();
    // The card list read by CheckDoesUseBuiltInInputDevice (/proc/asound/cards).
    void setSoundCardList(const juce::File& list) { soundCardList = list; }

private:
    using ChannelList = juce::Array<int, juce::CriticalSection>;
    static void setMapping(ChannelList& list, int processorChannel, int deviceChannel);
    static int mapping(const ChannelList& list, int processorChannel);
    static juce::String listToText(const ChannelList& list);
    static void textToList(const juce::String& text, ChannelList& list);
    static void exchangeFirstTwo(ProcessParam& param);
    // After each change of the maps, mapLock held: whether the audio thread
    // exchanges the outputs, decided here so that it never takes the lock.
    void decideExchange();

    ChannelList inputMap;
    ChannelList outputMap;
    juce::CriticalSection mapLock;
    juce::AudioDeviceManager& deviceManager;
    juce::File soundCardList{"/proc/asound/cards"};
    std::atomic<vlm::mivo::IAudioProcessorManager*> engine{nullptr};
    std::atomic<bool> exchange{false};
};
