// What the player does to the open amp through the page's commands, followed
// by "Save", a quick snapshot or a restart: every amp stays listed once, under
// its name, with the edits a "Save" answered true for; nothing is written
// into a folder no category lists.
#include "AmpCommandsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace open_amp_sequences_test
{
namespace fs = std::filesystem;

struct OpenAmpSequencesTest : AmpCommandsFixture
{
    static Json::Value slot(int index)
    {
        Json::Value params(Json::objectValue);
        params["index"] = index;
        return params;
    }
    Json::Value snapshot(const std::string& command, int index)
    {
        Json::Value result;
        editor->executeNativeCommand("FileSystem." + command, slot(index), result);
        return result;
    }
    void load(const std::string& id) { ASSERT_EQ(call("LoadPreset", idParams(id))["response"], 0) << id; }
    Json::Value save() { return call("SavePreset", Json::Value(Json::objectValue)); }
    // A failure the page shows, never "saved".
    static bool refused(const Json::Value& answer)
    {
        return answer.isObject() && answer["response"] == -1 && answer["description"].isString();
    }

    // Alpha and MatchX in "Clean", each with an eq whose parameter 1 tells
    // them apart.
    void addTwoAmps()
    {
        addAmp("Clean", "Clean", kAmpA, "Alpha", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
        addAmp("Clean", "Clean", kAmpB, "MatchX", chainOf({block("mivo.eq", true, {{1, 0.5}})}));
    }
    void edit(float value) { chain().block("mivo.eq")->setParamValueTo(value, 1, nullptr); }
    static Json::Value readJson(const fs::path& path)
    {
        Json::Value value;
        std::istringstream(read(path)) >> value;
        return value;
    }
    static double storedEq(const fs::path& folder)
    {
        return readJson(folder / "data.json")["sigPath"]["blocks"]["items"][0]["params"][1]["value"].asDouble();
    }
    // Every amp folder of the library as "<category folder>/<id>".
    static std::vector<std::string> ampFolders()
    {
        std::vector<std::string> folders;
        for (const auto& category : fs::directory_iterator(ampLibrary()))
            if (category.is_directory())
                for (const auto& pack : fs::directory_iterator(category.path()))
                    folders.push_back(category.path().filename().string() + "/" + pack.path().filename().string());
        std::sort(folders.begin(), folders.end());
        return folders;
    }
    // Every id the category file lists.
    static std::vector<std::string> listedIds()
    {
        std::vector<std::string> ids;
        for (const Json::Value& category : readJson(ampLibrary() / "cate.json"))
            for (const Json::Value& amp : category["amps"])
                ids.push_back(amp["id"].asString());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The state a quit writes, read back as a start does: another amp is
    // open in between, so that only the state decides.
    void restart(const std::string& openMeanwhile)
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        load(openMeanwhile);
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
};

TEST_F(OpenAmpSequencesTest, TheOpenAmpDeletedIsNeverSavedIntoAFolderNobodyLists)
{
    addTwoAmps();
    load(kAmpA);
    edit(0.75f);
    call("DeletePreset", idParams(kAmpA));

    const Json::Value answer = save();
    EXPECT_TRUE(refused(answer)) << answer;
    EXPECT_EQ(ampFolders(), std::vector<std::string>{std::string("Clean/") + kAmpB});
    EXPECT_EQ(listedIds(), std::vector<std::string>{kAmpB});
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Alpha") << "the edits stay open";

    // A restart brings the same amp back, still one to keep with "Save as",
    // never the default (factory) amp in its place.
    restart(kAmpB);
    EXPECT_EQ(call("idOfCurrentPreset"), kAmpA);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Alpha");
    EXPECT_NEAR(chain().block("mivo.eq")->paramValueForIndex(1), 0.75f, 1e-6f);
    EXPECT_TRUE(refused(save()));
    EXPECT_EQ(ampFolders(), std::vector<std::string>{std::string("Clean/") + kAmpB});

    Json::Value saveAs(Json::objectValue);
    saveAs["name"] = "Alpha";
    saveAs["category"] = "custom";
    const std::string kept = call("SaveAsPreset", saveAs).asString();
    ASSERT_FALSE(kept.empty());
    EXPECT_NEAR(storedEq(ampLibrary() / "Custom" / kept), 0.75, 1e-6);
    EXPECT_EQ(listedIds().size(), 2u);
}

TEST_F(OpenAmpSequencesTest, ASnapshotAndARestartNeverSaveOneAmpIntoAnother)
{
    addTwoAmps();
    const std::string matchData = read(ampLibrary() / "Clean" / kAmpB / "data.json");
    const std::string matchMeta = read(ampLibrary() / "Clean" / kAmpB / "meta.json");
    load(kAmpA);
    ASSERT_EQ(snapshot("SaveQuickSnap", 2), true);
    load(kAmpB);
    ASSERT_EQ(snapshot("LoadQuickSnap", 2)["result"], true);
    EXPECT_EQ(call("idOfCurrentPreset"), kAmpA);
    EXPECT_EQ(save(), true);

    restart(kAmpB);
    EXPECT_EQ(call("idOfCurrentPreset"), kAmpA);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Alpha");
    edit(0.875f);
    EXPECT_EQ(save(), true);
    EXPECT_NEAR(storedEq(ampLibrary() / "Clean" / kAmpA), 0.875, 1e-6);
    EXPECT_EQ(read(ampLibrary() / "Clean" / kAmpB / "data.json"), matchData);
    EXPECT_EQ(read(ampLibrary() / "Clean" / kAmpB / "meta.json"), matchMeta);
}

TEST_F(OpenAmpSequencesTest, TheOpenAmpMovedSavesIntoItsListedFolder)
{
    addTwoAmps();
    load(kAmpA);
    Json::Value move = idParams(kAmpA);
    move["toCategory"] = "custom";
    const std::string moved = call("MovePreset", move)["newAmpId"].asString();
    ASSERT_FALSE(moved.empty());
    edit(0.75f);

    EXPECT_EQ(save(), true);
    EXPECT_NEAR(storedEq(ampLibrary() / "Custom" / moved), 0.75, 1e-6);
    EXPECT_EQ(ampFolders(), (std::vector<std::string>{std::string("Clean/") + kAmpB, "Custom/" + moved}));
    EXPECT_EQ(call("CategoryOfCurrentAmp"), "custom");
}

TEST_F(OpenAmpSequencesTest, TheOpenAmpRenamedSavesUnderItsNewName)
{
    addTwoAmps();
    load(kAmpA);
    Json::Value rename = idParams(kAmpA);
    rename["name"] = "Bravo";
    call("RenamePreset", rename);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Bravo");

    EXPECT_EQ(save(), true);
    EXPECT_EQ(readJson(ampLibrary() / "Clean" / kAmpA / "meta.json")["displayName"], "Bravo");
}

TEST_F(OpenAmpSequencesTest, TheSnapshotOfAnAmpDeletedSinceOpensAsAnAmpToKeepWithSaveAs)
{
    addTwoAmps();
    const std::string matchData = read(ampLibrary() / "Clean" / kAmpB / "data.json");
    load(kAmpA);
    edit(0.75f);
    ASSERT_EQ(snapshot("SaveQuickSnap", 0), true);
    load(kAmpB);
    call("DeletePreset", idParams(kAmpA));

    ASSERT_EQ(snapshot("LoadQuickSnap", 0)["result"], true);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Alpha") << "never the name of the amp open before";
    EXPECT_TRUE(refused(save()));
    EXPECT_EQ(ampFolders(), std::vector<std::string>{std::string("Clean/") + kAmpB});
    EXPECT_EQ(read(ampLibrary() / "Clean" / kAmpB / "data.json"), matchData);
}
// Snapshots of older builds hold only "ampId": one of a listed amp loads as
// that amp, one of an amp deleted since as an amp to keep with "Save as".
TEST_F(OpenAmpSequencesTest, SnapshotsOfOlderBuildsStillLoad)
{
    addTwoAmps();
    load(kAmpA);
    ASSERT_EQ(snapshot("SaveQuickSnap", 0), true);
    Json::Value older = readJson(documents() / "snap" / "0.json");
    for (const char* key : {"ampName", "ampCategory", "ampListed"})
        older.removeMember(key);
    write(documents() / "snap" / "1.json", older.toStyledString());
    older["ampId"] = "CCCCCCCC-0000-0000-0000-000000000000";
    write(documents() / "snap" / "2.json", older.toStyledString());
    load(kAmpB);

    ASSERT_EQ(snapshot("LoadQuickSnap", 1)["result"], true);
    EXPECT_EQ(call("idOfCurrentPreset"), kAmpA);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Alpha");
    EXPECT_EQ(save(), true);

    ASSERT_EQ(snapshot("LoadQuickSnap", 2)["result"], true);
    EXPECT_EQ(call("DisplayNameOfCurrentAmp"), "Untitled");
    EXPECT_TRUE(refused(save()));
    EXPECT_EQ(ampFolders(), (std::vector<std::string>{std::string("Clean/") + kAmpA, std::string("Clean/") + kAmpB}));
}
} // namespace open_amp_sequences_test
