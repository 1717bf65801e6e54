// The audio-device description sent to the page.
#include "FakeAudioDevice.h"

#include "Device/ShellGlobals.h"
#include "Device/VlmAudioDevice.h"
#include "Device/VlmChannelRemappingAudioSource.h"

#include <gtest/gtest.h>

using enginetest::FakeDeviceLayout;
using enginetest::FakeDeviceType;

namespace
{
// Builds the mask a layout takes for its active channels. Bits count from zero, so {2, 3} sets
// bits 2 and 3, which the device names show as channels 3 and 4.
juce::BigInteger channels(std::initializer_list<int> list)
{
    juce::BigInteger bits;
    for (int c : list)
        bits.setBit(c);
    return bits;
}

// Turns a JSON array into a vector, so that one comparison covers length, order and text. A null
// value gives an empty list too, so a check that needs a real array has to ask isArray() itself.
std::vector<std::string> strings(const Json::Value& array)
{
    std::vector<std::string> list;
    for (const auto& v : array)
        list.push_back(v.asString());
    return list;
}

// Installs a device manager holding one fake device type, opened with a
// device of the given channels, as the shell's globals.
class DeviceDescriptionTest : public ::testing::Test
{
protected:
    // Opens the fake device and only then publishes it: the globals are set after both assertions
    // have passed. A test that wants another value in a global sets it after this call, which
    // overwrites all three.
    void open(const FakeDeviceLayout& layout)
    {
        devices.addAudioDeviceType(std::make_unique<FakeDeviceType>("Fake", juce::StringArray{"Interface In"},
                                                                    juce::StringArray{"Interface Out"}, layout));
        // The type is chosen before the setup is applied, because the device names in a setup are
        // looked up within the current type.
        devices.setCurrentAudioDeviceType("Fake", true);
        auto setup = devices.getAudioDeviceSetup();
        setup.inputDeviceName = "Interface In";
        setup.outputDeviceName = "Interface Out";
        setup.sampleRate = 48000.0;
        setup.bufferSize = 256;
        // JUCE returns the error as text, so an empty string means that the device opened.
        ASSERT_EQ(devices.setAudioDeviceSetup(setup, true), "");
        ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
        // The globals only borrow the fixture's members, which is why TearDown has to clear them.
        g_device_manager = &devices;
        g_VlmChannelRemappingAudioSource = &remapper;
        g_last_device_error = "";
    }

    // Runs while the members are still alive, so no global outlives what it points to, and tests
    // without the fixture find no device manager.
    void TearDown() override
    {
        g_device_manager = nullptr;
        g_VlmChannelRemappingAudioSource = nullptr;
        g_last_device_error = "";
    }

    // Declared first, so that JUCE is running before the device manager is built and until after
    // it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::AudioDeviceManager devices;
    // Takes the device manager in its constructor, so it must stay declared after it.
    VlmChannelRemappingAudioSource remapper{devices};
};
} // namespace

TEST(DeviceModes, ModeListsFollowTheChannelCount)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(strings(VlmAudioDevice::getInputType(4)), (V{"Stereo", "Mono"}));
    EXPECT_EQ(strings(VlmAudioDevice::getInputType(2)), (V{"Stereo", "Mono"}));
    EXPECT_EQ(strings(VlmAudioDevice::getOutputType(1)), (V{"Mono"}));
    // A count of zero must give an empty array, not null. The size alone would not tell them
    // apart, since a null value also has size 0.
    EXPECT_TRUE(VlmAudioDevice::getInputType(0).isArray());
    EXPECT_EQ(VlmAudioDevice::getInputType(0).size(), 0u);
    EXPECT_EQ(VlmAudioDevice::getOutputType(-1).size(), 0u);
}

TEST(DeviceModes, NothingToDescribeWithoutADeviceManager)
{
    // Starts as text, so the null found below must have been written by the call.
    Json::Value result("something");
    VlmAudioDevice::getDeviceInfo(result);
    EXPECT_TRUE(result.isNull());
    EXPECT_TRUE(VlmAudioDevice::getCurrentDeviceInfo().isNull());
    EXPECT_TRUE(VlmAudioDevice::getInputMini().isNull());
    EXPECT_TRUE(VlmAudioDevice::getSampleRate(nullptr).isNull());
    EXPECT_TRUE(VlmAudioDevice::getBufferSize(nullptr).isNull());
    EXPECT_TRUE(VlmAudioDevice::getInputChannel(nullptr).isNull());
}

