// The library's commands: categories, lists, the current response, name
// checks and opening a category's folder.
#include "IrCommandsFixture.h"
#include "WaveBytes.h"

#include <gtest/gtest.h>

namespace ir_library_commands_test
{
using ir_commands_fixture::parse;
namespace fs = std::filesystem;

using IrLibraryCommands = IrCommandsFixture;

TEST_F(IrLibraryCommands, AProcessorOnAFirstRunStartsWithTheFirstFactoryResponse)
{
    // With the library gone, the new processor has to seed it and choose a response by itself. No
    // command is sent here that could do either.
    fs::remove_all(library);
    VlmAudioProcessor firstRun;
    EXPECT_EQ(firstRun.getIrFileLibMgr().getCurrentIrFileIndexInfo(),
              parse(R"({"ir_name": "f1.wav", "ir_uuid": "F1-UUID", "category_idx": 0})"));
}

TEST_F(IrLibraryCommands, CategoriesAreTheCabinetListsNamesThenTheUsersOwn)
{
    // The seeded categories show the subtitles of cab2List.json and not the category_name values
    // of IrCategory.json, which are just Factory and Custom.
    EXPECT_EQ(ir("GetIRLoaderCategory"), parse(R"(["Factory IR", "Custom IR"])"));
    EXPECT_EQ(ir("AddIRLoaderCategory", parse(R"({"categoryName": "Mine"})")), Json::Value(true));
    EXPECT_EQ(ir("GetIRLoaderCategory"), parse(R"(["Factory IR", "Custom IR", "Mine"])"));
    // The new category gets its list file at once, so it also exists on disk and not only in
    // memory.
    EXPECT_TRUE(fs::exists(library / "Mine" / "IRList.json"));

    // A category name becomes a folder name, so an empty one, one that climbs to the parent and
    // one with a separator are all refused.
    for (const char* name : {"", "../x", "a/b"})
    {
        EXPECT_EQ(ir("AddIRLoaderCategory", parse(std::string(R"({"categoryName": ")") + name + R"("})")),
                  Json::Value(false))
            << name;
    }
    EXPECT_EQ(ir("AddIRLoaderCategory"), Json::Value(false));
    // This is where ../x would have ended up, one level above the library.
    EXPECT_FALSE(fs::exists(library.parent_path() / "x"));

    // A category whose folder went is dropped when the page asks for the disk's view.
    fs::remove_all(library / "Mine");
    // Without loadFromDisk the answer comes from memory and still names the removed category. With
    // it, the missing folder is noticed and the category dropped.
    EXPECT_EQ(ir("GetIRLoaderCategory"), parse(R"(["Factory IR", "Custom IR", "Mine"])"));
    EXPECT_EQ(ir("GetIRLoaderCategory", parse(R"({"loadFromDisk": true})")), parse(R"(["Factory IR", "Custom IR"])"));
}

TEST_F(IrLibraryCommands, FileListsByCategory)
{
    const Json::Value factory = ir("GetIRFileListByCategory", parse(R"({"index": 0})"));
    EXPECT_EQ(factory, parse(R"([{"ir_name": "f1.wav", "ir_uuid": "F1-UUID", "display_order": 0,
                                  "is_imported_after_app_launch": false}])"));
    // An empty category answers an empty array, while an index that is negative, too large or
    // missing answers null. The page can tell the two apart.
    EXPECT_EQ(ir("GetIRFileListByCategory", parse(R"({"index": 1})")), Json::Value(Json::arrayValue));
    EXPECT_TRUE(ir("GetIRFileListByCategory", parse(R"({"index": -1})")).isNull());
    EXPECT_TRUE(log.has("categoryIndex < 0 !!!"));
    EXPECT_TRUE(ir("GetIRFileListByCategory", parse(R"({"index": 7})")).isNull());
    EXPECT_TRUE(ir("GetIRFileListByCategory").isNull());
}

TEST_F(IrLibraryCommands, TheCurrentResponseFollowsTheBlock)
{
    // The block holds no library wave: the record is cleared in the answer.
    EXPECT_EQ(ir("GetCurrentIRLoader"), parse(R"({"ir_name": "", "ir_uuid": "", "category_idx": -1})"));

    EXPECT_EQ(ir("LoadIrByUuid", parse(R"({"uuid": "F1-UUID"})")), parse(R"({"rc": true})"));
    EXPECT_EQ(irBlock()->getStr("wavFileName"), "f1.wav");
    // The block takes the rate of the file, 44100, and not a fixed one.
    EXPECT_EQ(irBlock()->getFloat("wavSampleRate"), 44100.0f);
    const Json::Value current = parse(R"({"ir_name": "f1.wav", "ir_uuid": "F1-UUID", "category_idx": 0})");
    EXPECT_EQ(ir("GetCurrentIRLoader"), current);

    EXPECT_EQ(ir("LoadIrByUuid", parse(R"({"uuid": "NO-SUCH"})")), parse(R"({"rc": false})"));
    // A load of an unknown id fails without touching the record, so the earlier response stays
    // current.
    EXPECT_EQ(processor.getIrFileLibMgr().getCurrentIrFileIndexInfo(), current);

    // A record that does not match the block is chosen again by the block's file name.
    IrFileLibMgr& irs = processor.getIrFileLibMgr();
    // c.wav is never written: adding a file to the list needs only its path.
    ASSERT_EQ(irs.AddMultipleFile(1, {juce::File((library / "custom" / "c.wav").string())}), 1);
    // Points the record at c.wav while the block still plays f1.wav, which creates the mismatch
    // the next call has to settle.
    ASSERT_EQ(irs.setCurrentIrFileIndexInfo(irs.getIrFileList(1)[0]["ir_uuid"].asString()), 1);
    EXPECT_EQ(ir("GetCurrentIRLoader"), current);
    // The corrected record is also stored in the manager and not just sent in the answer.
    EXPECT_EQ(irs.getCurrentIrFileIndexInfo(), current);
}

// The current file is the one whose response the block plays: a file that
// took the played one's name holds another response, and its Load would
// change the sound.
TEST_F(IrLibraryCommands, TheCurrentResponseIsTheFileHoldingWhatTheBlockPlays)
{
    IrFileLibMgr& irs = processor.getIrFileLibMgr();
    ASSERT_EQ(ir("LoadIrByUuid", parse(R"({"uuid": "F1-UUID"})")), parse(R"({"rc": true})"));
    const fs::path played = irs.getIrFileFullPathByUuid("F1-UUID");
    // A copy of the same response under the same name in the custom category.
    const fs::path copy = library / "custom" / "f1.wav";
    // The two files now match in name and content, so only the id and the category tell them
    // apart.
    fs::copy_file(played, copy);
    ASSERT_EQ(irs.AddMultipleFile(1, {juce::File(copy.string())}), 1);
    const std::string copyUuid = irs.getIrFileList(1)[0]["ir_uuid"].asString();

    // The played file is replaced by another response: the copy is the one played.
    ir_commands_fixture::writeWave(played, 300);
    // The block still holds the 2048 samples it loaded, while the file under F1-UUID now has 300.
    // The name fits both files, so the content decides for the copy.
    const Json::Value current = ir("GetCurrentIRLoader");
    EXPECT_EQ(current["ir_uuid"].asString(), copyUuid);
    EXPECT_EQ(current["category_idx"].asInt(), 1);

    // No file of that name holds the response any more: none is current.
    ir_commands_fixture::writeWave(copy, 300);
    // Both files still have the right name, but neither has the block's 2048 samples, so the
    // record is cleared rather than pointed at a different sound.
    EXPECT_EQ(ir("GetCurrentIRLoader"), parse(R"({"ir_name": "", "ir_uuid": "", "category_idx": -1})"));

    // Loaded again, the file is the current one.
    ASSERT_EQ(ir("LoadIrByUuid", parse(R"({"uuid": "F1-UUID"})")), parse(R"({"rc": true})"));
    // The load put the new 300 samples into the block, so file and block agree again.
    EXPECT_EQ(ir("GetCurrentIRLoader")["ir_uuid"].asString(), "F1-UUID");
}

TEST_F(IrLibraryCommands, ALibraryFileWithAHostileHeaderIsNotLoaded)
{
    IrFileLibMgr& irs = processor.getIrFileLibMgr();
    // The wave's header declares more channels than the loader accepts.
    wavebytes::writeFile(library / "custom" / "wide.wav", wavebytes::tooManyChannels());
    // Adding to the list does not check the wave, so the file gets an id and the refusal has to
    // come from the load.
    ASSERT_EQ(irs.AddMultipleFile(1, {juce::File((library / "custom" / "wide.wav").string())}), 1);
    const Json::Value before = irs.getCurrentIrFileIndexInfo();
    const std::string uuid = irs.getIrFileList(1)[0]["ir_uuid"].asString();
    EXPECT_EQ(ir("LoadIrByUuid", parse(R"({"uuid": ")" + uuid + R"("})")), parse(R"({"rc": false})"));
    EXPECT_EQ(irs.getCurrentIrFileIndexInfo(), before);
    // The block had no wave before and must have none after the refused load.
    EXPECT_EQ(irBlock()->getStr("wavFileName"), "");
}

TEST_F(IrLibraryCommands, NameChecksFlagNamesOverTwentyLetters)
{
    const std::string longName = source("abcdefghijklmnopqrstuvwxy.wav");
    const std::string shortName = source("short(2).wav");
    // Wraps the paths as the command expects them and passes any JSON through, so the same helper
    // can also send something that is not a list.
    const auto check = [&](const Json::Value& paths) {
        Json::Value params;
        params["filesPath"] = paths;
        return ir("CheckIrFileFormatByFileList", params);
    };
    EXPECT_EQ(check(parse("[\"" + shortName + "\"]")), parse(R"({"isFileNameOver20Letter": false})"));
    // One long name among the files is enough to set the flag.
    EXPECT_EQ(check(parse("[\"" + shortName + "\", \"" + longName + "\"]")),
              parse(R"({"isFileNameOver20Letter": true})"));
    // A file that is not there is logged and does not count as too long, so the answer is false
    // and not null.
    EXPECT_EQ(check(parse("[\"" + (sources / "gone.wav").string() + "\"]")),
              parse(R"({"isFileNameOver20Letter": false})"));
    EXPECT_TRUE(log.has("file doesn't exist"));
    EXPECT_TRUE(check(Json::Value("not a list")).isNull());
    EXPECT_TRUE(ir("CheckIrFileFormatByFileList").isNull());

    EXPECT_EQ(ir("CheckIrFileFormatByCategory", parse(R"({"category_idx": 1})")),
              parse(R"({"isFileNameOver20Letter": false})"));
    // The file is copied in without a re-scan, so the flag shows that this check looks at the
    // folder and not at the stored list.
    fs::copy_file(longName, library / "custom" / "abcdefghijklmnopqrstuvwxy.wav");
    EXPECT_EQ(ir("CheckIrFileFormatByCategory", parse(R"({"category_idx": 1})")),
              parse(R"({"isFileNameOver20Letter": true})"));
    // With two categories the index 2 is one past the end. It answers null like a negative or
    // missing one.
    for (const char* params : {R"({"category_idx": -1})", R"({"category_idx": 2})", "{}"})
        EXPECT_TRUE(ir("CheckIrFileFormatByCategory", parse(params)).isNull()) << params;
    EXPECT_TRUE(log.has("categoryIndex is not available: 2"));
}

TEST_F(IrLibraryCommands, OpeningACategoryFolderCreatesItAndHandsItToTheDesktop)
{
    // Removed first, so the folder found below must have been made by the command.
    fs::remove_all(library / "custom");
    EXPECT_EQ(ir("OpenIrLocation", parse(R"({"index": 1})")), Json::Value(true));
    EXPECT_TRUE(fs::is_directory(library / "custom"));
    ASSERT_EQ(started.size(), 1u);
    // The path is an argument of its own rather than part of a command line, so spaces in it need
    // no quoting.
    EXPECT_EQ(started[0], juce::StringArray("xdg-open", juce::String((library / "custom").string())));

    EXPECT_EQ(ir("OpenIrLocation", parse(R"({"index": 5})")), Json::Value(false));
    EXPECT_TRUE(log.has("categoryIndex is not availabe: 5"));
    // Still the one earlier start: an index out of range is refused before anything is launched.
    EXPECT_EQ(started.size(), 1u);
}
} // namespace ir_library_commands_test
