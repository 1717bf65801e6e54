/*
 * Sends the "Standalone." commands to the editor and compares their JSON answers with the state of
 * a real JUCE device manager that holds fake device types. SetUp opens a fake interface and puts
 * the manager, the remapper and the last error into the shell's globals before the editor fixture
 * starts; TearDown takes them out again once the editor is gone. A test sends a command through
 * device(), then reads the open channels through inputs() and outputs() and the engine's mapping
 * from the remapper. The tests of a stopped device also install an AudioDeviceWatch and bring it
 * into its waiting state with stopWatchedDevice().
 */
#include "EditorFixture.h"
#include "FakeAudioDevice.h"
#include "ProgramTempHome.h"

#include "Device/AudioDeviceWatch.h"
#include "Device/ShellGlobals.h"
#include "Device/VlmChannelRemappingAudioSource.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using enginetest::FakeAudioDevice;
using enginetest::FakeDeviceLayout;
using enginetest::FakeDeviceType;

// Lists the positions of the set bits in rising order: binary 1001 gives {0, 3}. For an empty set
// getHighestBit() is -1, so the loop does not run and the list is empty.
std::vector<int> bits(const juce::BigInteger& set)
{
    std::vector<int> list;
    for (int i = 0; i <= set.getHighestBit(); ++i)
        if (set[i])
            list.push_back(i);
    return list;
}

// The editor over a device manager with one four-in, four-out fake
// interface ("Fake") and a type whose device never opens ("Busy"), installed
// as the shell's globals for the test's length.
struct StandaloneCommands : EditorFixture
{
    // The device is opened before the globals point at the manager, and the globals are set before
    // EditorFixture::SetUp(), so code started there already finds this test's manager.
    void SetUp() override
    {
        FakeDeviceLayout layout;
        layout.inputs = 4;
        layout.outputs = 4;
        layout.followOpenedChannels = true;
        auto made = std::make_unique<FakeDeviceType>("Fake", juce::StringArray{"In A", "In B"},
                                                     juce::StringArray{"Out A"}, layout);
        // Taken before the move: the manager owns the type from the next line on, and the raw
        // pointer stays good while the manager keeps it.
        fake = made.get();
        devices.addAudioDeviceType(std::move(made));
        FakeDeviceLayout busy = layout;
        busy.openError = "device is busy";
        devices.addAudioDeviceType(
            std::make_unique<FakeDeviceType>("Busy", juce::StringArray{"Busy In"}, juce::StringArray{"Busy Out"}, busy));
        devices.setCurrentAudioDeviceType("Fake", true);
        auto setup = devices.getAudioDeviceSetup();
        setup.inputDeviceName = "In A";
        setup.outputDeviceName = "Out A";
        // The manager returns an empty text when the device opened.
        ASSERT_EQ(devices.setAudioDeviceSetup(setup, true), "");
        // The old value of each global is kept for TearDown to put back.
        previousManager = std::exchange(g_device_manager, &devices);
        previousRemapper = g_VlmChannelRemappingAudioSource.exchange(&remapper);
        previousError = std::exchange(g_last_device_error, juce::String());
        EditorFixture::SetUp();
    }
    // The editor goes first, while the globals still point at living members. Only then are the
    // globals restored and the device closed.
    void TearDown() override
    {
        EditorFixture::TearDown();
        g_device_manager = previousManager;
        g_VlmChannelRemappingAudioSource = previousRemapper;
        g_last_device_error = previousError;
        devices.closeAudioDevice();
    }

