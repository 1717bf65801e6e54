// The open amp's record through the library's operations: "Save" writes
// only an amp the library lists, under the id, name and category it lists.
#include "AmpLibraryServiceFixture.h"

#include "VlmModel/Amp2Model.h"
#include "VlmModel/OpenAmp.h"

#include <gtest/gtest.h>

namespace open_amp_record_test
{
namespace fs = std::filesystem;

// Two listed amps in one category, told apart by name and by eq value, 0.25 and 0.5. SetUp opens
// neither, so a test that needs an open amp loads it first.
class OpenAmpRecordTest : public AmpLibraryServiceFixture
{
protected:
    void SetUp() override
    {
        AmpLibraryServiceFixture::SetUp();
        addAmp("Clean", "Clean", kAmpA, "Alpha", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
        addAmp("Clean", "Clean", kAmpB, "Bravo", chainOf({block("mivo.eq", true, {{1, 0.5}})}));
    }
    static void expectRecord(const OpenAmp& open, const std::string& id, const std::string& name,
                             const std::string& category, bool listed)
    {
        EXPECT_EQ(open.id, id);
        EXPECT_EQ(open.name, name);
        EXPECT_EQ(open.category, category);
        EXPECT_EQ(open.listed, listed);
    }
};

// The steps build on each other and cannot be reordered: each one changes the open amp or the
// library and then compares the whole record.
TEST_F(OpenAmpRecordTest, EveryOperationOnTheOpenAmpKeepsItsRecordTrue)
{
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    expectRecord(manager.openAmp(), kAmpA, "Alpha", "Clean", true);

    manager.renameAmp(kAmpA, "Solo");
    expectRecord(manager.openAmp(), kAmpA, "Solo", "Clean", true);

    std::string moved;
    // Moving gives the amp a new id, handed back through the last argument. From here on kAmpA no
    // longer names it, so the later steps use the returned id.
    ASSERT_TRUE(manager.moveAmp(kAmpA, "custom", -1, &moved));
    expectRecord(manager.openAmp(), moved, "Solo", "custom", true);
    EXPECT_TRUE(manager.openAmpIsListed());

    ASSERT_TRUE(manager.deleteAmp(kAmpB));
    EXPECT_TRUE(manager.openAmp().listed) << "another amp's delete";
    ASSERT_TRUE(manager.deleteAmp(moved));
    // Deleting the open amp changes only the listed flag. Id, name and category stay, and saving
    // is refused because there is no listed folder to write to.
    expectRecord(manager.openAmp(), moved, "Solo", "custom", false);
    EXPECT_FALSE(manager.saveAmp(""));
    EXPECT_FALSE(fs::exists(library() / "Custom" / moved)) << "no folder nobody lists";
    // Its documents still answer, so the page sees its changes.
    const Json::Value current = manager.getAmpData();
    EXPECT_EQ(current["data"], amp().serializeToJson());
    EXPECT_EQ(current["meta"]["id"], moved);
    EXPECT_EQ(current["meta"]["displayName"], "Solo");

    const std::string kept = manager.saveAsAmp("Solo 2", "custom", "aWNvbg==");
    ASSERT_FALSE(kept.empty());
    // Saving a copy only returns its id, with an empty one meaning failure. This call makes the
    // copy the open amp, after which a plain save works again.
    manager.openSavedAmp(kept, "Solo 2", "aWNvbg==");
    expectRecord(manager.openAmp(), kept, "Solo 2", "custom", true);
    EXPECT_TRUE(manager.saveAmp(""));

    // A device's amp is saved into its slot, never into the library.
    Json::Value entry(Json::objectValue);
    entry["meta"]["version"] = "2.0";
    entry["meta"]["id"] = "T3-0-1";
    entry["data"] = chainOf({});
    ASSERT_TRUE(manager.loadDevicePreset(entry, 1, 0));
    EXPECT_FALSE(manager.openAmp().listed);
    EXPECT_FALSE(manager.openAmpIsListed());
}

// A quick snapshot keeps the open amp's record; a move gives the amp a new
// id, and the snapshots of it follow it as the open amp does, so they open
// as the listed amp. Snapshots of other amps, and other files, stay as they are.
TEST_F(OpenAmpRecordTest, QuickSnapshotsFollowTheirAmpsMove)
{
    const fs::path snaps = fs::path(MivoAmp2HelperInstance().docPath()) / "snap";
    // Builds a snapshot from a chain and a record in one document, so the test can check that a
    // move rewrites the record and leaves the chain.
    const auto snapshot = [](const OpenAmp& record) {
        Json::Value document(Json::objectValue);
        document["sigPath"] = chainOf({})["sigPath"];
        writeOpenAmp(record, document);
        return document.toStyledString();
    };
    // Two slots hold the amp that moves, one holds another amp and one cannot be parsed. This
    // shows that every matching slot is updated and that a bad file does not stop the move.
    write(snaps / "0.json", snapshot({kAmpA, "Alpha", "Clean", true}));
    write(snaps / "5.json", snapshot({kAmpA, "Alpha", "Clean", true}));
    write(snaps / "1.json", snapshot({kAmpB, "Bravo", "Clean", true}));
    write(snaps / "2.json", "not json");
    std::string moved;
    ASSERT_TRUE(manager.moveAmp(kAmpA, "custom", -1, &moved));
    for (const char* slot : {"0.json", "5.json"})
    {
        OpenAmp saved;
        ASSERT_TRUE(readOpenAmp(readJson(snaps / slot), saved)) << slot;
        // The record goes through the same restoring step as an opened snapshot. It comes out as
        // listed only because the snapshot now carries the new id.
        const OpenAmp restored = amp().restoredRecord(saved);
        expectRecord(restored, moved, "Alpha", "custom", true);
        EXPECT_TRUE(readJson(snaps / slot)["sigPath"].isObject()) << slot << ": the rest as it was";
    }
    EXPECT_EQ(readJson(snaps / "1.json")["ampId"], kAmpB);
    EXPECT_EQ(read(snaps / "2.json"), "not json");
}

TEST_F(OpenAmpRecordTest, SaveWritesOnlyTheFolderTheListGivesAndNamesItAsTheRecordDoes)
{
    // An amp the list files under "custom" while its folder lies in "Clean".
    addAmp("", "Clean", "CCCCCCCC-1111-2222-3333-444444444444", "Stray", chainOf({block("mivo.eq", true, {{1, 0.25}})}));
    manager.insertAmpToPresetList("CCCCCCCC-1111-2222-3333-444444444444", "custom");
    ASSERT_NE(manager.loadAmpWithId("CCCCCCCC-1111-2222-3333-444444444444"), nullptr);
    // The amp was stored with 0.25, so finding 0.75 in data.json proves that the save wrote to the
    // folder in "Clean", where the amp lies, and not to one named after its category.
    chain().block("mivo.eq")->setParamValueTo(0.75f, 1, nullptr);
    EXPECT_TRUE(manager.saveAmp(""));
    const fs::path folder = library() / "Clean" / "CCCCCCCC-1111-2222-3333-444444444444";
    EXPECT_NEAR(readJson(folder / "data.json")["sigPath"]["blocks"]["items"][0]["params"][1]["value"].asDouble(), 0.75,
                1e-6);
    EXPECT_FALSE(fs::exists(library() / "Custom" / "CCCCCCCC-1111-2222-3333-444444444444"));

    // An amp with a folder that no category lists is kept with "Save as" only.
    addAmp("", "Clean", "DDDDDDDD-1111-2222-3333-444444444444", "Unlisted", chainOf({}));
    ASSERT_NE(manager.loadAmpWithId("DDDDDDDD-1111-2222-3333-444444444444"), nullptr);
    // The amp loads by id from its folder, but being on disk is not enough: without a place in a
    // category it counts as unlisted and saving is refused.
    EXPECT_FALSE(manager.openAmp().listed);
    EXPECT_FALSE(manager.saveAmp(""));
}

TEST_F(OpenAmpRecordTest, ARecordPutBackIsListedOnlyWhileTheLibraryListsItsAmp)
{
    struct Case
    {
        const char* name;
        OpenAmp saved;
        OpenAmp expected;
    };
    // The restored record is listed only if it was saved as listed and the library still lists the
    // id. In that case the library's name and category win, so "Old name" becomes "Alpha".
    // Otherwise the saved values stay, with "Untitled" for an empty name. The third case stays
    // unlisted although the library does list kAmpA.
    const Case cases[] = {
        {"listed: the library's name and category", {kAmpA, "Old name", "custom", true}, {kAmpA, "Alpha", "Clean", true}},
        {"gone", {"CCCCCCCC-0000-0000-0000-000000000000", "Solo", "custom", true},
         {"CCCCCCCC-0000-0000-0000-000000000000", "Solo", "custom", false}},
        {"kept unlisted", {kAmpA, "Solo", "Clean", false}, {kAmpA, "Solo", "Clean", false}},
        {"gone, without a name", {"CCCCCCCC-0000-0000-0000-000000000000", "", "", true},
         {"CCCCCCCC-0000-0000-0000-000000000000", "Untitled", "", false}},
    };
    for (const Case& c : cases)
    {
        amp().restoreOpenAmp(c.saved);
        // expectRecord is shared by all cases, so the trace is what tells which case a failure
        // belongs to.
        SCOPED_TRACE(c.name);
        expectRecord(manager.openAmp(), c.expected.id, c.expected.name, c.expected.category, c.expected.listed);
    }
}

TEST_F(OpenAmpRecordTest, AnOpenAmpAnotherProgramDeletedIsKeptUnlisted)
{
    ASSERT_NE(manager.loadAmpWithId(kAmpA), nullptr);
    fs::remove_all(library() / "Clean" / kAmpA);
    // The list is read again before the open amp is checked against it. In the other order the
    // check would still meet the old list, which has the deleted amp.
    manager.getPresetList().init();
    manager.recheckOpenAmp();
    EXPECT_EQ(amp().getAmpId(), kAmpA);
    EXPECT_FALSE(manager.openAmp().listed);
    EXPECT_FALSE(manager.saveAmp(""));
    // The refused save must not bring back the folder that the other program removed.
    EXPECT_FALSE(fs::exists(library() / "Clean" / kAmpA));
}
} // namespace open_amp_record_test
