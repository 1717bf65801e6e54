/*
 * Carries out the audio settings commands on the shell's shared device manager and channel
 * remapper. The constructor fills a table of commands, and all but getDeviceInfo pass through
 * changeDevice, which handles a missing device manager and moves the work to the message thread.
 * The work then usually copies the current set-up, changes a few fields, applies it and answers
 * with the shared last error. Channel commands also tell the remapper how device channels feed the
 * engine's two. The layout chosen last on each side is kept between calls, because it decides how
 * the next "Index" is read.
 */
#include "Standalone/StandaloneNativeCommandHandler.h"

#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"
#include "Device/VlmAudioDevice.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandEditor.h"
#include "NativeCommandHandler/CommandParams.h"
#include "NativeCommandHandler/MessageThread.h"

namespace
{
using vlm::commands::boolParam;
using vlm::commands::intParam;
using vlm::commands::numberParam;
using vlm::commands::textParam;

// Put back in front of the command's name when changeDevice sends it through the editor a second
// time.
const std::string kPrefix = "Standalone.";
const char* const kNoDeviceOpen = "no audio device is open";

// The answer to a channel index that is missing or no whole number: the
// device set-up stays as it is.
std::string noChannelIndex(const char* key)
{
    return std::string("\"") + key + "\" is no channel index";
}
// No device has more channels: the range while no device is open.
constexpr int kChannelLimit = 256;

// How many channels the open device has on the side; kChannelLimit while
// none is open (a set-up then only names the channels it will ask for).
int channelCount(juce::AudioDeviceManager& devices, bool input)
{
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    if (device == nullptr)
        return kChannelLimit;
    // Counts the channels the device offers, not just those enabled, so a channel that is off now
    // can still be chosen.
    return (input ? device->getInputChannelNames() : device->getOutputChannelNames()).size();
}

// Names from the page can hold characters beyond ASCII, which juce::String's plain char
// constructor does not decode as UTF-8.
juce::String utf8(const std::string& text)
{
    return juce::String::fromUTF8(text.c_str());
}

// Applies a set-up as the user's choice and keeps its error for the page.
void apply(juce::AudioDeviceManager& devices, const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    // JUCE returns an empty string on success, so a set-up that works also clears the error of an
    // earlier one.
    g_last_device_error = devices.setAudioDeviceSetup(setup, true);
}

// Reads shared state: a command that has applied nothing itself answers whatever error was left
// there before.
void answerLastError(NativeContext& context)
{
    (*context.result)["error"] = g_last_device_error.toStdString();
}

// Why no device of `type` is open after switching to it: the device
// manager's error of opening the type's default devices, else a text of ours.
std::string switchFailure(juce::AudioDeviceManager& devices, const juce::String& type)
{
    // Stays null when the name matches no type, which is told apart from a type whose devices fail
    // to open.
    juce::AudioIODeviceType* found = nullptr;
    for (auto* candidate : devices.getAvailableDeviceTypes())
        if (candidate->getTypeName() == type)
            found = candidate;
    if (found == nullptr)
        return "no such device type: " + type.toStdString();
    // The switch may already have opened a device of this type, and then nothing is opened a
    // second time.
    if (devices.getCurrentAudioDevice() != nullptr && devices.getCurrentAudioDeviceType() == type)
        return {};
    // JUCE's setCurrentAudioDeviceType returns no error, so the default devices are opened
    // explicitly here to obtain one.
    juce::AudioDeviceManager::AudioDeviceSetup setup = devices.getAudioDeviceSetup();
    const auto defaultName = [found](bool input) {
        const juce::StringArray names = found->getDeviceNames(input);
        // A negative default index becomes 0, and a StringArray answers an empty string for an
        // index it does not have, so a type without devices yields an empty name.
        return names[juce::jmax(0, found->getDefaultDeviceIndex(input))];
    };
    setup.inputDeviceName = defaultName(true);
    setup.outputDeviceName = defaultName(false);
    const juce::String error = devices.setAudioDeviceSetup(setup, true);
    if (error.isNotEmpty())
        return error.toStdString();
    // An empty error does not prove that a device is open: a set-up with no device names can
    // succeed and leave none.
    if (devices.getCurrentAudioDevice() == nullptr)
        return "no device of the type " + type.toStdString() + " could be opened";
    return {};
}
} // namespace

