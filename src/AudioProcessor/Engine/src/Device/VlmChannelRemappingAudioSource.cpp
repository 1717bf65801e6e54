/*
 * Keeps two lists that map processor channels to device channels and, drawn from them, one flag
 * that says whether the first two output channels must trade places. Every change to a list ends
 * in decideExchange, under mapLock; PostProcess reads just the atomic flag and the atomic engine
 * pointer, so it does not wait for that lock. The lists can be saved to XML and restored from it.
 * Apart from this, the class answers whether the current input is the computer's own.
 */
#include "Device/VlmChannelRemappingAudioSource.h"

#include "Device/SoundCards.h"

#include "Engine/IAudioProcessorManager.h"
#include "Log/VlmLog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

VlmChannelRemappingAudioSource::VlmChannelRemappingAudioSource(juce::AudioDeviceManager& manager)
    : deviceManager(manager)
{
}

// Null makes PostProcess leave the buffers alone. Only the pointer is stored, so the engine must
// stay alive until another value replaces it.
void VlmChannelRemappingAudioSource::setEngine(vlm::mivo::IAudioProcessorManager* e)
{
    engine.store(e);
}

// Stores one entry and fills any gap with -1, which means not set: on an empty list, channel 2 to
// device 5 gives -1 -1 5. The list stays locked from the size test to the write, so the index
// cannot go stale in between; a negative channel is ignored.
void VlmChannelRemappingAudioSource::setMapping(ChannelList& list, int processorChannel, int deviceChannel)
{
    if (processorChannel < 0)
        return;
    const juce::ScopedLock listLock(list.getLock());
    while (list.size() < processorChannel)
        list.add(-1);
    if (list.size() == processorChannel)
        list.add(deviceChannel);
    else
        list.set(processorChannel, deviceChannel);
}

int VlmChannelRemappingAudioSource::mapping(const ChannelList& list, int processorChannel)
{
    const juce::ScopedLock listLock(list.getLock());
    if (processorChannel < 0 || processorChannel >= list.size())
        return -1;
    return list.getUnchecked(processorChannel);
}

void VlmChannelRemappingAudioSource::setInputChannelMapping(int processorChannel, int deviceChannel)
{
    const juce::ScopedLock sl(mapLock);
    setMapping(inputMap, processorChannel, deviceChannel);
    decideExchange();
}

void VlmChannelRemappingAudioSource::setOutputChannelMapping(int processorChannel, int deviceChannel)
{
    const juce::ScopedLock sl(mapLock);
    setMapping(outputMap, processorChannel, deviceChannel);
    decideExchange();
}

// An unset channel falls back to its own number, 0 or 1. Inputs mapped 1 0 give 1 > 0, so an
// exchange; only channel 0 mapped to 1 gives 1 > 1, so none. Input and output crossed together
// still mean one exchange, not two that cancel out.
void VlmChannelRemappingAudioSource::decideExchange()
{
    auto choice = [](int chosen, int fallback) { return chosen == -1 ? fallback : chosen; };
    const int inL = choice(mapping(inputMap, 0), 0);
    const int inR = choice(mapping(inputMap, 1), 1);
    const int outL = choice(mapping(outputMap, 0), 0);
    const int outR = choice(mapping(outputMap, 1), 1);
    exchange.store(inL > inR || outL > outR);
}

int VlmChannelRemappingAudioSource::getRemappedInputChannel(int processorChannel) const
{
    const juce::ScopedLock sl(mapLock);
    return mapping(inputMap, processorChannel);
}

int VlmChannelRemappingAudioSource::getRemappedOutputChannel(int processorChannel) const
{
    const juce::ScopedLock sl(mapLock);
    return mapping(outputMap, processorChannel);
}

void VlmChannelRemappingAudioSource::clearInputMappings()
{
    const juce::ScopedLock sl(mapLock);
    inputMap.clear();
    decideExchange();
}

void VlmChannelRemappingAudioSource::clearOutputMappings()
{
    const juce::ScopedLock sl(mapLock);
    outputMap.clear();
    decideExchange();
}

void VlmChannelRemappingAudioSource::clearAllMappings()
{
    const juce::ScopedLock sl(mapLock);
    // Both calls take mapLock again, which JUCE's CriticalSection allows on the same thread.
    clearInputMappings();
    clearOutputMappings();
}

