// The impulse-response library: its lists on disk, the current response,
// categories and imports.
#include "Library/IrFileLibMgr.h"

#include "Helper/MivoAmp2Helper.h"
#include "ProductFolderFixture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ir_library_test
{
namespace fs = std::filesystem;

// One row of an IRList.json. The order is separate from the row's position, so a test can write
// rows whose display_order disagrees with where they stand.
struct Entry
{
    std::string name;
    std::string uuid;
    int order;
};

// The reader's result is not checked here, so malformed text shows up only through the value the
// caller then compares.
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// The manager is built with the fixture, before SetUp runs and before a test has written its
// files. A test therefore writes the library first and then calls loadInitDataFromFileSystem or
// validateCategoryFolder to make the manager look at it.
class IrLibraryTest : public ProductFolderFixture
{
protected:
    fs::path library;
    IrFileLibMgr manager;

    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        // The path is asked for only after the base set-up has run, so it reflects whatever that
        // set-up arranged.
        library = MivoAmp2HelperInstance().docIRWavLibs();
    }

    static Json::Value fileList(const std::vector<Entry>& entries)
    {
        Json::Value root;
        // The array is assigned even when there are no entries. Without it an empty category would
        // be written as null instead of an object with an empty IRFile array.
        root["IRFile"] = Json::Value(Json::arrayValue);
        for (const Entry& e : entries)
        {
            Json::Value entry;
            entry["ir_name"] = e.name;
            entry["ir_uuid"] = e.uuid;
            entry["display_order"] = e.order;
            root["IRFile"].append(entry);
        }
        return root;
    }
    // The position in the argument becomes display_order, counted from 0, so Factory and Custom
    // get 0 and 1. At least one pair is needed: with none the result would be null, not an object
    // with an empty array.
    static Json::Value categories(const std::vector<std::pair<std::string, std::string>>& namesAndFolders)
    {
        Json::Value root;
        int order = 0;
        for (const auto& [name, folder] : namesAndFolders)
        {
            Json::Value entry;
            entry["category_name"] = name;
            entry["category_folder"] = folder;
            entry["display_order"] = order++;
            root["IrFileCategory"].append(entry);
        }
        return root;
    }
    // The library of a first start: Factory ("factory") and Custom ("custom").
    void writeLibrary(const fs::path& root, const std::vector<Entry>& factory, const std::vector<Entry>& custom = {})
    {
        write(root / "IrCategory.json", categories({{"Factory", "factory"}, {"Custom", "custom"}}).toStyledString());
        write(root / "version.id", "1\n");
        write(root / "factory" / "IRList.json", fileList(factory).toStyledString());
        write(root / "custom" / "IRList.json", fileList(custom).toStyledString());
        // Each listed name gets a file of just four bytes. The tests look at names and paths, not
        // at sound.
        for (const Entry& e : factory)
            write(root / "factory" / e.name, "RIFF");
        for (const Entry& e : custom)
            write(root / "custom" / e.name, "RIFF");
    }
    std::vector<std::string> namesIn(int category)
    {
        return manager.getIrFileNames(category);
    }
    // Reads the file anew on each call, so an expectation on it checks what was stored, not what
    // the manager holds.
    Json::Value onDisk(const fs::path& relative) { return parse(read(library / relative)); }
};

TEST_F(IrLibraryTest, AFirstStartCopiesTheFactoryLibraryAndSelectsItsFirstEntryOfOrderZero)
{
    // The first row has order 1, so taking simply the first row would select b.wav. a.wav and
    // c.wav tie at order 0, and a.wav wins because it stands earlier in the file.
    writeLibrary(bundle / "HTML" / "FactoryDefaultIRLib",
                 {{"b.wav", "UUID-B", 1}, {"a.wav", "UUID-A", 0}, {"c.wav", "UUID-C", 0}});
    MivoAmp2HelperInstance().setupFactoryIrFiles(false);

    // Before loading, nothing is selected, which the category index shows as -1.
    EXPECT_EQ(manager.getCurrentIrFileIndexInfo()["category_idx"].asInt(), -1);
    ASSERT_TRUE(manager.loadInitDataFromFileSystem());
    const Json::Value current = manager.getCurrentIrFileIndexInfo();
    EXPECT_EQ(current["ir_name"].asString(), "a.wav");
    EXPECT_EQ(current["ir_uuid"].asString(), "UUID-A");
    EXPECT_EQ(current["category_idx"].asInt(), 0);
    EXPECT_EQ(manager.getIrCategoryList(), parse(R"(["Factory", "Custom"])"));
    EXPECT_EQ(manager.getIrFileFullPath(0, 0), (library / "factory" / "a.wav").string());
    EXPECT_EQ(manager.getIrFileFullPathByUuid("UUID-B"), (library / "factory" / "b.wav").string());
    // Three files have the indexes 0 to 2 and two categories have 0 and 1, so 3 and 2 are the
    // first values past the end. These and the empty id are answered with an empty path.
    EXPECT_EQ(manager.getIrFileFullPath(0, 3), "");
    EXPECT_EQ(manager.getIrFileFullPath(2, 0), "");
    EXPECT_EQ(manager.getIrFileFullPathByUuid(""), "");
}