// Binds each command name to its work. The entries hold this handler's pointer, so the table must
// not be used after the handler is gone.
StandaloneNativeCommandHandler::StandaloneNativeCommandHandler()
{
    // Work is captured by value because the table's function runs long after the constructor has
    // returned.
    const auto change = [this](Work work) {
        return [this, work](NativeContext& context) { changeDevice(context, work); };
    };
    // Turns a method that takes a Side into a Work with the side fixed, so that one method serves
    // both the input and the output command.
    const auto sided =
        [](void (StandaloneNativeCommandHandler::*command)(juce::AudioDeviceManager&, NativeContext&, Side),
           StandaloneNativeCommandHandler* self, Side side) {
            return [self, command, side](juce::AudioDeviceManager& devices, NativeContext& context) {
                (self->*command)(devices, context, side);
            };
        };
    functions.append({
        {"getDeviceInfo", [](NativeContext& context) { VlmAudioDevice::getDeviceInfo(*context.result); }},
        {"SetDeviceType", change([this](auto& devices, auto& context) { setDeviceType(devices, context); })},
        {"SetInputDevice", change(sided(&StandaloneNativeCommandHandler::setDevice, this, Side::input))},
        {"SetOutputDevice", change(sided(&StandaloneNativeCommandHandler::setDevice, this, Side::output))},
        {"SetCurrentInputDevice", change(sided(&StandaloneNativeCommandHandler::setLayout, this, Side::input))},
        {"SetInputDeviceChannel", change(sided(&StandaloneNativeCommandHandler::setChannel, this, Side::input))},
        {"SetCurrentOutputDevice", change(sided(&StandaloneNativeCommandHandler::setLayout, this, Side::output))},
        {"SetOutputDeviceChannel", change(sided(&StandaloneNativeCommandHandler::setChannel, this, Side::output))},
        {"SetDeviceSampleRate", change([](auto& devices, auto& context) {
             // Starting from the current set-up keeps the devices, channels and buffer size as
             // they are; only the rate differs.
             auto setup = devices.getAudioDeviceSetup();
             setup.sampleRate = numberParam(*context.params, "sampleRate");
             apply(devices, setup);
             answerLastError(context);
         })},
        {"SetDeviceBufferSize", change([](auto& devices, auto& context) {
             auto setup = devices.getAudioDeviceSetup();
             setup.bufferSize = intParam(*context.params, "bufferSize");
             apply(devices, setup);
             answerLastError(context);
         })},
        {"SetInputMidiDevice", change([this](auto& devices, auto& context) { setMidiInput(devices, context); })},
        {"PlayTestSound", change([](auto& devices, auto& context) {
             // Without an open device there is nothing to play on: the page says so.
             if (devices.getCurrentAudioDevice() == nullptr)
                 (*context.result)["error"] = kNoDeviceOpen;
             else
                 devices.playTestSound();
         })},
        {"ReopenDevice", change([](auto& devices, auto& context) {
             // The player's word while a device that stopped is waited for.
             juce::String error;
             // The watch has the first say. Without one, a closed device gives kNothingWaited and
             // an open device leaves the error empty. This answer does not go into
             // g_last_device_error.
             if (g_audio_device_watch != nullptr)
                 error = g_audio_device_watch->reopenNow();
             else if (devices.getCurrentAudioDevice() == nullptr)
                 error = AudioDeviceWatch::kNothingWaited;
             (*context.result)["error"] = error.toStdString();
         })},
    });
}

void StandaloneNativeCommandHandler::changeDevice(NativeContext& context, const Work& work)
{
    if (g_device_manager == nullptr)
    {
        // Without a device manager the answers still differ: SetDeviceType gives an empty error,
        // PlayTestSound leaves the result untouched, and the others give the last error kept.
        if (context.command == "SetDeviceType")
            (*context.result)["error"] = "";
        else if (context.command != "PlayTestSound")
            answerLastError(context);
        return;
    }
    // The run on the message thread writes the answer.
    if (!vlm::commands::isMessageThread() && editor != nullptr)
    {
        // The command comes back here on the message thread, where the test above no longer holds,
        // and so reaches the work. Returning afterwards keeps the work from running twice.
        editor->RunInMessageLoop(kPrefix + context.command, *context.params, *context.result);
        return;
    }
    work(*g_device_manager, context);
}