    // Adds the command group and returns the answer, which stays null for a command that gives
    // none.
    Json::Value device(const std::string& command, const Json::Value& params = Json::Value())
    {
        return call("Standalone." + command, params);
    }
    // Parameters for the two SetCurrent...Device commands. On a side's first request `index`
    // counts in `type` itself, later in the layout set before it.
    Json::Value layout(const char* type, int index)
    {
        Json::Value params(Json::objectValue);
        params["Type"] = type;
        params["Index"] = index;
        return params;
    }
    // `side` picks the engine channel, 0 for left and 1 for right, while `index` is the channel of
    // the device.
    Json::Value channel(const char* side, int index, bool enable)
    {
        Json::Value params(Json::objectValue);
        params["Channel"] = side;
        params["ChannelIndex"] = index;
        params["Enable"] = enable;
        return params;
    }
    // Both read the manager's setup afresh, so they show what the device was really set to and not
    // what an answer claims.
    std::vector<int> inputs() { return bits(devices.getAudioDeviceSetup().inputChannels); }
    std::vector<int> outputs() { return bits(devices.getAudioDeviceSetup().outputChannels); }
    // The answer of a device command is an object with "error" as its one key. Values are compared
    // whole, so error("") stands for success and also rules out further keys.
    static Json::Value error(const std::string& text)
    {
        Json::Value answer(Json::objectValue);
        answer["error"] = text;
        return answer;
    }
    // The playing device stops for `reason` while `watch` looks on, and the
    // watch waits for it to come back.
    void stopWatchedDevice(AudioDeviceWatch& watch, const char* reason)
    {
        // The cast gives null when no fake device is open. The ASSERT leaves only this function,
        // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        auto* playing = dynamic_cast<FakeAudioDevice*>(devices.getCurrentAudioDevice());
        ASSERT_NE(playing, nullptr);
        playing->play(2);
        // This look comes while the device plays, so the watch has seen it running before it
        // vanishes.
        watch.look();
        // Set before vanish(), so that an attempt to open the device again fails with `reason`
        // instead of bringing it back.
        fake->setOpenError(reason);
        playing->vanish();
        // After these two looks the watch is waiting, which the test of the driver switch asserts.
        watch.look();
        watch.look();
    }

    // Must stand before `remapper`, which is built on it: members are built in this order and
    // destroyed in reverse.
    juce::AudioDeviceManager devices;
    // Owned by `devices`; kept so that a test can change the type's open error later.
    FakeDeviceType* fake = nullptr;
    VlmChannelRemappingAudioSource remapper{devices};
    juce::AudioDeviceManager* previousManager = nullptr;
    VlmChannelRemappingAudioSource* previousRemapper = nullptr;
    juce::String previousError;
};

// Stereo index 1 is the pair 2 * 1 and 2 * 1 + 1, so {2, 3}. After mono, index 3 is channel 3,
// which lies in pair 3 / 2 = 1, again {2, 3}. After stereo, index 1 is that pair, and mono takes
// its first channel, 2.
TEST_F(StandaloneCommands, LayoutIndexCountsInTheLayoutChosenBefore)
{
    struct Step
    {
        const char* type;
        int index;
        std::vector<int> channels;
    };
    const std::vector<std::vector<Step>> runs = {
        {{"Stereo", 1, {2, 3}}},                  // first request: the index as it is
        {{"Mono", 3, {3}}, {"Stereo", 3, {2, 3}}}, // after mono: a channel, turned into its pair
        {{"Stereo", 1, {2, 3}}, {"Mono", 1, {2}}}, // after stereo: a pair, turned into its first channel
    };
    // The handler carries the layout over from one request to the next. On a shared handler the
    // second run would begin after stereo, and its mono index 3 would be read as a pair that four
    // channels do not have.
    for (std::size_t run = 0; run < runs.size(); ++run)
    {
        // Each run on a fresh handler, as a fresh program would.
        TearDown();
        SetUp();
        for (const Step& step : runs[run])
        {
            SCOPED_TRACE(std::to_string(run) + " " + step.type + " " + std::to_string(step.index));
            EXPECT_EQ(device("SetCurrentInputDevice", layout(step.type, step.index)), error(""));
            EXPECT_EQ(inputs(), step.channels);
        }
    }
}

TEST_F(StandaloneCommands, LayoutsMapTheEngineChannels)
{
    device("SetCurrentOutputDevice", layout("Stereo", 0));
    EXPECT_EQ(outputs(), (std::vector<int>{0, 1}));
    EXPECT_EQ(remapper.getRemappedOutputChannel(0), 0);
    EXPECT_EQ(remapper.getRemappedOutputChannel(1), 1);

    remapper.clearAllMappings();
    // The output is in stereo by now, yet index 3 is taken as a channel: each side remembers its
    // own layout. A mono layout fills one slot of the remapper, slot 1 for channel 3 and slot 0
    // for channel 2, with the value 1 in both cases. The other slot, emptied by
    // clearAllMappings(), reads -1.
    device("SetCurrentInputDevice", layout("Mono", 3));
    EXPECT_EQ(remapper.getRemappedInputChannel(0), -1);
    EXPECT_EQ(remapper.getRemappedInputChannel(1), 1); // the later of two mappings holds

    remapper.clearAllMappings();
    device("SetCurrentInputDevice", layout("Mono", 2));
    EXPECT_EQ(remapper.getRemappedInputChannel(0), 1);
    EXPECT_EQ(remapper.getRemappedInputChannel(1), -1);
}

