/*
 * Runs a PresetList against real files in a product folder. SetUp writes a factory list with two
 * categories and makes three amp folders; a test then calls init or reloadFromFileSystem, changes
 * the list through its methods or by overwriting the library's cate.json, and compares the
 * answers. Some tests read the file back as well, so memory and disk are checked against each
 * other. A test that overwrites cate.json has to load it again before the list can answer from the
 * new text.
 */
#include "Library/PresetList.h"

#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace preset_list_test
{
namespace fs = std::filesystem;

// kA and kB are the factory's "Clean" amps and kC its "Drive" amp. kD is in the factory list but
// gets no folder, and kMine is in no factory list, so it can play the part of a player's amp.
const std::string kA = "AAAAAAAA-0000-0000-0000-000000000000";
const std::string kB = "BBBBBBBB-0000-0000-0000-000000000000";
const std::string kC = "CCCCCCCC-0000-0000-0000-000000000000";
const std::string kD = "DDDDDDDD-0000-0000-0000-000000000000";
const std::string kMine = "EEEEEEEE-0000-0000-0000-000000000000";

class PresetListTest : public ProductFolderFixture
{
protected:
    // Not yet loaded when a test body starts, so a test can prepare the disk before its first init
    // or reload.
    PresetList list;

    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the base fixture's has to be called by
        // hand, before its folders are used.
        ProductFolderFixture::SetUp();
        // The factory list names two categories; "Drive" lists an amp whose
        // folder was never copied.
        write(bundle / "HTML" / "FactoryDefaultAmps" / "cate.json", R"([
            {"category": "Drive", "category_path": "Drive", "amps": [{"id": ")" + kC + R"("}, {"id": ")" + kD + R"("}]},
            {"category": "Clean", "category_path": "Clean", "amps": [{"id": ")" + kA + R"("}, {"id": ")" + kB + R"("}]}
        ])");
        // The folders stay empty: the tests below show that a bare folder named by the id is
        // enough for a factory amp to be listed. kD is left out on purpose.
        for (const auto& [folder, id] : {std::pair{"Clean", kA}, {"Clean", kB}, {"Drive", kC}})
            fs::create_directories(library() / folder / id);
    }

    static fs::path library() { return MivoAmp2HelperInstance().docGlobalPresets(); }
    static fs::path listFile() { return library() / "cate.json"; }

    // Parses the file rather than asking the list, so a test sees what was really stored.
    // JsonCpp's stream operator throws on malformed text, so a broken file fails the test instead
    // of reading as an empty list.
    static Json::Value readList()
    {
        Json::Value value;
        std::istringstream(read(listFile())) >> value;
        return value;
    }

    // Looks directly in the library folder and not inside the categories. The iteration order is
    // unspecified, so a caller should check the count before using copies[0].
    std::vector<fs::path> setAsideCopies() const
    {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(library()))
            if (entry.path().extension() == ".bad")
                copies.push_back(entry.path());
        return copies;
    }
};

TEST_F(PresetListTest, AFreshInitListsTheFactoryAmpsWhoseFoldersExist)
{
    list.init();
    const Json::Value written = readList();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["category"], "Clean"); // name order, not the factory file's
    EXPECT_EQ(written[0]["category_path"], "Clean");
    ASSERT_EQ(written[0]["amps"].size(), 2u);
    // The stored display_order equals the index in the category, counted from 0.
    for (Json::ArrayIndex i = 0; i < 2; ++i)
        EXPECT_EQ(written[0]["amps"][i]["display_order"].asUInt(), i);
    EXPECT_EQ(written[0]["amps"][1]["id"], kB);
    ASSERT_EQ(written[1]["amps"].size(), 1u);
    EXPECT_EQ(written[1]["amps"][0]["id"], kC);
    // The missing amp is not listed, but its folder is known.
    EXPECT_EQ(list.getCategoryPath(kD), "Drive");
    // An id that no category lists is answered with "custom", even though its path is known to be
    // "Drive".
    EXPECT_EQ(list.getAmpCategory(kD), "custom");
    // The list's own write must not look like a change from outside.
    EXPECT_TRUE(list.validatePresetTimeStamp());
}

// The leftovers that go have both a leading dot and a ".tmp-" or ".saving-" tag. ".hidden" has
// just the dot and "notes.tmp-abcdef" just the tag, so both must survive.
TEST_F(PresetListTest, InitClearsWhatKilledSavesLeftAndNothingElse)
{
    list.init();
    const fs::path amp = library() / "Clean" / kA;
    write(amp / "data.json", "the amp");
    write(amp / ".data.json.tmp-a1B2c3", "half written");
    write(library() / ".cate.json.tmp-Zz9Yy8", "half written");
    write(library() / "Clean" / ("." + kB + ".saving-Qq1Ww2") / "data.json", "half saved");
    write(amp / ".hidden", "mine");
    write(library() / "Clean" / "notes.tmp-abcdef", "mine");

    // A second object stands for the next program start, since the clearing belongs to an object's
    // first init.
    PresetList again;
    again.init();
    EXPECT_FALSE(fs::exists(amp / ".data.json.tmp-a1B2c3"));
    EXPECT_FALSE(fs::exists(library() / ".cate.json.tmp-Zz9Yy8"));
    EXPECT_FALSE(fs::exists(library() / "Clean" / ("." + kB + ".saving-Qq1Ww2")));
    EXPECT_EQ(read(amp / "data.json"), "the amp");
    EXPECT_EQ(read(amp / ".hidden"), "mine");
    EXPECT_EQ(read(library() / "Clean" / "notes.tmp-abcdef"), "mine");
    // The half-saved folder carried kB's id in its name; removing it must not touch kB's real
    // folder.
    EXPECT_TRUE(fs::is_directory(library() / "Clean" / kB));

    // A later set-up of the same list may run beside a save: it clears nothing.
    write(amp / ".data.json.tmp-d4E5f6", "being written");
    again.init();
    EXPECT_TRUE(fs::exists(amp / ".data.json.tmp-d4E5f6"));
}