juce::String VlmChannelRemappingAudioSource::listToText(const ChannelList& list)
{
    const juce::ScopedLock listLock(list.getLock());
    juce::String text;
    for (int i = 0; i < list.size(); ++i)
    {
        if (i > 0)
            text << " ";
        text << list.getUnchecked(i);
    }
    return text;
}

void VlmChannelRemappingAudioSource::textToList(const juce::String& text, ChannelList& list)
{
    // A token that does not start with a number counts as 0.
    auto tokens = juce::StringArray::fromTokens(text, false);
    tokens.removeEmptyStrings(); // a run of white space is one separator
    for (const auto& token : tokens)
        list.add(token.getIntValue());
}

std::unique_ptr<juce::XmlElement> VlmChannelRemappingAudioSource::createXml() const
{
    const juce::ScopedLock sl(mapLock);
    auto xml = std::make_unique<juce::XmlElement>("MAPPINGS");
    xml->setAttribute("inputs", listToText(inputMap));
    xml->setAttribute("outputs", listToText(outputMap));
    return xml;
}

void VlmChannelRemappingAudioSource::restoreFromXml(const juce::XmlElement& xml)
{
    if (!xml.hasTagName("MAPPINGS"))
        return;
    const juce::ScopedLock sl(mapLock);
    clearAllMappings();
    // textToList appends, hence the clearing first; a missing attribute reads as empty text and
    // leaves that list without entries.
    textToList(xml.getStringAttribute("inputs"), inputMap);
    textToList(xml.getStringAttribute("outputs"), outputMap);
    // The clearing left the flag false and textToList does not touch it, so it is worked out again
    // here.
    decideExchange();
}

void VlmChannelRemappingAudioSource::PreProcess(ProcessParam*)
{
    // The device already delivers the chosen channels; nothing to do before the chain.
}

void VlmChannelRemappingAudioSource::exchangeFirstTwo(ProcessParam& param)
{
    AutoBuffer& left = param.outputs[0];
    AutoBuffer& right = param.outputs[1];
    if (left.count == right.count)
    {
        // The usual case: swap in place, no allocation on the audio thread.
        std::swap_ranges(left.data, left.data + left.count, right.data);
        return;
    }
    // Both sides are copied before either is resized, so no sample is overwritten before it has
    // moved: with counts of 512 and 256, left ends with 256 and right with 512.
    const std::vector<float> oldLeft(left.data, left.data + left.count);
    const std::vector<float> oldRight(right.data, right.data + right.count);
    std::copy(oldRight.begin(), oldRight.end(), left.resizeTo(static_cast<int>(oldRight.size())));
    std::copy(oldLeft.begin(), oldLeft.end(), right.resizeTo(static_cast<int>(oldLeft.size())));
}

void VlmChannelRemappingAudioSource::PostProcess(ProcessParam* param)
{
    auto* target = engine.load();
    if (target == nullptr || target->getOutputMuteState())
        return;
    // exchangeFirstTwo touches outputs 0 and 1 without a check of its own.
    if (param == nullptr || param->channels < 2)
        return;
    if (exchange.load())
        exchangeFirstTwo(*param);
}

bool VlmChannelRemappingAudioSource::CheckDoesUseBuiltInInputDevice()
{
    const juce::ScopedLock sl(mapLock);
    const auto setup = deviceManager.getAudioDeviceSetup();
    VLM_LOG(kVlmLogLog, "setup.inputDeviceName: %s", setup.inputDeviceName.toRawUTF8());
    // What the card is decides, not where it stands in a list: the only card
    // may well be the player's interface.
    // Read as a stream: files under /proc report a size of 0.
    std::ifstream list(soundCardList.getFullPathName().toStdString());
    // A list that cannot be read gives no cards, and the answer is then false, as it is when the
    // only card is a USB-Audio one.
    const auto cards = vlm::device::parseSoundCardList(std::string(std::istreambuf_iterator<char>(list), {}));
    const bool builtIn = vlm::device::isBuiltInInput(setup.inputDeviceName.toStdString(), cards);
    VLM_LOG(kVlmLogLog, "bUseBuiltInInputDevice: %d", builtIn ? 1 : 0);
    return builtIn;
}