TEST_F(StandaloneCommands, OneChannelAtATimeAndItsSide)
{
    device("SetCurrentInputDevice", layout("Mono", 0));
    remapper.clearAllMappings();
    EXPECT_EQ(device("SetInputDeviceChannel", channel("left", 3, true)), error(""));
    // Enabling adds channel 3 to the open set; channel 0 from the mono layout stays.
    EXPECT_EQ(inputs(), (std::vector<int>{0, 3}));
    EXPECT_EQ(remapper.getRemappedInputChannel(0), 3);
    // The set is logged in binary with the highest channel first: 1001 is channels 3 and 0.
    EXPECT_TRUE(log.has("set input channels to: 1001"));

    device("SetInputDeviceChannel", channel("Right", 2, true));
    EXPECT_EQ(remapper.getRemappedInputChannel(1), 2);
    // The open set is {0, 2, 3} here, so taking out 3 leaves {0, 2}.
    device("SetInputDeviceChannel", channel("left", 3, false));
    EXPECT_EQ(inputs(), (std::vector<int>{0, 2}));
    EXPECT_EQ(remapper.getRemappedInputChannel(0), 3); // disabling maps nothing
}

// A channel index that is missing or no whole number is no channel 0: the
// answer says so and the device keeps its channels and mappings.
TEST_F(StandaloneCommands, WhatIsNoChannelIndexIsRefusedAndChangesNothing)
{
    // Both sides start on pair 1, so that an index wrongly read as 0 would show: it would move the
    // device to channel 0.
    device("SetCurrentInputDevice", layout("Stereo", 1));
    device("SetCurrentOutputDevice", layout("Stereo", 1));
    const auto before = std::make_pair(inputs(), outputs());
    // Null stands for a missing key; the others are a fraction, a text and a boolean. jsoncpp's
    // isInt() is false for all four.
    const Json::Value noIndex[] = {Json::Value(), Json::Value(1.9), Json::Value("1"), Json::Value(true)};
    for (const Json::Value& value : noIndex)
    {
        Json::Value layoutParams = layout("Mono", 0);
        Json::Value channelParams = channel("Left", 0, true);
        layoutParams.removeMember("Index");
        channelParams.removeMember("ChannelIndex");
        if (!value.isNull())
        {
            layoutParams["Index"] = value;
            channelParams["ChannelIndex"] = value;
        }
        for (const char* command : {"SetCurrentInputDevice", "SetCurrentOutputDevice"})
            EXPECT_EQ(device(command, layoutParams), error("\"Index\" is no channel index")) << command << value;
        for (const char* command : {"SetInputDeviceChannel", "SetOutputDeviceChannel"})
            EXPECT_EQ(device(command, channelParams), error("\"ChannelIndex\" is no channel index"))
                << command << value;
        EXPECT_EQ(std::make_pair(inputs(), outputs()), before) << value;
        // A stereo layout maps 0 to 0 and 1 to 1 for pair 1 as well as for pair 0, so these are
        // the values the two requests at the top left behind.
        EXPECT_EQ(remapper.getRemappedInputChannel(0), 0) << value;
        EXPECT_EQ(remapper.getRemappedOutputChannel(0), 0) << value;
    }
}

