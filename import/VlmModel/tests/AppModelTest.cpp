/*
 * Tests the application document from its small parts up to whole saved states. The first tests
 * take the meter conversion, a level control, the settings and the browse path on their own.
 * AppModelTest then wires the app's amp document to the library maps and binds two StoredLevel
 * stages to the bottom bar, so loaded levels can be read as plain decibels. Several of its tests
 * serialize the app, alter the JSON, load it again and check which amp, name and levels result.
 */
#include "VlmModel/AppModel.h"

#include "VlmModel/Amp2Model.h"
#include "VlmModel/BottomBarModel.h"
#include "VlmModel/BrowsePathModel.h"
#include "VlmModel/LevelControlModel.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/ProjectModel.h"
#include "VlmModel/SettingsModel.h"
#include "VlmModel/VolumeMeterLogLinearTransformer.h"

#include "AmpLibraryFixture.h"
#include "Engine/ILevelControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app_model_test
{
// An engine level stage that only keeps its gain.
class StoredLevel : public vlm::mivo::ILevelControl
{
public:
    // Public so that a test can change the gain without the model knowing, and see what the model
    // wrote.
    float dB = 0.0f;
    float level() override { return dB; }
    void setLevel(float value) override { dB = value; }
    // A fixed reading that updateVolume is expected to copy into the model's "volume" value.
    float maxVolumeValue() override { return 0.5f; }
    void clearMeter() override {}
};

TEST(VolumeMeterLogLinearTransformer, MeterScaleAndDecibelsInvertEachOther)
{
    // The split lies at scale 0.7 and -6 dB. Above it the tables are linear: 0.3 of scale covers
    // 12 dB, so 0.85 is 0 dB. Below it they are not: 0.35 stands for -20.78 dB, where a straight
    // line from -72 to -6 would give -39.
    const VolumeMeterLogLinearTransformer meter(0.7f, -6.0f);
    // Exact at the split and the ends; elsewhere float rounding of log/exp.
    const std::pair<float, float> scaleOfDb[] = {{0.0f, 0.85f}, {-6.0f, 0.7f}, {-80.0f, 0.0f}, {10.0f, 1.0f},
                                                 {-36.0f, 0.195f}, {6.0f, 1.0f}, {-72.0f, 0.0f}};
    for (const auto& [dB, scale] : scaleOfDb)
        EXPECT_NEAR(meter.scaleForDb(dB), scale, 1e-3f) << dB;
    // Positions outside 0 to 1 are held at the ends: -1 gives -72 dB and 2 gives 6 dB.
    const std::pair<float, float> dbOfScale[] = {{0.7f, -6.0f}, {-1.0f, -72.0f}, {2.0f, 6.0f}, {0.85f, 0.0f},
                                                 {0.35f, -20.78f}, {0.0f, -72.0f}, {1.0f, 6.0f}};
    for (const auto& [scale, dB] : dbOfScale)
        EXPECT_NEAR(meter.dbForScale(scale), dB, 0.01f) << scale;
    // NaN compares false with every limit, so a plain clamp would let it through. Both directions
    // must return 0, which for dbForScale means 0 dB and not the -72 dB floor.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(meter.scaleForDb(nan), 0.0f);
    EXPECT_EQ(meter.dbForScale(nan), 0.0f);
    // Runs from -71 to 5.5, inside the two ends, because a clamped value could not come back as
    // itself.
    for (float dB = -71.0f; dB < 6.0f; dB += 0.5f)
        EXPECT_NEAR(meter.dbForScale(meter.scaleForDb(dB)), dB, 1e-3f) << dB;
}

TEST(LevelControlModel, ABoundLevelReadsAndWritesTheEngine)
{
    StoredLevel stage;
    LevelControlModel level;
    level.init();
    level.setCore(&stage);
    const std::pair<const char*, float> cases[] = {{R"({"level": 0.85})", 0.0f}, {R"({"level": 0})", -72.0f},
                                                   {R"({"level": 1})", 6.0f}};
    for (const auto& [json, dB] : cases)
    {
        level.deserializeJson(parseJson(json));
        EXPECT_NEAR(stage.dB, dB, 1e-4f) << json;
    }
    // The last case left the stage at 6 dB. Still finding 6 shows that null is not written; null
    // taken as 0 would have given -72.
    level.deserializeJson(parseJson(R"({"level": null})"));
    EXPECT_NEAR(stage.dB, 6.0f, 1e-4f);
    // Changed in the stage directly, so the 0.7 below must come from asking the engine and not
    // from a remembered scale value.
    stage.dB = -6.0f;
    EXPECT_NEAR(level.serializeToJson()["level"].asFloat(), 0.7f, 1e-6f);
    level.updateVolume();
    EXPECT_FLOAT_EQ(level.getFloat("volume"), 0.5f);
}

TEST(LevelControlModel, AnUnboundLevelOnlyStores)
{
    LevelControlModel level;
    level.init();
    // With no stage and nothing read yet, the member is left out instead of being written as a
    // default.
    EXPECT_FALSE(level.serializeToJson().isMember("level"));
    // Without a stage the scale position is kept as it is, with no trip through decibels.
    level.deserializeJson(parseJson(R"({"level": 0.3})"));
    EXPECT_FLOAT_EQ(level.serializeToJson()["level"].asFloat(), 0.3f);
}

TEST(SettingsModel, TakesOnlyTheThreeNamedSettings)
{
    SettingsModel settings;
    settings.init();
    settings.deserializeJson(parseJson(R"({"Settings": {"items": [
        {"name": "Latency", "value": "Low"}, {"name": "Theme", "value": "Dark"}]}})"));
    EXPECT_EQ(settings.getStr("Latency"), "Low");
    // Absent from the JSON above, so it keeps the value it had after init.
    EXPECT_EQ(settings.getStr("Knob Gesture"), "Auto Detect");
    // Passes when Theme is absent, is not a string or is empty. The null check must come first,
    // since the later terms use the pointer.
    EXPECT_FALSE(settings.get("Theme") && settings.get("Theme")->type() == VlmVariant::String &&
                 !settings.getStr("Theme").empty());
    // Settings are read from JSON here but add nothing when the model is written.
    EXPECT_TRUE(settings.serializeToJson().isNull());
}

