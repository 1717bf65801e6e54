// What the framework and hosts ask the processor: names, parameters, programs
// and the editor wrapper.
#include "Processor/VlmAudioEditorWrapper.h"
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

TEST(ProcessorHostFacing, NameAndFixedAnswers)
{
    VlmAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "MIVO AMP 2");
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_TRUE(processor.producesMidi());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_EQ(processor.getNumPrograms(), 0);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(3), "");
}

TEST(ProcessorHostFacing, ChannelsAreNumberedAndPairedAsStereo)
{
    VlmAudioProcessor processor;
    const juce::AudioProcessor& host = processor; // asked as a host asks, through the framework
    // The framework marks these questions as old; hosts still ask them.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    for (int i = 0; i < 4; ++i)
    {
        // Indices count from 0 and names from 1, so index 3 reads "4".
        EXPECT_EQ(host.getInputChannelName(i), juce::String(i + 1)) << i;
        EXPECT_EQ(host.getOutputChannelName(i), juce::String(i + 1)) << i;
        EXPECT_TRUE(host.isInputChannelStereoPair(i)) << i;
        EXPECT_TRUE(host.isOutputChannelStereoPair(i)) << i;
    }
    // Ends the suppression here, so that deprecated calls further down are reported again.
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

TEST(ProcessorHostFacing, WithoutAmpParametersTheHostSeesSixNamedKnobsAtZero)
{
    VlmAudioProcessor processor;
    EXPECT_EQ(processor.getNumParameters(), 6);
    const char* const names[] = {"Gain", "Bass", "Middle", "Treble", "Presence", "Master"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(processor.getParameterName(i), names[i]);
    // 6 is the first index after the last knob. Indices outside 0 to 5 on either side answer
    // "Invalid" instead of reading past the names.
    for (const int outside : {6, 7, -1, 1000})
        EXPECT_EQ(processor.getParameterName(outside), "Invalid") << outside;
    // Without an amp a written value is dropped: 0.7 goes in and 0 comes back, for the first and
    // last knob as well as for the indices just outside the range.
    for (const int i : {0, 5, 6, -1})
    {
        processor.setParameter(i, 0.7f);
        EXPECT_EQ(processor.getParameter(i), 0.0f) << i;
    }
}

TEST(ProcessorHostFacing, WrapperTypeOfTheStandaloneWindow)
{
    // JUCE gives the type to the next processor constructed, so it is set before the constructor
    // and put back to undefined straight after it; otherwise processors of later tests could count
    // as standalone. The two checks run after the reset and so show that the value was taken at
    // construction.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    VlmAudioProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(VlmAudioProcessor::currentWrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ(processor.wrapperType, juce::AudioProcessor::wrapperType_Standalone);
}

TEST(ProcessorHostFacing, EachEditorRequestGetsANewWrapperOfTheWindowSize)
{
    // JUCE's message system must exist before components are made and until they are gone, hence
    // the first declaration in the test.
    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    // The caller owns what createEditor returns. Declared after the processor, both editors are
    // destroyed before it, as JUCE requires.
    std::unique_ptr<juce::AudioProcessorEditor> first(processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second(processor.createEditor());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    for (auto* editor : {first.get(), second.get()})
    {
        auto* wrapper = dynamic_cast<VlmAudioEditorWrapper*>(editor);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->getWidth(), 860);
        EXPECT_EQ(wrapper->getHeight(), 624);
    }
    // Lives on the stack and is not owned by the wrapper: deleting it there would destroy it
    // twice.
    juce::Component inner;
    // The static_cast relies on the dynamic_cast in the loop above, which has already proved the
    // type.
    static_cast<VlmAudioEditorWrapper*>(first.get())->setInnerEditor(&inner);
    EXPECT_EQ(inner.getParentComponent(), first.get());
    EXPECT_TRUE(inner.isVisible());
    first.reset(); // the wrapper lets go of the editor without deleting it
    EXPECT_EQ(inner.getParentComponent(), nullptr);
}