// A layout or channel the open device does not have, and a layout of no
// known type (missing included), is refused with the reason: the device
// keeps its channels and mappings. The four-channel device has channels 0
// to 3, pairs 0 and 1.
TEST_F(StandaloneCommands, WhatTheDeviceDoesNotHaveIsRefusedAndChangesNothing)
{
    struct Case
    {
        const char* command;
        Json::Value params;
        std::string error;
    };
    Json::Value noType = layout("Mono", 0);
    noType.removeMember("Type");
    // Both sides are in stereo when these run, so "Index" counts pairs even for a mono request:
    // four channels make pairs 0 and 1. "ChannelIndex" counts single channels whatever the layout,
    // hence 0 to 3.
    const Case cases[] = {
        {"SetCurrentInputDevice", layout("Stereo", 2), "\"Index\" 2 is out of range (0 to 1)"},
        {"SetCurrentInputDevice", layout("Stereo", -1), "\"Index\" -1 is out of range (0 to 1)"},
        {"SetCurrentOutputDevice", layout("Mono", 2), "\"Index\" 2 is out of range (0 to 1)"},
        {"SetCurrentOutputDevice", layout("Mono", 99), "\"Index\" 99 is out of range (0 to 1)"},
        {"SetCurrentInputDevice", noType, "\"Type\" must be \"Stereo\" or \"Mono\""},
        {"SetCurrentOutputDevice", layout("Surround", 0), "\"Type\" must be \"Stereo\" or \"Mono\""},
        {"SetInputDeviceChannel", channel("Left", -1, true), "\"ChannelIndex\" -1 is out of range (0 to 3)"},
        {"SetInputDeviceChannel", channel("Left", 99, true), "\"ChannelIndex\" 99 is out of range (0 to 3)"},
        {"SetOutputDeviceChannel", channel("Right", 4, false), "\"ChannelIndex\" 4 is out of range (0 to 3)"},
        {"SetOutputDeviceChannel", channel("Left", 2000000000, true),
         "\"ChannelIndex\" 2000000000 is out of range (0 to 3)"},
    };
    device("SetCurrentInputDevice", layout("Stereo", 1));
    device("SetCurrentOutputDevice", layout("Stereo", 1));
    const auto before = std::make_pair(inputs(), outputs());
    // The cases rest on this state. Without the check, a device that never took the stereo layouts
    // could pass as unchanged.
    ASSERT_EQ(before, std::make_pair(std::vector<int>{2, 3}, std::vector<int>{2, 3}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + " " + c.params.toStyledString());
        EXPECT_EQ(device(c.command, c.params), error(c.error));
        EXPECT_EQ(std::make_pair(inputs(), outputs()), before);
        EXPECT_EQ(remapper.getRemappedInputChannel(0), 0);
        EXPECT_EQ(remapper.getRemappedInputChannel(1), 1);
        EXPECT_EQ(remapper.getRemappedOutputChannel(0), 0);
        EXPECT_EQ(remapper.getRemappedOutputChannel(1), 1);
    }
    // The numbering follows the layout before: after stereo a mono index
    // names a pair (above, 2 would be channel 4); after mono, a channel.
    EXPECT_EQ(device("SetCurrentInputDevice", layout("Mono", 1)), error(""));
    // Pair 1 starts at channel 2 * 1 = 2.
    EXPECT_EQ(inputs(), std::vector<int>{2});
    // The last accepted layout is mono, so the limit is now channel 3, for the stereo request
    // below too.
    EXPECT_EQ(device("SetCurrentInputDevice", layout("Mono", 4)), error("\"Index\" 4 is out of range (0 to 3)"));
    EXPECT_EQ(device("SetCurrentInputDevice", layout("Stereo", 4)), error("\"Index\" 4 is out of range (0 to 3)"));
    // The refused stereo request has not switched the counting: as a pair, 3 would be out of
    // range, but it is still read as channel 3.
    EXPECT_EQ(device("SetCurrentInputDevice", layout("Mono", 3)), error(""));
    EXPECT_EQ(inputs(), std::vector<int>{3});
}

TEST_F(StandaloneCommands, ErrorsOfTheDeviceManagerReachThePage)
{
    Json::Value rate(Json::objectValue);
    rate["sampleRate"] = 48000.0;
    EXPECT_EQ(device("SetDeviceSampleRate", rate), error(""));
    EXPECT_EQ(devices.getAudioDeviceSetup().sampleRate, 48000.0);
    Json::Value size(Json::objectValue);
    size["bufferSize"] = 256;
    EXPECT_EQ(device("SetDeviceBufferSize", size), error(""));
    EXPECT_EQ(devices.getAudioDeviceSetup().bufferSize, 256);

    // A mapping set by hand as a marker: the failed device change must leave it, and the
    // successful one at the end clears it to -1.
    remapper.setInputChannelMapping(0, 3);
    Json::Value unknown(Json::objectValue);
    unknown["name"] = "No Such In";
    // The text is the device manager's own, passed on unchanged.
    EXPECT_EQ(device("SetInputDevice", unknown), error("No such device: No Such In"));
    EXPECT_EQ(remapper.getRemappedInputChannel(0), 3); // kept after a failure

    // The MIDI command changes no device: it repeats the last error.
    Json::Value midi(Json::objectValue);
    midi["DeviceName"] = "No Such Keyboard";
    midi["Enable"] = true;
    // The answer names the input device of the failed command before, not this keyboard.
    EXPECT_EQ(device("SetInputMidiDevice", midi), error("No such device: No Such In"));

    Json::Value known(Json::objectValue);
    known["name"] = "In B";
    EXPECT_EQ(device("SetInputDevice", known), error(""));
    EXPECT_EQ(devices.getAudioDeviceSetup().inputDeviceName, "In B");
    EXPECT_EQ(remapper.getRemappedInputChannel(0), -1);
}