TEST_F(PresetListTest, ChangeOrderMovesOneAmpWithinItsCategory)
{
    write(listFile(), R"([{"category": "Clean", "category_path": "Clean", "amps": [
        {"id": "a"}, {"id": "b"}, {"id": "c"}, {"id": "d"}]}])");
    // `moved` is the expected return value, `order` the expected ids afterwards.
    struct Case
    {
        int from, to;
        bool moved;
        std::vector<std::string> order;
    };
    // `to` is the index the amp has after the move. For 0 to 2, "a" is taken out, leaving b, c, d,
    // and put in at index 2, giving b, c, a, d. With four amps the valid positions are 0 to 3, and
    // a move onto itself counts as no move.
    const Case cases[] = {
        {0, 2, true, {"b", "c", "a", "d"}},
        {3, 0, true, {"d", "a", "b", "c"}},
        {1, 1, false, {"a", "b", "c", "d"}},
        {0, 4, false, {"a", "b", "c", "d"}}, // a position equal to the length
        {-1, 0, false, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases)
    {
        list.reloadFromFileSystem();
        const std::string before = read(listFile());
        EXPECT_EQ(list.changeOrder("Clean", c.from, c.to), c.moved) << c.from << " to " << c.to;
        EXPECT_EQ(list.ampsOfCategory("Clean"), c.order) << c.from << " to " << c.to;
        // A successful move is undone by the reverse one; a refused move must leave the file's
        // text exactly as it was.
        if (c.moved)
            list.changeOrder("Clean", c.to, c.from); // puts the file back for the next case
        else
            EXPECT_EQ(read(listFile()), before);
    }
    EXPECT_FALSE(list.changeOrder("Nowhere", 0, 1));
}

TEST_F(PresetListTest, InsertPositionsAppendOrInsert)
{
    list.init();
    // With two amps listed, 0 inserts at the front, while -1, the length 2 and the too large 7 all
    // append.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {-1, {kA, kB, "x"}}, {0, {"x", kA, kB}}, {2, {kA, kB, "x"}}, {7, {kA, kB, "x"}}};
    for (const auto& [position, order] : cases)
    {
        list.reloadFromFileSystem();
        EXPECT_TRUE(list.insertToCategory("Clean", "x", position));
        EXPECT_EQ(list.ampsOfCategory("Clean"), order) << position;
        // Removes "x" from the stored list, so the next case starts from kA, kB again.
        list.deleteAmpFromList("x");
    }
    // An unknown category is refused, not created, and asking it for a position gives an empty id.
    EXPECT_FALSE(list.insertToCategory("Nowhere", "y", 0));
    EXPECT_EQ(list.getAmpIdWithPos("Nowhere", 0), "");
}

TEST_F(PresetListTest, MoveAndDeleteKeepPathsAndListsInStep)
{
    list.init();
    EXPECT_TRUE(list.movePreset(kA, "Drive", 0));
    EXPECT_EQ(list.getCategoryPath(kA), "Drive");
    EXPECT_EQ(list.ampsOfCategory("Drive"), (std::vector<std::string>{kA, kC}));
    EXPECT_EQ(list.ampsOfCategory("Clean"), (std::vector<std::string>{kB}));
    EXPECT_FALSE(list.movePreset("unknown", "Drive", 0));
    EXPECT_TRUE(list.deleteAmpFromList(kA));
    EXPECT_EQ(list.getCategoryPath(kA), "");
    // kB and kC remain. kD has a known path but is not counted, because it was never listed.
    EXPECT_EQ(list.getAmpsList().size(), 2u);
    EXPECT_FALSE(list.deleteAmpFromList(kA));
}

TEST_F(PresetListTest, FactoryResetRestoresEveryCategoryButCustom)
{
    list.init();
    // The factory list names no "custom" category, so its folder is registered here by hand.
    list.insertC2CPath("custom", "custom");
    // "Clean" lacks kA, "Drive" is missing altogether, and the custom ids are in reverse name
    // order, so any sorting of them would show.
    write(listFile(), R"([{"category": "Clean", "category_path": "Clean", "amps": [{"id": ")" + kB + R"("}]},
        {"category": "custom", "category_path": "custom", "amps": [{"id": "m2"}, {"id": "m1"}]}])");
    list.reloadFromFileSystem();
    list.factoryReset();
    EXPECT_EQ(list.ampsOfCategory("Clean"), (std::vector<std::string>{kA, kB}));
    EXPECT_EQ(list.ampsOfCategory("custom"), (std::vector<std::string>{"m2", "m1"}));
    EXPECT_TRUE(list.ampsOfCategory("Drive").empty()) << "a category the list did not hold stays out";
}

