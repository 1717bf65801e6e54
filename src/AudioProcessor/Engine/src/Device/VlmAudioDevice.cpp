/*
 * Turns what the device manager holds into JSON for the page. getDeviceInfo walks the device
 * types, rescans each and gathers its device names, adds what the open device offers, then appends
 * the state and the current set-up, which getDeviceState and getCurrentDeviceInfo also give on
 * their own. The helpers at the top build the lists and work out the stereo or mono selection,
 * whose index points into the choice list built from the same channels. Nothing is kept between
 * calls: the globals are read afresh each time, so the answer follows the device as it is at that
 * moment.
 */
#include "Device/VlmAudioDevice.h"

#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"
#include "Log/VlmLog.h"

namespace
{
std::string styledText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, value);
}

// Names as a JSON array; null when there are none.
Json::Value nameList(const juce::StringArray& names)
{
    // A default Json::Value is null and becomes an array at the first append, so an empty list
    // reaches the page as null, not as [].
    Json::Value list;
    for (const auto& name : names)
        list.append(name.toStdString());
    return list;
}

// Numbers as a JSON array; null when there are none.
template <typename Numbers>
Json::Value numberList(const Numbers& numbers)
{
    Json::Value list;
    for (auto number : numbers)
        list.append(number);
    return list;
}

// How many channels are on and which comes first. lowest stays -1 as long as count is 0, so test
// count before using lowest as an index.
struct ActiveChannels
{
    int count = 0;
    int lowest = -1;
};

// Active channels among the device's named channels 0..named-1.
ActiveChannels countActive(const juce::BigInteger& active, int named)
{
    ActiveChannels result;
    for (int c = 0; c < named; ++c)
    {
        // Bits beyond the named channels are not looked at: a mask with bits 1 and 9 on a device
        // with 8 names gives count 1 and lowest 1.
        if (!active[c])
            continue;
        if (result.count == 0)
            result.lowest = c;
        ++result.count;
    }
    return result;
}

// The modes that a device with this many channels can offer: 6 gives Stereo and Mono, 1 gives Mono
// alone, 0 gives an empty array (not null) and logs the message.
Json::Value modeList(int channelCount, const char* noChannelMessage)
{
    Json::Value modes(Json::arrayValue);
    if (channelCount >= 2)
    {
        modes.append("Stereo");
        modes.append("Mono");
    }
    else if (channelCount == 1)
    {
        modes.append("Mono");
    }
    else if (channelCount == 0)
    {
        VLM_LOG(kVlmLogInfo, "%s", noChannelMessage);
    }
    return modes;
}

// "Input 1", "Input 2", ... with fewer than two active channels, otherwise
// "Input 1-2", "Input 3-4", ... (an odd last channel has no pair).
Json::Value channelChoices(const juce::StringArray& names, const juce::BigInteger& active, const char* prefix)
{
    Json::Value choices(Json::arrayValue);
    const int named = names.size();
    const auto on = countActive(active, named);
    if (on.count == 0)
        VLM_LOG(kVlmLogInfo, "no enable channel");
    // The choices follow the mode now in use: with 5 names and 2 channels on, 5 / 2 = 2 pairs are
    // listed; with 1 on, all 5 single channels. With none on the singles are listed too, so there
    // is still something to pick.
    if (on.count < 2)
    {
        for (int c = 1; c <= named; ++c)
            choices.append((juce::String(prefix) + juce::String(c)).toStdString());
    }
    else
    {
        for (int pair = 0; pair < named / 2; ++pair)
            choices.append(
                (juce::String(prefix) + juce::String(2 * pair + 1) + "-" + juce::String(2 * pair + 2)).toStdString());
    }
    return choices;
}

