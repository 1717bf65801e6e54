// A tone-matching run seen through the whole editor: the factory reset opens
// another amp and so ends the run, the output meter reads what plays, and a
// page opened again is told the output stays muted.
#include "EditorFixture.h"

#include "Editor/VlmAudioEditor.h"

#include <cmath>

namespace tone_matching_run_test
{
using ToneMatchingRun = EditorFixture;

Json::Value cancel(bool yes)
{
    Json::Value params(Json::objectValue);
    params["bCancel"] = yes;
    return params;
}

TEST_F(ToneMatchingRun, AFactoryResetEndsTheRunAndALaterCancelLeavesTheDefaultAmpAlone)
{
#ifndef MIVO_RESOURCES_DIR
    GTEST_SKIP() << "needs the factory content, generated only in the full build";
#endif
    // The run starts on a factory amp other than the one the reset opens.
    std::string other;
    for (const Json::Value& id : call("AudioProcessorManager.GetFactoryDefaultAmps"))
        if (id.asString() != VlmAudioEditor::kDefaultAmpId)
            other = id.asString();
    ASSERT_FALSE(other.empty());
    Json::Value load(Json::objectValue);
    load["id"] = other;
    ASSERT_EQ(call("AudioProcessorManager.LoadPreset", load)["response"], 0);
    ASSERT_EQ(call("AmpMatch.Start"), true);
    ASSERT_TRUE(processor.getEngine().getOutputMuteState());

    editor->executeNativeCommand("ResetToFactoryDefault", "");
    ASSERT_EQ(processor.getAmpId(), VlmAudioEditor::kDefaultAmpId);
    EXPECT_FALSE(processor.getEngine().getOutputMuteState());
    EXPECT_EQ(call("AmpMatch.IsRunOpen"), false);

    const Json::Value opened = call("AudioProcessorManager.GetAmpData");
    EXPECT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    EXPECT_EQ(processor.getAmpId(), VlmAudioEditor::kDefaultAmpId);
    EXPECT_EQ(call("AudioProcessorManager.GetAmpData")["data"], opened["data"]);
    EXPECT_EQ(call("AudioProcessorManager.DisplayNameOfCurrentAmp"), opened["meta"]["displayName"]);
    EXPECT_FALSE(processor.getEngine().getOutputMuteState());
}

TEST_F(ToneMatchingRun, TheOutputMeterReadsSilenceWhileTheRunMutesTheOutput)
{
    processor.setPlayConfigDetails(2, 2, 48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    juce::MidiBuffer midi;
    // A second of a 220 Hz tone at a quarter of full scale: the chain plays
    // it, the fade-in after the rate change long over.
    const auto playTone = [&] {
        juce::AudioBuffer<float> buffer(2, 256);
        for (int block = 0, at = 0; block < 188; ++block)
        {
            for (int i = 0; i < 256; ++i, ++at)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample(channel, i, 0.25f * std::sin(2.0f * 3.14159265f * 220.0f * at / 48000.0f));
            processor.processBlock(buffer, midi);
        }
    };
    // The floor of the meter (no sound at all) is -1012 dB.
    constexpr double kSilence = -1012.0;
    playTone();
    ASSERT_GT(call("OutputStage.GetMaxVolumeValue").asDouble(), kSilence);

    ASSERT_EQ(call("AmpMatch.Start"), true);
    playTone();
    EXPECT_EQ(call("OutputStage.GetMaxVolumeValue").asDouble(), kSilence);

    ASSERT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    playTone();
    EXPECT_GT(call("OutputStage.GetMaxVolumeValue").asDouble(), kSilence);
}
TEST_F(ToneMatchingRun, APageOpenedAgainDuringARunIsToldTheOutputStaysMuted)
{
    const auto told = [&](const std::string& words) {
        for (const std::string& script : page->allScripts())
            if (script.find(words) != std::string::npos)
                return true;
        return false;
    };
    ASSERT_EQ(call("AmpMatch.Start"), true);
    editor->onPageRecovered(page, "crashed");
    EXPECT_TRUE(told("Tone matching is still running, so the output stays muted until you cancel it"));
    EXPECT_FALSE(told("The amp played on"));
    EXPECT_EQ(call("AmpMatch.IsRunOpen"), true); // what the page opened again reads

    ASSERT_EQ(call("AmpMatch.Finish", cancel(true)), true);
    editor->onPageRecovered(page, "crashed");
    EXPECT_TRUE(told("The amp played on"));
}
} // namespace tone_matching_run_test