void StandaloneNativeCommandHandler::setDeviceType(juce::AudioDeviceManager& devices, NativeContext& context)
{
    const juce::String type = utf8(textParam(*context.params, "type"));
    devices.setCurrentAudioDeviceType(type, true);
    // The mappings name channels of the device used before, so they are dropped along with it. The
    // pointer is loaded once and may be null.
    if (auto* remapper = g_VlmChannelRemappingAudioSource.load())
        remapper->clearAllMappings();
    // The switch itself keeps its error to itself: find out whether it worked.
    const std::string failure = switchFailure(devices, type);
    (*context.result)["error"] = failure;
    // From now on the page says why the new type plays or not, not why the
    // old device stopped; a device waited for is no longer.
    g_last_device_error = juce::String(failure);
    if (g_audio_device_watch != nullptr)
        g_audio_device_watch->look();
}

// Changes the device name of one side, or of both when the type uses a single device for input and
// output, since the two names must then agree.
void StandaloneNativeCommandHandler::setDevice(juce::AudioDeviceManager& devices, NativeContext& context, Side side)
{
    auto setup = devices.getAudioDeviceSetup();
    const juce::String name = utf8(textParam(*context.params, "name"));
    // With no current type object the sides count as separate, and only the requested one is
    // renamed.
    const bool shared = devices.getCurrentDeviceTypeObject() != nullptr &&
                        !devices.getCurrentDeviceTypeObject()->hasSeparateInputsAndOutputs();
    if (side == Side::input || shared)
        setup.inputDeviceName = name;
    if (side == Side::output || shared)
        setup.outputDeviceName = name;
    apply(devices, setup);
    auto* remapper = g_VlmChannelRemappingAudioSource.load();
    // The chosen side's mappings belong to the device just replaced. After an error they stay as
    // they were.
    if (g_last_device_error.isEmpty() && remapper != nullptr)
    {
        if (side == Side::input)
            remapper->clearInputMappings();
        else
            remapper->clearOutputMappings();
    }
    answerLastError(context);
}

// Enables one channel (mono) or two neighbours (stereo) on a side and routes them to the engine.
// All parameters are checked before the layout, the mappings or the device change, so a refused
// request leaves all three alone.
void StandaloneNativeCommandHandler::setLayout(juce::AudioDeviceManager& devices, NativeContext& context, Side side)
{
    // This first read has no range, so a missing or malformed index gets its own message; the
    // range can be worked out only once the type is known.
    const std::optional<int> chosen = vlm::commands::indexParam(*context.params, "Index");
    if (!chosen)
    {
        (*context.result)["error"] = noChannelIndex("Index");
        return;
    }
    const std::string type = textParam(*context.params, "Type");
    if (type != "Stereo" && type != "Mono")
    {
        VLM_LOG(kVlmLogError, "fail type = %s", type.c_str());
        (*context.result)["error"] = "\"Type\" must be \"Stereo\" or \"Mono\"";
        return;
    }
    // A reference to the kept layout: assigning to it further down changes how the next request is
    // read, so the range and the first channel must be worked out before that.
    Layout& previous = side == Side::input ? inputLayout : outputLayout;
    // "Index" counts in the layout chosen before: after mono a stereo request
    // names a channel, after stereo a mono request names a pair. The highest
    // index is the one whose channels the device still has.
    const bool stereo = type == "Stereo";
    // With 5 channels there are 2 whole pairs: stereo after mono allows up to 3, otherwise up to
    // 1. Mono after stereo allows up to 2, since the fifth channel begins a half pair; otherwise
    // mono allows up to 4. With 1 channel the highest stereo index is -1, which leaves no valid
    // index.
    const int count = channelCount(devices, side == Side::input);
    const int pairs = count / 2;
    const int highest = stereo ? (previous == Layout::mono ? 2 * pairs - 1 : pairs - 1)
                               : (previous == Layout::stereo ? (count + 1) / 2 - 1 : count - 1);
    std::string why;
    if (!vlm::commands::indexParam(*context.params, "Index", 0, highest, &why))
    {
        (*context.result)["error"] = why;
        return;
    }
    const int index = *chosen;
    // Stereo after mono rounds down to the pair holding the channel: index 5 gives channels 4 and
    // 5. Stereo after stereo takes index 2 as the pair 4 and 5. Mono after stereo takes index 2 as
    // channel 4, the first of that pair.
    const int first = stereo ? 2 * (previous == Layout::mono ? index / 2 : index)
                             : (previous == Layout::stereo ? index * 2 : index);
    const int last = stereo ? first + 1 : first;
    auto* remapper = g_VlmChannelRemappingAudioSource.load();
    if (remapper == nullptr)
        VLM_LOG(kVlmLogError, "g_VlmChannelRemappingAudioSource is null");
    // Without a remapper the mapping is skipped, but the set-up is still applied.
    const auto map = [remapper, side](int engineChannel, int deviceChannel) {
        if (remapper == nullptr)
            return;
        if (side == Side::input)
            remapper->setInputChannelMapping(engineChannel, deviceChannel);
        else
            remapper->setOutputChannelMapping(engineChannel, deviceChannel);
    };

    auto setup = devices.getAudioDeviceSetup();
    bool& useDefault = side == Side::input ? setup.useDefaultInputChannels : setup.useDefaultOutputChannels;
    juce::BigInteger& channels = side == Side::input ? setup.inputChannels : setup.outputChannels;
    // While this flag is set, JUCE picks the channels itself and ignores the bits set below.
    useDefault = false;
    channels.clear();
    // The second argument is a count, not an end: 2 for stereo and 1 for mono.
    channels.setRange(first, last - first + 1, true);
    if (stereo)
    {
        previous = Layout::stereo;
        // The device channel numbers are 0 and 1 whichever pair was enabled, so choosing channels
        // 6 and 7 maps the same way as choosing 0 and 1.
        map(0, 0);
        map(1, 1);
    }
    else
    {
        previous = Layout::mono;
        // Parity picks the engine's side: channel 3 goes to engine channel 1 and channel 4 to
        // engine channel 0. After a stereo layout the first channel is even, so this gives 0.
        const int engineChannel = first % 2 == 1 ? 1 : 0;
        map(engineChannel, 0);
        map(engineChannel, 1);
    }
    apply(devices, setup);
    answerLastError(context);
}