// Stereo when exactly two channels are active (index = pair of the lowest),
// mono when one is (index = that channel); anything else is an error.
void addSelection(Json::Value& current, const juce::StringArray& names, const juce::BigInteger& active,
                  const char* modeKey, const char* indexKey)
{
    const int named = names.size();
    if (named < 1)
    {
        VLM_LOG(kVlmLogError, "channel error.");
        return;
    }
    const auto on = countActive(active, named);
    if (on.count == 2)
    {
        current[modeKey] = "Stereo";
        // The index counts pairs: channels 2 and 3 on give 2 / 2 = 1, the second entry of
        // channelChoices, "Input 3-4".
        current[indexKey] = on.lowest / 2;
    }
    else if (on.count == 1)
    {
        current[modeKey] = "Mono";
        current[indexKey] = on.lowest;
    }
    else
    {
        // None or more than two channels on has no single entry to point at, so neither key is
        // written and the caller's object stays as it was.
        VLM_LOG(kVlmLogError, "channel error.");
    }
}
} // namespace

// Without a manager the caller's value is replaced by null. Otherwise keys are set in it one by
// one, so it must come in null or as an object, and keys not written here survive.
void VlmAudioDevice::getDeviceInfo(Json::Value& result)
{
    if (g_device_manager == nullptr)
    {
        VLM_LOG(kVlmLogError, "g_device_manager is null.");
        result = Json::Value();
        return;
    }
    Json::Value options(Json::arrayValue);
    const auto& types = g_device_manager->getAvailableDeviceTypes();
    for (int i = 0; i < types.size(); ++i)
    {
        auto* type = types.getUnchecked(i);
        Json::Value option;
        option["name"] = type->getTypeName().toStdString();
        // JUCE wants a scan before device names are asked for; getOutputList and getInputList
        // below read what this scan found.
        type->scanForDevices();
        VLM_LOG(kVlmLogLog, "type name = %s", type->getTypeName().toRawUTF8());
        option["outputs"] = getOutputList(type);
        option["inputs"] = getInputList(type);
        // These values come from the open device, not from the type at hand, so every entry
        // carries the same kind of answer. Without an open device an entry holds just the name and
        // the two lists.
        if (auto* device = g_device_manager->getCurrentAudioDevice())
        {
            option["sampleRate"] = getSampleRate(device);
            option["bufferSize"] = getBufferSize(device);
            option["InputMidi"] = getInputMini();
            option["Input"] = getInputType(device->getInputChannelNames().size());
            option["InputChannel"] = getInputChannel(device);
            option["Output"] = getOutputType(device->getOutputChannelNames().size());
            option["OutputChannel"] = getOutputChannel(device);
            VLM_LOG(kVlmLogLog, "result_setup_options[%d]= %s", i, styledText(option).c_str());
        }
        else
        {
            VLM_LOG(kVlmLogError, "currentDevice is null");
        }
        options.append(option);
    }
    result["options"] = options;
    const Json::Value state = getDeviceState();
    for (const char* key : {"open", "stopped", "error"})
        result[key] = state[key];
    result["current"] = getCurrentDeviceInfo();
    VLM_LOG(kVlmLogLog, "result_setup_current= %s", styledText(result).c_str());
    VLM_LOG(kVlmLogLog, "error= %s", styledText(result["error"]).c_str());
}

Json::Value VlmAudioDevice::getDeviceState()
{
    Json::Value state(Json::objectValue);
    // Whether sound plays at all; "error" says why not when it does not. A
    // device that closed on its own is not open, whatever the manager holds.
    auto* device = g_device_manager != nullptr ? g_device_manager->getCurrentAudioDevice() : nullptr;
    state["open"] = device != nullptr && device->isOpen();
    state["stopped"] = g_audio_device_watch != nullptr && g_audio_device_watch->isWaiting();
    state["error"] = g_last_device_error.toStdString();
    return state;
}