TEST_F(IrLibraryTest, ReadingPlacesEntriesByOrderAndNeverDropsOne)
{
    // One list: the display_order values as written to the file, and the same values by position
    // after loading.
    struct Case
    {
        std::vector<int> orders;
        std::vector<int> read;
    };
    // The results differ from a plain sort: {5, 1} stays 5, 1, while {2, 0, 1} comes out as 0, 1,
    // 2. In all three cases as many entries come out as went in.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}}, // written in order: read back the same
        {{5, 1}, {5, 1}},       // 1 is not below the count of 1 when placed
        {{2, 0, 1}, {0, 1, 2}}, // partly sorted
    };
    for (const Case& c : cases)
    {
        std::vector<Entry> entries;
        for (std::size_t i = 0; i < c.orders.size(); ++i)
            entries.push_back({"f" + std::to_string(i) + ".wav", "U" + std::to_string(i), c.orders[i]});
        writeLibrary(library, {}, entries);
        // The same manager loads every case, so a load has to replace the held list. After the
        // first case's three entries the second must show two.
        manager.loadInitDataFromFileSystem();
        const Json::Value files = manager.getIrFileList(1);
        // A wrong size stops the test here, because the loop below uses the index of one list on
        // the other.
        ASSERT_EQ(files.size(), c.read.size());
        for (Json::ArrayIndex i = 0; i < files.size(); ++i)
            EXPECT_EQ(files[i]["display_order"].asInt(), c.read[i]) << "entry " << i;
    }
}

TEST_F(IrLibraryTest, EntriesKeepUnknownKeysAndABrokenListKeepsWhatWasHeld)
{
    writeLibrary(library, {}, {{"a.wav", "UA", 0}});
    Json::Value list = onDisk("custom/IRList.json");
    // The key is added by hand after the library was written. It survives only if the manager
    // carries whole entries through loading and writing, not just the fields it uses.
    list["IRFile"][0]["color"] = "red";
    write(library / "custom" / "IRList.json", list.toStyledString());
    manager.loadInitDataFromFileSystem();
    ASSERT_TRUE(manager.updateListToFileSystem(1));
    EXPECT_EQ(onDisk("custom/IRList.json")["IRFile"][0]["color"].asString(), "red");

    write(library / "custom" / "IRList.json", "{ not json");
    // A second list object on the same folder meets the broken file, fails and logs its path. The
    // manager, which loaded the file while it was whole, still answers with a.wav.
    IrFileList broken("custom");
    EXPECT_FALSE(broken.loadFromFileSystem());
    EXPECT_TRUE(logged("custom/IRList.json"));
    EXPECT_EQ(namesIn(1), std::vector<std::string>{"a.wav"});
}