// Switches a single channel and leaves the side's other bits alone, unlike setLayout, which
// replaces the whole selection. The kept layout is neither read nor changed.
void StandaloneNativeCommandHandler::setChannel(juce::AudioDeviceManager& devices, NativeContext& context, Side side)
{
    const std::optional<int> chosen = vlm::commands::indexParam(*context.params, "ChannelIndex");
    if (!chosen)
    {
        (*context.result)["error"] = noChannelIndex("ChannelIndex");
        return;
    }
    const int index = *chosen;
    std::string why;
    // The highest index is one below the count: 7 on a device with 8 channels, or 255 while none
    // is open.
    if (!vlm::commands::indexParam(*context.params, "ChannelIndex", 0, channelCount(devices, side == Side::input) - 1,
                                   &why))
    {
        (*context.result)["error"] = why;
        return;
    }
    auto setup = devices.getAudioDeviceSetup();
    bool& useDefault = side == Side::input ? setup.useDefaultInputChannels : setup.useDefaultOutputChannels;
    juce::BigInteger& channels = side == Side::input ? setup.inputChannels : setup.outputChannels;
    const bool enable = boolParam(*context.params, "Enable");
    useDefault = false;
    channels.setBit(index, enable);
    // Base 2 puts the highest channel first: channels 0 and 2 are logged as 101.
    VLM_LOG(kVlmLogLog, "set %s channels to: %s", side == Side::input ? "input" : "output",
            channels.toString(2).toRawUTF8());
    apply(devices, setup);

    const std::string channel = textParam(*context.params, "Channel");
    auto* remapper = g_VlmChannelRemappingAudioSource.load();
    // Only enabling a channel can map it; disabling one, or leaving "Channel" empty, keeps the
    // mappings as they are.
    if (enable && !channel.empty() && remapper != nullptr)
    {
        // "Left" matches in upper or lower case, and every other text counts as the right side.
        const int engineChannel = utf8(channel).equalsIgnoreCase("Left") ? 0 : 1;
        if (side == Side::input)
            remapper->setInputChannelMapping(engineChannel, index);
        else
            remapper->setOutputChannelMapping(engineChannel, index);
    }
    answerLastError(context);
}

// Finds inputs by the name shown to the user but switches them by identifier. The loop does not
// stop at a match, so inputs that share a name are all switched.
void StandaloneNativeCommandHandler::setMidiInput(juce::AudioDeviceManager& devices, NativeContext& context)
{
    const juce::String name = utf8(textParam(*context.params, "DeviceName"));
    const bool enable = boolParam(*context.params, "Enable");
    bool known = false;
    for (const auto& midi : juce::MidiInput::getAvailableDevices())
        if (midi.name == name)
        {
            devices.setMidiInputDeviceEnabled(midi.identifier, enable);
            known = true;
        }
    // An unknown name is only logged; the answer below carries the audio device's last error and
    // says nothing of the MIDI input.
    if (!known)
        VLM_LOG(kVlmLogError, "no MIDI input named %s", name.toRawUTF8());
    answerLastError(context);
}