Json::Value VlmAudioDevice::getCurrentDeviceInfo()
{
    if (g_device_manager == nullptr)
    {
        VLM_LOG(kVlmLogError, "device manager is null.");
        return Json::Value();
    }
    Json::Value current;
    auto* type = g_device_manager->getCurrentDeviceTypeObject();
    // With no type object the page is told that inputs and outputs are separate.
    current["hasSeparateInputsAndOutputs"] = type == nullptr || type->hasSeparateInputsAndOutputs();
    current["AudioDeviceType"] = g_device_manager->getCurrentAudioDeviceType().toStdString();
    // The names come from the stored set-up, not from the device, so they are still filled in
    // after a lost device has been closed.
    const auto setup = g_device_manager->getAudioDeviceSetup();
    current["outputDeviceName"] = setup.outputDeviceName.toStdString();
    current["inputDeviceName"] = setup.inputDeviceName.toStdString();
    current["sampleRate"] = setup.sampleRate;
    current["bufferSize"] = setup.bufferSize;
    getCurrentChannelInfo(current);
    return current;
}

void VlmAudioDevice::getCurrentChannelInfo(Json::Value& current)
{
    // The remapper is only tested for being there; its mappings play no part in the selection,
    // which comes from the device's active channels.
    if (g_VlmChannelRemappingAudioSource.load() == nullptr)
    {
        VLM_LOG(kVlmLogError, "g_VlmChannelRemappingAudioSource is null.");
        return;
    }
    auto* device = g_device_manager != nullptr ? g_device_manager->getCurrentAudioDevice() : nullptr;
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "currentDevice is null.");
        return;
    }
    addSelection(current, device->getInputChannelNames(), device->getActiveInputChannels(), "InputSelectStr",
                 "InputChannelIndex");
    addSelection(current, device->getOutputChannelNames(), device->getActiveOutputChannels(), "OutputSelectStr",
                 "OutputChannelIndex");
    VLM_LOG(kVlmLogLog, "result = %s", styledText(current).c_str());
}

Json::Value VlmAudioDevice::getOutputList(juce::AudioIODeviceType* type)
{
    return type != nullptr ? nameList(type->getDeviceNames(false)) : Json::Value();
}

Json::Value VlmAudioDevice::getInputList(juce::AudioIODeviceType* type)
{
    return type != nullptr ? nameList(type->getDeviceNames(true)) : Json::Value();
}

Json::Value VlmAudioDevice::getSampleRate(juce::AudioIODevice* device)
{
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "currentDevice is null.");
        return Json::Value();
    }
    return numberList(device->getAvailableSampleRates());
}

Json::Value VlmAudioDevice::getBufferSize(juce::AudioIODevice* device)
{
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "currentDevice is null");
        return Json::Value();
    }
    return numberList(device->getAvailableBufferSizes());
}

Json::Value VlmAudioDevice::getInputMini()
{
    if (g_device_manager == nullptr)
    {
        VLM_LOG(kVlmLogError, "g_device_manager is null.");
        return Json::Value();
    }
    Json::Value inputs;
    for (const auto& midi : juce::MidiInput::getAvailableDevices())
    {
        Json::Value entry;
        entry["DeviceName"] = midi.name.toStdString();
        // Looked up by identifier, because two MIDI devices may carry the same name.
        entry["Enable"] = g_device_manager->isMidiInputDeviceEnabled(midi.identifier);
        inputs.append(entry);
    }
    return inputs;
}

Json::Value VlmAudioDevice::getInputType(int channelCount)
{
    return modeList(channelCount, "no input channel");
}

Json::Value VlmAudioDevice::getOutputType(int channelCount)
{
    return modeList(channelCount, "no output channel");
}

Json::Value VlmAudioDevice::getInputChannel(juce::AudioIODevice* device)
{
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "currentDevice is null");
        return Json::Value();
    }
    return channelChoices(device->getInputChannelNames(), device->getActiveInputChannels(), "Input ");
}

Json::Value VlmAudioDevice::getOutputChannel(juce::AudioIODevice* device)
{
    if (device == nullptr)
    {
        VLM_LOG(kVlmLogError, "currentDevice is null");
        return Json::Value();
    }
    return channelChoices(device->getOutputChannelNames(), device->getActiveOutputChannels(), "Output ");
}