TEST(BrowsePathModel, AnEmptyPathReadsBackAsOneRootItem)
{
    BrowsePathModel path;
    path.init();
    path.deserializeJson(parseJson(R"({"items": []})"));
    // ASSERT ends the test on a wrong length, before item(0) is dereferenced below.
    ASSERT_EQ(path.length(), 1);
    EXPECT_EQ(path.item(0)->serializeToJson(), parseJson(R"({"name": "root", "type": "FACTORY", "ampId": ""})"));
    EXPECT_EQ(path.item(1), nullptr);
}

// Two amp documents exist in these tests: the inherited amp and the one inside app. Both use the
// same maps, and the tests below look at the app's.
class AppModelTest : public AmpLibraryFixture
{
protected:
    AppModel app;
    StoredLevel input;
    StoredLevel output;

    void SetUp() override
    {
        // Runs first so that MIVO_BUNDLE_PATH already names the temporary bundle when the app is
        // initialised.
        AmpLibraryFixture::SetUp();
        app.init();
        wire(*app.project()->amp2());
        app.categoryPathCallback = [this](const std::string& id) { return lookUp(ampFolders, id); };
        // The stages start at 0 dB, which the model writes as level 0.85.
        app.bottomBar()->inputLevel()->setCore(&input);
        app.bottomBar()->outputLevel()->setCore(&output);
    }
};

TEST_F(AppModelTest, TheSavedStateHoldsExactlyTheListedMembers)
{
    app.browsePath()->deserializeJson(parseJson(R"({"items": []})"));
    const Json::Value state = app.serializeToJson();
    // jsoncpp returns member names sorted, so the expected lists are alphabetical. Comparing whole
    // lists makes an added member fail as well as a missing one.
    EXPECT_EQ(state.getMemberNames(), (std::vector<std::string>{"bottomBar", "browsePath", "project"}));
    EXPECT_TRUE(state["bottomBar"]["inputLevelLock"].asBool());
    EXPECT_NEAR(state["bottomBar"]["inputLevel"]["level"].asFloat(), 0.85f, 1e-6f);
    EXPECT_EQ(state["project"].getMemberNames(), (std::vector<std::string>{"amp2", "ampCategory", "ampId", "ampListed",
                                                                         "ampName", "ampVersion", "panel"}));
    EXPECT_EQ(state["project"]["amp2"].getMemberNames(), std::vector<std::string>{"sigPath"});
}

// The open amp comes back as it was when the state was written: the library
// amp it was, or the amp to keep with "Save as" (deleted while open), never
// the default amp in its place; the browse path names it for older builds.
TEST_F(AppModelTest, AStateBringsBackTheWholeRecordOfTheOpenAmp)
{
    // This amp alone gets a folder and a listing. The second case has neither, yet must return
    // with its own id, name and category.
    writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    listedIn[kAmpId] = "Clean";
    const std::string gone = "CCCCCCCC-0000-0000-0000-000000000000";
    const OpenAmp cases[] = {{kAmpId, "Pack 1111", "Clean", true}, {gone, "Solo", "custom", false}};
    for (const OpenAmp& open : cases)
    {
        // The one path item starts with an empty ampId, so the id found in the written state must
        // have come from the open amp.
        app.browsePath()->deserializeJson(parseJson(R"({"items": [{"name": "Clean", "type": "category", "ampId": ""}]})"));
        app.project()->amp2()->setOpenAmp(open);
        const Json::Value state = app.serializeToJson();
        EXPECT_EQ(state["browsePath"]["items"][0]["ampId"], open.id);
        // Opens a different amp before loading, so the values compared below cannot be left over
        // from the first setOpenAmp.
        app.project()->amp2()->setOpenAmp({Amp2Model::kDefaultAmpId, "Other", "Clean", true});

        app.deserializeJson(state);
        const OpenAmp back = app.project()->amp2()->openAmp();
        EXPECT_EQ(back.id, open.id);
        EXPECT_EQ(back.name, open.name);
        EXPECT_EQ(back.category, open.category);
        EXPECT_EQ(back.listed, open.listed);
    }
}

