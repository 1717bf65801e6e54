#include "AmpCommandsFixture.h"

#include "AudioProcessorManager/HostFacts.h"
#include "AudioProcessorManager/PageStore.h"
#include "VlmModel/PanelModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace application_commands_test
{
namespace fs = std::filesystem;
using ApplicationCommandsTest = AmpCommandsFixture;

TEST(HostFacts, NameAndVersionComeFromTheExecutablePath)
{
    const struct
    {
        std::string path;
        std::string version;
        std::string name;
    } cases[] = {
        {"/Applications/Host.app/Contents/MacOS/Host", "Host", "Host"},
        {"/usr/bin/studio.bin", "studio.bin", "studio"},
        {"Host", "Host", "Host"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(vlm::ampcommands::hostVersionOfPath(c.path), c.version) << c.path;
        EXPECT_EQ(vlm::ampcommands::hostNameOfPath(c.path), c.name) << c.path;
    }
}

TEST(HostFacts, FormatNamesFollowTheWrapper)
{
    using P = juce::AudioProcessor;
    EXPECT_EQ(vlm::ampcommands::appFormatName(P::wrapperType_Standalone), "Standalone");
    EXPECT_EQ(vlm::ampcommands::appFormatName(P::wrapperType_VST), "VST");
    EXPECT_EQ(vlm::ampcommands::appFormatName(P::wrapperType_AudioUnit), "Audio Unit");
    EXPECT_EQ(vlm::ampcommands::appFormatName(P::wrapperType_AAX), "AAX");
    EXPECT_EQ(vlm::ampcommands::appFormatName(P::wrapperType_VST3), "Undefined");
}

TEST_F(ApplicationCommandsTest, TheStandaloneProgramSaysSo)
{
    // The processor records the wrapper type of the last one made.
    const auto recorded = VlmAudioProcessor::currentWrapperType;
    VlmAudioProcessor::currentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    EXPECT_EQ(call("AppFormat"), "Standalone");
    VlmAudioProcessor::currentWrapperType = recorded;
    EXPECT_EQ(call("IsStandaloneMode"), true);
    EXPECT_EQ(call("isDebug"), false);
}

TEST_F(ApplicationCommandsTest, ApplyPanelStyleWithoutASessionAnswersNull)
{
    Json::Value params(Json::objectValue);
    params["apply"] = true;
    EXPECT_TRUE(call("ApplyPanelStyleSetting", params).isNull());
    EXPECT_TRUE(log.has("style is empty"));
}

TEST_F(ApplicationCommandsTest, ApplyPanelStyleWithApplyFalseRestoresThePanelExactly)
{
    addAmp("Clean", "Clean", kAmpA, "Amp A");
    Json::Value id(Json::objectValue);
    id["id"] = kAmpA;
    ASSERT_EQ(call("LoadPreset", id)["response"], 0);
    const Json::Value before = call("EnterPanelStyleSetting");
    ASSERT_EQ(before, amp().panel()->serializeToJson());

    Json::Value change(Json::objectValue);
    change["id"] = "elements";
    change["value"] = "changed";
    call("SetPanelOfCurrentAmp", change);
    ASSERT_NE(amp().panel()->serializeToJson(), before);

    Json::Value params(Json::objectValue);
    params["apply"] = false;
    EXPECT_EQ(call("ApplyPanelStyleSetting", params), before);
    EXPECT_EQ(amp().panel()->serializeToJson(), before);
    const int emptyBefore = log.count("style is empty");
    EXPECT_TRUE(call("ApplyPanelStyleSetting", params).isNull()) << "the session ended";
    EXPECT_EQ(log.count("style is empty"), emptyBefore + 1);
}

// Between the calls the message thread stands still for a second, so no
// timer can fire there however long the pause takes: one still counting from
// the first call fires as soon as the thread runs again, the restarted one
// about a second later. JUCE's timer thread counts from its last look at the
// timers, at most 100 ms before the restart on an idle machine, so the
// repaint may come that much early; the line between the two lies far from
// either.
TEST_F(ApplicationCommandsTest, GetBottomBarTwiceRepaintsThePageOnceASecondAfterTheLastCall)
{
    using Clock = std::chrono::steady_clock;
    const int before = page->repaintCount();
    EXPECT_TRUE(call("GetBottomBar").isObject());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Clock::time_point last = Clock::now();
    call("GetBottomBar");
    ASSERT_TRUE(pumpUntil([&] { return page->repaintCount() > before; }));
    EXPECT_GE(Clock::now() - last, std::chrono::milliseconds(500)) << "the repaint counted from the first call";
    pumpMessages(std::chrono::milliseconds(200));
    EXPECT_EQ(page->repaintCount(), before + 1);
}

TEST_F(ApplicationCommandsTest, TheTemporaryNameLivesUntilCleared)
{
    call("SetTempPresetName", Json::Value("Draft"));
    EXPECT_EQ(call("GetTempPresetName"), "Draft");
    call("ClearTempPresetName");
    EXPECT_EQ(call("GetTempPresetName"), "");
}

TEST_F(ApplicationCommandsTest, TheMessageFileIsReadBackAndAMissingOneSaysInvalid)
{
    fs::remove(documents() / ".paMessageInfo");
    EXPECT_EQ(call("LoadGeneralPAMessageInfo")["error"], "invalid JSON format");

    Json::Value info(Json::objectValue);
    info["seen"] = Json::Value(Json::arrayValue);
    info["seen"].append("welcome");
    call("SaveGeneralPAMessageInfo", info);
    EXPECT_EQ(call("LoadGeneralPAMessageInfo"), info);
}

TEST_F(ApplicationCommandsTest, StoredValuesAreReadBackAfterARestart)
{
    Json::Value params(Json::objectValue);
    params["key"] = "layout";
    params["value"]["columns"] = 3;
    EXPECT_EQ(call("StoreDataToDisk", params), true);

    PageStore restarted;
    EXPECT_EQ(restarted.read("layout"), params["value"]);
    EXPECT_TRUE(restarted.read("Layout").isNull()) << "keys are compared exactly";
    Json::Value unknown(Json::objectValue);
    unknown["key"] = "never";
    EXPECT_TRUE(call("GetDataFromDisk", unknown).isNull());
    Json::Value known(Json::objectValue);
    known["key"] = "layout";
    EXPECT_EQ(call("GetDataFromDisk", known), params["value"]);
}

TEST(PageStoreLimits, AValueAboveOneMebibyteIsRefusedAndLosesNothing)
{
    const fs::path file = ampCommandsTestHome() / "value-limit.json";
    fs::remove(file);
    PageStore store(file.string());
    ASSERT_TRUE(store.store("small", "kept"));
    // The compact text of a string value is its characters and two quotes.
    EXPECT_TRUE(store.store("fits", std::string(PageStore::kMaxValueBytes - 2, 'x')));
    EXPECT_FALSE(store.store("big", std::string(PageStore::kMaxValueBytes - 1, 'x')));
    EXPECT_EQ(store.read("small"), "kept");
    EXPECT_TRUE(store.read("big").isNull());
}

TEST(PageStoreLimits, AStoreThatWouldGrowAboveItsLimitRefusesTheValue)
{
    const fs::path file = ampCommandsTestHome() / "store-limit.json";
    fs::remove(file);
    // Small limits, the same rule: 100-byte values, a 400-byte store.
    PageStore store(file.string(), 100, 400);
    const std::string value(90, 'y');
    int stored = 0;
    while (stored < 10 && store.store("k" + std::to_string(stored), value))
        ++stored;

    // {"k0":"y...y",...}: 98 bytes an entry, 1 + 98 n in all; the fifth passes 400.
    EXPECT_EQ(stored, 4);
    EXPECT_EQ(store.read("k0"), value);
    EXPECT_TRUE(store.read("k4").isNull());
    EXPECT_LE(fs::file_size(file), 400u);
}
} // namespace application_commands_test