TEST_F(StandaloneCommands, ASwitchToATypeThatCannotOpenSaysWhy)
{
    // A marker again: the switch drops the output mapping although the new type cannot open.
    remapper.setOutputChannelMapping(0, 2);
    Json::Value busy(Json::objectValue);
    busy["type"] = "Busy";
    EXPECT_EQ(device("SetDeviceType", busy), error("device is busy"));
    EXPECT_EQ(remapper.getRemappedOutputChannel(0), -1);

    Json::Value none(Json::objectValue);
    none["type"] = "Nothing";
    EXPECT_EQ(device("SetDeviceType", none), error("no such device type: Nothing"));

    // This local value hides the fixture's `fake` pointer for the rest of the test.
    Json::Value fake(Json::objectValue);
    fake["type"] = "Fake";
    EXPECT_EQ(device("SetDeviceType", fake), error(""));
    // The command named only the type, yet a device is open afterwards.
    EXPECT_NE(devices.getCurrentAudioDevice(), nullptr);
}

TEST_F(StandaloneCommands, AWorkerWaitsForTheChangeAndGetsTheSameAnswer)
{
    Json::Value result;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        editor->executeNativeCommand("Standalone.SetCurrentInputDevice", layout("Stereo", 1), result);
        finished = true;
    });
    // The command does its work on the message thread while the worker waits, so this thread must
    // keep handling messages. Calling join() straight away would leave both waiting for each
    // other.
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    // `result` is written by the worker without a lock, so it is read only after the join.
    worker.join();
    EXPECT_EQ(result, error(""));
    EXPECT_EQ(inputs(), (std::vector<int>{2, 3}));
}

TEST_F(StandaloneCommands, WithoutADeviceManagerNothingChanges)
{
    const std::vector<int> before = inputs();
    // Only the global is emptied. `devices` keeps its open device, so inputs() can still be
    // compared, and TearDown puts the global back.
    g_device_manager = nullptr;
    g_last_device_error = "earlier";
    EXPECT_TRUE(device("getDeviceInfo").isNull());
    // What comes back without a manager depends on the command: null from getDeviceInfo and
    // PlayTestSound, an empty error from SetDeviceType, and the error kept from earlier from
    // SetCurrentInputDevice.
    EXPECT_EQ(device("SetDeviceType", Json::Value()), error(""));
    EXPECT_EQ(device("SetCurrentInputDevice", layout("Mono", 1)), error("earlier"));
    EXPECT_TRUE(device("PlayTestSound").isNull());
    EXPECT_EQ(inputs(), before);
}

TEST_F(StandaloneCommands, DeviceInfoDescribesTheOpenDevice)
{
    const Json::Value info = device("getDeviceInfo");
    ASSERT_TRUE(info.isObject());
    EXPECT_EQ(info["options"].size(), 2u);
    EXPECT_EQ(info["error"], "");
    // Null when a device is open; without one the answer is an error object.
    EXPECT_TRUE(device("PlayTestSound").isNull());
}