TEST_F(IrLibraryTest, AddingFilesSkipsListedNamesAndFlagsOnlyTheNewOnes)
{
    writeLibrary(library, {{"f.wav", "UF", 0}}, {{"old.wav", "UO", 0}, {"taken.wav", "UT", 1}});
    manager.loadInitDataFromFileSystem();
    const juce::Array<juce::File> files{juce::File("/elsewhere/taken.wav"), juce::File("/elsewhere/new.wav")};

    // The result is the number of entries added. taken.wav is matched by file name alone, although
    // its folder is another one, so only new.wav counts.
    EXPECT_EQ(manager.AddMultipleFile(1, files), 1);
    const Json::Value stored = onDisk("custom/IRList.json")["IRFile"];
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2]["ir_name"].asString(), "new.wav");
    EXPECT_EQ(stored[2]["display_order"].asInt(), 2);
    // The id is made anew, so only its length can be checked: 32 hex digits and 4 hyphens make 36.
    EXPECT_EQ(stored[2]["ir_uuid"].asString().size(), 36u);
    EXPECT_FALSE(stored[2].isMember("is_imported_after_app_launch")) << "the flag is never stored";

    const Json::Value listed = manager.getIrFileList(1);
    ASSERT_EQ(listed.size(), 3u);
    // A missing key reads as null and null as false, so the two older entries pass with the flag
    // absent or false.
    EXPECT_FALSE(listed[0]["is_imported_after_app_launch"].asBool());
    EXPECT_FALSE(listed[1]["is_imported_after_app_launch"].asBool());
    EXPECT_TRUE(listed[2]["is_imported_after_app_launch"].asBool());

    // A category index that does not exist gives -2, while a valid category with nothing new to
    // add gives 0.
    EXPECT_EQ(manager.AddMultipleFile(2, files), -2);
    EXPECT_EQ(manager.AddMultipleFile(1, {juce::File("/elsewhere/new.wav")}), 0);

    // Removing the entry forgets that it was imported.
    manager.removeFileFromList(1, "new.wav");
    EXPECT_EQ(namesIn(1), (std::vector<std::string>{"old.wav", "taken.wav"}));
    EXPECT_EQ(manager.AddMultipleFile(1, {juce::File("/elsewhere/new.wav")}), 1);
    EXPECT_EQ(onDisk("custom/IRList.json")["IRFile"].size(), 3u);
}

TEST_F(IrLibraryTest, ANewCategoryIsAppendedWithBothFilesWritten)
{
    writeLibrary(library, {}, {});
    manager.loadInitDataFromFileSystem();
    ASSERT_TRUE(manager.addIrCategory("Mine"));
    // Factory and Custom hold the places 0 and 1, so the new category must be at index 2, with a
    // matching display_order.
    const Json::Value entry = onDisk("IrCategory.json")["IrFileCategory"][2];
    EXPECT_EQ(entry["category_folder"].asString(), "Mine");
    EXPECT_EQ(entry["category_name"].asString(), "Mine");
    EXPECT_EQ(entry["display_order"].asInt(), 2);
    // The list file exists at once with an empty array, so the new category answers with an empty
    // list, not with null as a refused folder does.
    EXPECT_TRUE(onDisk("Mine/IRList.json")["IRFile"].isArray());
    EXPECT_EQ(manager.getIrCategoryFolderName(2), "Mine");
    EXPECT_EQ(manager.getIrFileList(2), Json::Value(Json::arrayValue));
}

TEST_F(IrLibraryTest, ACategoryNameThatIsNoPlainFolderNameIsRefusedWithNothingWritten)
{
    writeLibrary(library, {}, {});
    manager.loadInitDataFromFileSystem();
    const std::string before = read(library / "IrCategory.json");
    // The names cover an empty one, both kinds of slash, the two dot folders and a control
    // character. The category file is compared as text after each, so even a rewrite in another
    // layout would be noticed.
    for (const char* name : {"", "../x", "a/b", "..", ".", "a\\b", "tab\there"})
    {
        EXPECT_FALSE(manager.addIrCategory(name)) << name;
        EXPECT_EQ(read(library / "IrCategory.json"), before) << name;
    }
    // Joined to the library path, "../x" would have ended up here, beside the library.
    EXPECT_FALSE(fs::exists(library.parent_path() / "x"));
    EXPECT_EQ(manager.getIrCategoryCount(), 2);
}

TEST_F(IrLibraryTest, FoldersNamedOutsideTheLibraryAreNeverJoined)
{
    // With std::filesystem, joining an absolute path such as "/tmp" drops the left side
    // altogether, so it has to be refused just like a name with "..".
    write(library / "IrCategory.json",
          categories({{"Factory", "factory"}, {"Escape", "../outside"}, {"Root", "/tmp"}}).toStyledString());
    write(library / "factory" / "IRList.json", fileList({{"../../secret.wav", "US", 0}}).toStyledString());
    // The outside folder holds a valid list. The empty answers below therefore come from refusing
    // the folder, not from failing to find a file.
    write(library.parent_path() / "outside" / "IRList.json", fileList({{"x.wav", "UX", 0}}).toStyledString());
    manager.loadInitDataFromFileSystem();

    EXPECT_EQ(manager.getIrCategoryFolderName(1), "");
    EXPECT_EQ(manager.getIrCategoryFolderPath(2), "");
    EXPECT_TRUE(manager.getIrFileList(1).isNull());
    EXPECT_EQ(manager.getIrFileFullPathByUuid("UX"), "");
    EXPECT_EQ(manager.getIrFileFullPath(0, 0), "") << "a file name with a path is not joined";
}