TEST_F(AppModelTest, AStateNamingADeletedAmpFallsBackToTheDefaultAmp)
{
    Json::Value state = app.serializeToJson();
    // With the saved name emptied, the fallback has no name to show and "Untitled" is expected.
    state["project"]["ampName"] = "";
    state["browsePath"]["items"][0]["ampId"] = kAmpId; // no folder, not in the index
    app.deserializeJson(state);
    // Spelled out instead of using kDefaultAmpId, so a change to that constant fails here.
    EXPECT_EQ(app.project()->amp2()->getAmpId(), "5FD68088-39A3-4A76-A422-F3EA6D8ED68A");
    EXPECT_EQ(app.project()->amp2()->getStr("ampName"), "Untitled");
}

TEST_F(AppModelTest, AStateTakesTheLastBrowsedAmpThatExists)
{
    writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    Json::Value state = app.serializeToJson();
    state["project"]["ampName"] = "Saved name";
    // The root and the leaf have no amp id. The search must therefore pass over the last item and
    // settle on the middle one.
    state["browsePath"] = parseJson(std::string(R"({"items": [{"name": "root", "type": "FACTORY", "ampId": ""},
        {"name": "Clean", "type": "FACTORY", "ampId": ")") + kAmpId + R"("},
        {"name": "leaf", "type": "FACTORY", "ampId": ""}]})");
    app.deserializeJson(state);
    EXPECT_EQ(app.project()->amp2()->getAmpId(), kAmpId);
    // A name in the state wins over the pack's own display name, "Pack 1111".
    EXPECT_EQ(app.project()->amp2()->getStr("ampName"), "Saved name");
    // Passing over the leaf to find the amp does not shorten the path itself.
    EXPECT_EQ(app.browsePath()->length(), 3);
}

TEST_F(AppModelTest, AStateWithoutBottomBarUnlocksTheInputAndKeepsTheLevels)
{
    // Neither gain is the 0 dB the stages start with, so a reset to the start value would show.
    input.dB = -12.0f;
    output.dB = 3.0f;
    Json::Value state = app.serializeToJson();
    state.removeMember("bottomBar");
    app.deserializeJson(state);
    // A fresh app has the lock on, as the saved-state test shows, so false comes from loading a
    // state without the member.
    EXPECT_FALSE(app.bottomBar()->getBool("inputLevelLock"));
    EXPECT_FLOAT_EQ(input.dB, -12.0f);
    EXPECT_FLOAT_EQ(output.dB, 3.0f);
}

TEST_F(AppModelTest, AnOlderProjectIsMigratedBeforeTheDocumentReadsIt)
{
    writePack("Clean", kAmpId, "2.0", eqChain(0.5));
    // The project JSON below has no ampId, so the amp is opened beforehand.
    app.project()->amp2()->loadWithId(kAmpId);
    Json::Value project(Json::objectValue);
    project["amp2"] = eqChain(1.0);
    project["ampVersion"] = "1.4";
    project["ampName"] = "Old";
    project["panel"] = panelOf({{"mivo.eq", 1}});
    app.project()->deserializeJson(project);
    const BlockModel* eq = app.project()->amp2()->sigPath()->block("mivo.eq");
    ASSERT_NE(eq, nullptr);
    // The pack holds 0.5 and the project 1.0. Reading 0.7 shows that the level of the 1.4 project
    // was converted before the block took it.
    EXPECT_NEAR(eq->paramValueForIndex(1), 0.7f, 1e-6f);
    EXPECT_EQ(app.project()->amp2()->getStr("ampName"), "Old");
    EXPECT_EQ(app.project()->amp2()->getStr("ampVersion"), "2.0") << "what is read is written as today's format";
}

TEST_F(AppModelTest, TheDefaultStateLoadsTheDefaultAmp)
{
    EXPECT_FALSE(app.loadDefault()) << "no default state in the bundle yet";
    write(bundle / "HTML" / "Config" / "defaultAppModel.json",
          R"({"bottomBar": {"inputLevelLock": false, "inputLevel": {"level": 0.7}, "outputLevel": {"level": 0.85}},
              "browsePath": {"items": []}, "project": {"amp2": {"sigPath": {"blocks": {"items": []}}}, "ampName": "", "ampVersion": "2.0",
              "panel": {}}})");
    // Stored under the default amp's id, since the state just written names no amp in its path or
    // project.
    writePack("Clean", Amp2Model::kDefaultAmpId, "2.0", eqChain(0.5));
    EXPECT_TRUE(app.loadDefault());
    // The empty ampName in the state gives way to the pack's display name, built from the first
    // four characters of the id.
    EXPECT_EQ(app.project()->amp2()->getStr("ampName"), "Pack 5FD6");
    // Level 0.7 is the split of the meter scale, which is -6 dB.
    EXPECT_NEAR(input.dB, -6.0f, 1e-4f);
    EXPECT_FALSE(app.bottomBar()->getBool("inputLevelLock"));
}
} // namespace app_model_test