// Without an open device the page learns that none is open and why, and the
// test sound answers that it cannot play.
TEST_F(StandaloneCommands, WithoutAnOpenDeviceTheInfoAndTheTestSoundSaySo)
{
    EXPECT_EQ(device("getDeviceInfo")["open"], true);
    Json::Value busy(Json::objectValue);
    busy["type"] = "Busy";
    device("SetDeviceType", busy);
    // Names the busy type's own devices, so that opening one is really tried. The manager is
    // called directly here, so the test stores the returned error itself.
    auto setup = devices.getAudioDeviceSetup();
    setup.inputDeviceName = "Busy In";
    setup.outputDeviceName = "Busy Out";
    g_last_device_error = devices.setAudioDeviceSetup(setup, true);
    ASSERT_EQ(devices.getCurrentAudioDevice(), nullptr);

    const Json::Value info = device("getDeviceInfo");
    EXPECT_EQ(info["open"], false);
    EXPECT_EQ(info["error"], "device is busy");
    EXPECT_EQ(device("PlayTestSound"), error("no audio device is open"));
}
// A device that stopped while playing is described as stopped, with its
// names, and opens again on the player's word once it can.
TEST_F(StandaloneCommands, ADeviceThatStoppedIsDescribedAndOpensAgainOnThePlayersWord)
{
    EXPECT_EQ(device("ReopenDevice"), error("")) << "without a watch: a device plays";
    AudioDeviceWatch watch(devices, {0, 0, 0, {}});
    // The capture installs the watch at once, and the body puts the old pointer back when the test
    // ends, also after a failed ASSERT. Declared after `watch`, the guard is destroyed first, so
    // the global never points at a dead watch.
    const juce::ScopeGuard restore{
        [previous = std::exchange(g_audio_device_watch, &watch)] { g_audio_device_watch = previous; }};
    ASSERT_NO_FATAL_FAILURE(stopWatchedDevice(watch, "the interface is gone"));

    Json::Value info = device("getDeviceInfo");
    EXPECT_EQ(info["open"], false);
    EXPECT_EQ(info["stopped"], true);
    // The name is still given though nothing is open, so the page can tell which device stopped.
    EXPECT_EQ(info["current"]["outputDeviceName"], "Out A");
    // The open error is still set, so the attempt fails with it and the device goes on counting as
    // stopped.
    EXPECT_EQ(device("ReopenDevice"), error("the interface is gone"));
    EXPECT_EQ(device("getDeviceInfo")["stopped"], true);
    fake->setOpenError({});
    EXPECT_EQ(device("ReopenDevice"), error(""));
    info = device("getDeviceInfo");
    EXPECT_EQ(info["open"], true);
    EXPECT_EQ(info["stopped"], false);
    EXPECT_EQ(info["error"], "");

    // A device closed through the manager is not one that stopped, so there is nothing to bring
    // back and the command answers with the watch's fixed text.
    devices.closeAudioDevice();
    EXPECT_EQ(device("ReopenDevice"), error(AudioDeviceWatch::kNothingWaited));
}
// A switch of driver while a device that stopped is waited for: the page
// tells how the new type fared, not why the old device stopped.
TEST_F(StandaloneCommands, ASwitchOfDriverReplacesTheReasonTheOldDeviceStopped)
{
    AudioDeviceWatch watch(devices, {0, 0, 0, {}});
    const juce::ScopeGuard restore{
        [previous = std::exchange(g_audio_device_watch, &watch)] { g_audio_device_watch = previous; }};
    ASSERT_NO_FATAL_FAILURE(stopWatchedDevice(watch, "the server ended"));
    ASSERT_TRUE(watch.isWaiting());
    // Before the switch, the old device's reason is what the page gets. The checks below show that
    // it has been replaced.
    ASSERT_EQ(device("ReopenDevice"), error("the server ended"));

    const auto switchTo = [&](const char* name) {
        Json::Value type(Json::objectValue);
        type["type"] = name;
        return device("SetDeviceType", type);
    };
    EXPECT_EQ(switchTo("Busy"), error("device is busy"));
    Json::Value info = device("getDeviceInfo");
    EXPECT_EQ(info["open"], false);
    // Nothing is open, but "stopped" is false: choosing another driver ended the wait for the old
    // device.
    EXPECT_EQ(info["stopped"], false);
    EXPECT_EQ(info["error"], "device is busy");

    // Without this the return to "Fake" would fail with "the server ended".
    fake->setOpenError({});
    EXPECT_EQ(switchTo("Fake"), error(""));
    info = device("getDeviceInfo");
    EXPECT_EQ(info["open"], true);
    EXPECT_EQ(info["stopped"], false);
    EXPECT_EQ(info["error"], "");
}
} // namespace