// The player's amps filed in a factory category stay listed after the
// factory amps, as their folders stay on disk.
TEST_F(PresetListTest, FactoryResetKeepsThePlayersAmpsInFactoryCategories)
{
    list.init();
    // The player's amp is put before kB, so the expected kA, kB, kMine proves that the factory
    // amps are moved to the front and the missing one is added.
    write(listFile(), R"([{"category": "Clean", "category_path": "Clean", "amps": [{"id": ")" + kMine + R"("}, {"id": ")"
                          + kB + R"("}]}])");
    list.reloadFromFileSystem();
    list.factoryReset();
    EXPECT_EQ(list.ampsOfCategory("Clean"), (std::vector<std::string>{kA, kB, kMine}));
    EXPECT_EQ(readList()[0]["amps"][2]["id"].asString(), kMine);
}

TEST_F(PresetListTest, AWriteByAnotherProgramIsNoticed)
{
    list.init();
    ASSERT_TRUE(list.validatePresetTimeStamp());
    // Modification times count in milliseconds: the other program's write
    // gets a time of its own rather than one that may fall in the same one.
    const fs::file_time_type before = fs::last_write_time(listFile());
    // The same text is written back, so the modification time alone can reveal the write. The
    // second init takes over the new time.
    write(listFile(), read(listFile()));
    fs::last_write_time(listFile(), before + std::chrono::seconds(2));
    EXPECT_FALSE(list.validatePresetTimeStamp());
    list.init();
    EXPECT_TRUE(list.validatePresetTimeStamp());
}

TEST_F(PresetListTest, ACutOffListIsKeptAsideAndNoCustomAmpIsLost)
{
    list.init();
    fs::create_directories(library() / "custom" / kMine);
    // A folder whose name is not shaped like an id must not turn up when the list is rebuilt from
    // the disk.
    fs::create_directories(library() / "Clean" / "not-an-amp");
    const std::string full = read(listFile());
    // Half of the array has no closing bracket, so it cannot be parsed.
    write(listFile(), full.substr(0, full.size() / 2));

    PresetList reopened;
    reopened.init();
    const auto copies = setAsideCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(read(copies[0]), full.substr(0, full.size() / 2));
    EXPECT_EQ(reopened.getAmpCategory(kMine), "custom");
    EXPECT_EQ(reopened.getCategoryPath(kMine), "custom");
    EXPECT_EQ(reopened.ampsOfCategory("Clean"), (std::vector<std::string>{kA, kB}));
    // The two factory categories and "custom", which is there because kMine's folder was found.
    EXPECT_EQ(readList().size(), 3u);
    EXPECT_TRUE(logged("unreadable cate.json kept as"));
}

TEST_F(PresetListTest, FirstGenerationCategoriesMergeIntoTheList)
{
    list.init();
    EXPECT_FALSE(list.migrateAmp1Presets()) << "no first-generation index";
    write(fs::path(MivoAmp2HelperInstance().docPath_Amp1()) / "cate.idx",
          R"([{"category": "Clean", "amps": [{"id": ")" + kA + R"("}, {"id": "old1"}]},
              {"category": "Legacy", "amps": [{"id": "old2"}]}])");
    EXPECT_TRUE(list.migrateAmp1Presets());
    // kA is already listed, so it is not added a second time; "old1" goes to the end.
    EXPECT_EQ(list.ampsOfCategory("Clean"), (std::vector<std::string>{kA, kB, "old1"}));
    EXPECT_EQ(list.getCategoryPath("old1"), "Clean");
    // The old index gives no category_path, so the category's name serves as its folder.
    EXPECT_EQ(list.getC2CPath("Legacy"), "Legacy");
    EXPECT_EQ(list.getCategoryPath("old2"), "Legacy");
    // kA, kB and kC plus the two migrated amps.
    EXPECT_EQ(list.getAmpsList().size(), 5u);
    EXPECT_EQ(list.getAmpIdWithPos("Clean", 2), "old1");
    EXPECT_EQ(list.getAmpIdWithPos("Clean", 3), "");
}

// The two lookups settle the duplicate differently: the path stays with the entry that comes first
// in the file, while the category answered is that of the other entry.
TEST_F(PresetListTest, AnIdListedTwiceKeepsTheFirstCategoryPath)
{
    write(listFile(), R"([{"category": "B", "category_path": "FolderB", "amps": [{"id": "x"}]},
        {"category": "A", "category_path": "FolderA", "amps": [{"id": "x"}]}])");
    list.init();
    EXPECT_EQ(list.getCategoryPath("x"), "FolderB");
    EXPECT_EQ(list.getAmpCategory("x"), "A");
}
} // namespace preset_list_test