TEST_F(IrLibraryTest, ACategoryWhoseFolderWasDeletedLeavesTheCategoryList)
{
    writeLibrary(library, {}, {});
    manager.loadInitDataFromFileSystem();
    fs::remove_all(library / "custom");
    // Validation compares the held categories with the folders on disk and writes the shortened
    // list back. Custom was index 1, so adding to or updating that index fails afterwards.
    manager.validateCategoryFolder();
    EXPECT_EQ(onDisk("IrCategory.json"), categories({{"Factory", "factory"}}));
    EXPECT_EQ(manager.getIrCategoryList(), parse(R"(["Factory"])"));
    EXPECT_EQ(manager.AddMultipleFile(1, {juce::File("/x/a.wav")}), -2);
    EXPECT_FALSE(manager.updateListToFileSystem(1));
}

TEST_F(IrLibraryTest, AMissingCategoryFileIsWrittenFromTheHeldListOrCopiedFromTheBundle)
{
    writeLibrary(bundle / "HTML" / "FactoryDefaultIRLib", {{"a.wav", "UA", 0}});
    // Nothing is loaded and the library has no category file yet, so this call has to bring in the
    // whole bundle, response files included.
    manager.validateCategoryFolder();
    EXPECT_EQ(manager.getIrCategoryList(), parse(R"(["Factory", "Custom"])"));
    EXPECT_TRUE(fs::exists(library / "factory" / "a.wav"));

    fs::remove(library / "IrCategory.json");
    // This time the manager already holds the two categories from the first call, and only the
    // category file is gone.
    manager.validateCategoryFolder();
    EXPECT_EQ(onDisk("IrCategory.json")["IrFileCategory"].size(), 2u);
}

TEST_F(IrLibraryTest, ChoosingTheCurrentResponse)
{
    writeLibrary(library, {{"same.wav", "U1", 0}, {"f.wav", "U2", 1}}, {{"same.wav", "U3", 0}});
    manager.loadInitDataFromFileSystem();
    ASSERT_EQ(manager.setCurrentIrFileIndexInfo("U2"), 1);

    // An unknown id gives -1 and leaves the earlier choice, U2, fully in place.
    EXPECT_EQ(manager.setCurrentIrFileIndexInfo("NO-SUCH"), -1);
    Json::Value current = manager.getCurrentIrFileIndexInfo();
    EXPECT_EQ(current["ir_uuid"].asString(), "U2");
    EXPECT_EQ(current["ir_name"].asString(), "f.wav");
    EXPECT_EQ(current["category_idx"].asInt(), 0);

    // By name, the last category holding the name decides.
    ASSERT_TRUE(manager.setCurrentIrFileIndexInfoByFileName("same.wav"));
    current = manager.getCurrentIrFileIndexInfo();
    EXPECT_EQ(current["ir_uuid"].asString(), "U3");
    EXPECT_EQ(current["category_idx"].asInt(), 1);
    EXPECT_FALSE(manager.setCurrentIrFileIndexInfoByFileName("none.wav"));
    // A failed search by name also leaves every field of the selection as it was.
    EXPECT_EQ(manager.getCurrentIrFileIndexInfo(), current);
}

TEST_F(IrLibraryTest, TheLastImportFolderIsKeptInTheUserSettingsBesideOtherKeys)
{
    // With no folder stored yet, the desktop is the answer.
    EXPECT_EQ(manager.getPreviousImportIRFolderPathFromConfig(), MivoAmp2Helper::userDesktopPath());
    const fs::path settings = MivoAmp2HelperInstance().userSettingFilePath();
    // The unrelated key is there before the folder is stored, so storing has to merge into the
    // file instead of replacing it.
    write(settings, R"({"alreadyShowHWSyncMsg": true})");
    manager.setPreviousImportIRFolderPathToConfig("/music/irs");
    EXPECT_EQ(manager.getPreviousImportIRFolderPathFromConfig(), "/music/irs");
    EXPECT_TRUE(parse(read(settings))["alreadyShowHWSyncMsg"].asBool());
}
} // namespace ir_library_test
