// What the main window saves when it goes and reads when it opens.
#include "App/WindowSettings.h"
#include "Device/VlmChannelRemappingAudioSource.h"
#include "Processor/StateDocument.h"
#include "Processor/VlmAudioProcessor.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

// The value -100 in either coordinate means no position, and it is matched exactly: (-101, 0) is a
// real place, (-100, 80) is not.
TEST(WindowSettings, ASavedPositionNeedsBothCoordinatesAndNoneIsMinus100)
{
    EXPECT_FALSE(vlm::app::savedWindowPosition(nullptr));
    const struct
    {
        const char* x;
        const char* y;
        bool placed;
    } cases[] = {
        {"120", "80", true},     {"-100", "80", false},     {"120", "-100", false}, {nullptr, "80", false},
        {"120", nullptr, false}, {nullptr, nullptr, false}, {"-101", "0", true},
    };
    for (const auto& c : cases)
    {
        // A fresh set for each row, so that a coordinate stored by an earlier row cannot stand in
        // for a missing one.
        juce::PropertySet settings;
        if (c.x != nullptr)
            settings.setValue("windowX", c.x);
        if (c.y != nullptr)
            settings.setValue("windowY", c.y);
        const auto position = vlm::app::savedWindowPosition(&settings);
        // A mismatch ends the test here, before the empty optional could be dereferenced below.
        ASSERT_EQ(position.has_value(), c.placed) << (c.x ? c.x : "-") << "," << (c.y ? c.y : "-");
        if (c.placed)
        {
            EXPECT_EQ(*position, juce::Point<int>(juce::String(c.x).getIntValue(), juce::String(c.y).getIntValue()));
        }
    }
}

TEST(WindowSettings, QuittingWritesTheKeysInOrderAndTheStateAsBase64)
{
    ScopedTempHome home;
    juce::AudioDeviceManager devices; // never opened: no chosen set-up
    VlmChannelRemappingAudioSource remapper(devices);
    // The two channels get different, descending targets, so that \"3 2\" below also proves the
    // order of the list.
    remapper.setInputChannelMapping(0, 3);
    remapper.setInputChannelMapping(1, 2);
    VlmAudioProcessor processor;

    juce::PropertySet settings;
    vlm::app::saveWindowAndDevices(settings, {40, 30}, devices, &remapper);
    vlm::app::saveProcessorState(settings, processor);

    // A PropertySet lists its keys in the order they were first set, so filterState comes last
    // because saveProcessorState runs second.
    EXPECT_EQ(settings.getAllProperties().getAllKeys(),
              juce::StringArray({"windowX", "windowY", "audioSetup", "ChannelRemapping", "filterState"}));
    EXPECT_EQ(settings.getIntValue("windowX"), 40);
    EXPECT_EQ(settings.getIntValue("windowY"), 30);
    // With no chosen set-up the value is empty, yet the key is written: the key list above shows
    // that, since getValue also gives an empty string for a missing key.
    EXPECT_EQ(settings.getValue("audioSetup"), "");
    const auto mappings = settings.getXmlValue("ChannelRemapping");
    ASSERT_NE(mappings, nullptr);
    EXPECT_EQ(mappings->getStringAttribute("inputs"), "3 2");

    const juce::MemoryBlock state = vlm::app::savedProcessorState(settings);
    // The processor is asked again and must give the same bytes, so nothing may change its state
    // between the save and this call.
    juce::MemoryBlock expected;
    processor.getStateInformation(expected);
    EXPECT_EQ(state, expected);
    Json::Value parsed;
    EXPECT_TRUE(vlm::processor::parseStateBytes(state.getData(), state.getSize(), parsed));
}

// A missing state and a damaged one look the same to the caller: both give a block of size 0.
TEST(WindowSettings, MissingOrUndecodableStateGivesNothing)
{
    juce::PropertySet settings;
    EXPECT_EQ(vlm::app::savedProcessorState(settings).getSize(), 0u);
    settings.setValue("filterState", "***not base64***");
    EXPECT_EQ(vlm::app::savedProcessorState(settings).getSize(), 0u);
    // This is standard Base64 (\"{}\" becomes \"e30=\"), not the format of MemoryBlock's own
    // toBase64Encoding, which puts the size in front.
    settings.setValue("filterState", juce::Base64::toBase64("{}"));
    EXPECT_EQ(vlm::app::savedProcessorState(settings).toString(), "{}");
}