TEST_F(DeviceDescriptionTest, TwoActiveInputsOfFourAreTheSecondStereoPair)
{
    FakeDeviceLayout layout;
    layout.inputs = 4;
    // Channels 2 and 3 form the second pair, so the mode is "Stereo" and the index 1, the place of
    // "Input 3-4" in the list of choices.
    layout.activeInputs = channels({2, 3});
    layout.outputs = 2;
    layout.activeOutputs = channels({0, 1});
    open(layout);
    auto* device = devices.getCurrentAudioDevice();
    EXPECT_EQ(strings(VlmAudioDevice::getInputChannel(device)), (std::vector<std::string>{"Input 1-2", "Input 3-4"}));

    const Json::Value current = VlmAudioDevice::getCurrentDeviceInfo();
    EXPECT_EQ(current["InputSelectStr"].asString(), "Stereo");
    EXPECT_EQ(current["InputChannelIndex"].asInt(), 1);
    EXPECT_EQ(current["OutputSelectStr"].asString(), "Stereo");
    EXPECT_EQ(current["OutputChannelIndex"].asInt(), 0);
    EXPECT_EQ(current["AudioDeviceType"].asString(), "Fake");
    EXPECT_EQ(current["inputDeviceName"].asString(), "Interface In");
    EXPECT_EQ(current["outputDeviceName"].asString(), "Interface Out");
    EXPECT_TRUE(current["hasSeparateInputsAndOutputs"].asBool());
    EXPECT_DOUBLE_EQ(current["sampleRate"].asDouble(), 48000.0);
    EXPECT_EQ(current["bufferSize"].asInt(), 256);
}

// Three active channels are neither one nor a pair, so the output's mode and index are left out,
// while the list of choices still pairs the six channels and the input is described as usual.
TEST_F(DeviceDescriptionTest, ThreeActiveOutputsCannotBeDescribed)
{
    FakeDeviceLayout layout;
    layout.inputs = 2;
    layout.activeInputs = channels({1});
    layout.outputs = 6;
    layout.activeOutputs = channels({0, 1, 4});
    open(layout);
    auto* device = devices.getCurrentAudioDevice();
    EXPECT_EQ(strings(VlmAudioDevice::getOutputChannel(device)),
              (std::vector<std::string>{"Output 1-2", "Output 3-4", "Output 5-6"}));
    // One active input: one choice per channel, the mode "Mono" at that channel.
    EXPECT_EQ(strings(VlmAudioDevice::getInputChannel(device)), (std::vector<std::string>{"Input 1", "Input 2"}));
    const Json::Value current = VlmAudioDevice::getCurrentDeviceInfo();
    // Asks for the key itself: a missing index would read as 0, which is also the index of the
    // first choice.
    EXPECT_FALSE(current.isMember("OutputSelectStr"));
    EXPECT_FALSE(current.isMember("OutputChannelIndex"));
    EXPECT_EQ(current["InputSelectStr"].asString(), "Mono");
    EXPECT_EQ(current["InputChannelIndex"].asInt(), 1);
}

TEST_F(DeviceDescriptionTest, FullDocument)
{
    FakeDeviceLayout layout;
    // The channel counts stay at the layout's defaults; the single choice "Input 1-2" expected
    // below rests on them.
    layout.activeInputs = channels({0, 1});
    layout.activeOutputs = channels({0, 1});
    open(layout);
    // Set after open(), which clears the error text.
    g_last_device_error = "device busy";
    Json::Value result;
    VlmAudioDevice::getDeviceInfo(result);
    // The type and size are asserted first because result is not const: indexing a missing element
    // would create it as null.
    ASSERT_TRUE(result["options"].isArray());
    ASSERT_EQ(result["options"].size(), 1u);
    const Json::Value& option = result["options"][0];
    EXPECT_EQ(option["name"].asString(), "Fake");
    EXPECT_EQ(strings(option["inputs"]), (std::vector<std::string>{"Interface In"}));
    EXPECT_EQ(strings(option["outputs"]), (std::vector<std::string>{"Interface Out"}));
    ASSERT_EQ(option["sampleRate"].size(), 2u);
    EXPECT_TRUE(option["sampleRate"][0].isDouble());
    EXPECT_EQ(option["bufferSize"][1].asInt(), 512);
    EXPECT_EQ(strings(option["Input"]), (std::vector<std::string>{"Stereo", "Mono"}));
    EXPECT_EQ(strings(option["InputChannel"]), (std::vector<std::string>{"Input 1-2"}));
    EXPECT_EQ(strings(option["Output"]), (std::vector<std::string>{"Stereo", "Mono"}));
    EXPECT_TRUE(option.isMember("InputMidi"));
    EXPECT_EQ(result["current"]["InputSelectStr"].asString(), "Stereo");
    EXPECT_EQ(result["error"].asString(), "device busy");
}

TEST_F(DeviceDescriptionTest, ChannelKeysNeedTheRemapper)
{
    FakeDeviceLayout layout;
    layout.activeInputs = channels({0, 1});
    layout.activeOutputs = channels({0, 1});
    open(layout);
    // Removed after open(), which installs it. The device manager stays, so the type is still
    // reported while the input's mode is left out.
    g_VlmChannelRemappingAudioSource = nullptr;
    const Json::Value current = VlmAudioDevice::getCurrentDeviceInfo();
    EXPECT_TRUE(current.isMember("AudioDeviceType"));
    EXPECT_FALSE(current.isMember("InputSelectStr"));
}
