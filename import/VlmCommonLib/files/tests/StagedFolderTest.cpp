/*
 * Checks that a folder is replaced as a whole: files are written to a stage, and commit puts it in
 * the folder's place together with the old files that were not written anew. A failed write makes
 * later writes and the commit fail. The last two tests lay out what killed writers leave behind,
 * run the functions that clear it, and compare all names that remain, so that both a leftover and
 * a wrongly removed file show.
 */
#include "FailingWrites.h"
#include "Files/InterruptedWrites.h"
#include "Files/StagedFolder.h"
#include "ScopedTempHome.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace staged_folder_test
{
namespace fs = std::filesystem;
using namespace vlm::files;
using testfiles::contentOf;
using testfiles::namesIn;
using testfiles::write;

// Each test gets a new fixture. Members are initialised in the order they are declared, so home
// has to stay first: category is built from it, and amp from category.
struct StagedFolders : ::testing::Test
{
    ScopedTempHome home;
    fs::path category = home.path() / "category";
    fs::path amp = category / "AMP";

    void writeOldAmp()
    {
        write(amp / "data.json", "old data");
        write(amp / "meta.json", "old meta");
        write(amp / "background.png", "old background");
    }
};

TEST_F(StagedFolders, ACommittedStageReplacesTheFolderKeepingFilesNotWritten)
{
    writeOldAmp();
    StagedFolder stage(amp.string());
    EXPECT_TRUE(stage.write("data.json", "new data"));
    EXPECT_TRUE(stage.writeJson("meta.json", Json::Value("new meta")));
    // Until the commit the folder is the old one.
    EXPECT_EQ(contentOf(amp / "data.json"), "old data");
    ASSERT_TRUE(stage.commit()) << stage.firstError();
    EXPECT_EQ(contentOf(amp / "data.json"), "new data");
    EXPECT_EQ(contentOf(amp / "meta.json"), Json::Value("new meta").toStyledString());
    EXPECT_EQ(contentOf(amp / "background.png"), "old background");
    // AMP alone: neither the stage nor the old folder moved aside is left beside it.
    EXPECT_EQ(namesIn(category), std::set<std::string>{"AMP"});
}

TEST_F(StagedFolders, ANewFolderAppearsOnlyWhole)
{
    // The category folder above it is missing as well, so a committed stage has to bring both into
    // being.
    const fs::path fresh = home.path() / "new-category" / "AMP";
    {
        // The block ends the stage's life before the names are compared, so anything its
        // destructor does is covered too.
        StagedFolder stage(fresh.string());
        EXPECT_TRUE(stage.write("data.json", "data"));
        EXPECT_FALSE(fs::exists(fresh));
        ASSERT_TRUE(stage.commit());
    }
    EXPECT_EQ(namesIn(fresh), std::set<std::string>{"data.json"});
    EXPECT_EQ(namesIn(fresh.parent_path()), std::set<std::string>{"AMP"});
}

TEST_F(StagedFolders, AWriteFailingBetweenFilesLeavesTheOldFolderWholeAndNoStage)
{
    writeOldAmp();
    {
        // Declared before the stage and so destroyed after it: writes of meta.json still fail
        // while the stage is being given up.
        const FailingWrites full("meta.json");
        StagedFolder stage(amp.string());
        EXPECT_TRUE(stage.write("data.json", "new data"));
        EXPECT_FALSE(stage.write("meta.json", "new meta"));
        EXPECT_FALSE(stage.write("icon.png", "new icon")); // nothing more after a failure
        EXPECT_FALSE(stage.commit());
        // The error kept is that of meta.json, the first to fail, not that of icon.png, refused
        // after it.
        EXPECT_NE(stage.firstError().find("meta.json"), std::string::npos) << stage.firstError();
    }
    EXPECT_EQ(contentOf(amp / "data.json"), "old data");
    EXPECT_EQ(contentOf(amp / "meta.json"), "old meta");
    EXPECT_EQ(namesIn(category), std::set<std::string>{"AMP"});
}

TEST_F(StagedFolders, CopyingInNeverWritesThroughToTheOldFolder)
{
    writeOldAmp();
    write(home.path() / "other.png", "other background");
    StagedFolder stage(amp.string());
    // If the stage shared this file with the old folder, as a hard link would, copying into it in
    // place would change the old one as well. The old content is therefore read again before the
    // commit.
    EXPECT_TRUE(stage.copyIn((home.path() / "other.png").string(), "background.png"));
    EXPECT_FALSE(stage.copyIn((home.path() / "missing.png").string(), "x.png"));
    EXPECT_TRUE(stage.ok()); // a missing source is no failure
    EXPECT_EQ(contentOf(amp / "background.png"), "old background");
    ASSERT_TRUE(stage.commit());
    EXPECT_EQ(contentOf(amp / "background.png"), "other background");
}

TEST_F(StagedFolders, WhatKilledWritersLeftIsClearedAndNothingElse)
{
    writeOldAmp();
    // A save killed while staging, and one killed between its two renames.
    write(category / ".AMP.saving-a1B2c3" / "data.json", "half");
    // LOST itself is missing: its old folder was moved aside and the new version had not come in
    // yet. Settling puts the old one back, as "lost amp" below shows, and drops the staged
    // version.
    const fs::path lost = category / "LOST";
    write(category / ".LOST.old-Zz9Yy8" / "data.json", "lost amp");
    write(category / ".LOST.saving-Qq1Ww2" / "data.json", "its new version");
    // The same forms for a folder the caller does not own stay.
    write(category / ".Songs.saving-qwerty" / "song.txt", "mine");
    write(category / ".Gone.old-GGGGGG" / "song.txt", "mine");
    write(category / ".Setlist.restoring" / "song.txt", "mine");
    // Atomic writes killed before their rename.
    write(amp / ".data.json.tmp-123abc", "x");
    // The right form, but for a file that ampFiles does not name, so it stays.
    write(amp / ".notes.txt.tmp-abc123", "mine");
    // Look-alikes and the player's own files stay.
    const std::set<std::string> keptInAmp = {"data.json",
                                             "meta.json",
                                             "background.png",
                                             ".hidden",
                                             ".data.json.tmp-12345",
                                             "data.json.tmp-123456",
                                             ".data.json.tmp-1234567",
                                             ".notes.txt.tmp-abc123"};
    // The ending has exactly six characters after "tmp-": with five or seven, or without the
    // leading dot, it is another name.
    for (const char* name : {".hidden", ".data.json.tmp-12345", "data.json.tmp-123456", ".data.json.tmp-1234567"})
        write(amp / name, "mine");
    fs::create_directories(amp / ".meta.json.tmp-abcdef"); // a folder is no temporary file

    // The caller says which names are its own. It is asked about the bare name, such as AMP for
    // ".AMP.saving-a1B2c3".
    const auto ampIds = [](const std::string& name) { return name == "AMP" || name == "LOST"; };
    const auto ampFiles = [](const std::string& name) { return name == "data.json" || name == "meta.json"; };
    // Three are settled: the stage of AMP, the old folder of LOST put back, and the stage of LOST.
    EXPECT_EQ(settleStagedFolders(category.string(), ampIds), 3);
    // One goes, ".data.json.tmp-123abc"; the folder of the same form is not counted and stays.
    EXPECT_EQ(removeAtomicTemporaries(amp.string(), ampFiles), 1);
    std::set<std::string> expected = keptInAmp;
    expected.insert(".meta.json.tmp-abcdef");
    EXPECT_EQ(namesIn(amp), expected);
    EXPECT_EQ(namesIn(category), (std::set<std::string>{"AMP", "LOST", ".Songs.saving-qwerty", ".Gone.old-GGGGGG",
                                                        ".Setlist.restoring"}));
    EXPECT_EQ(contentOf(lost / "data.json"), "lost amp");
    // One folder only: nothing below it is looked at.
    write(amp / ".data.json.tmp-123abc", "x");
    // Asked about the category, it must not find the file just written one level down in AMP.
    EXPECT_EQ(removeAtomicTemporaries(category.string(), ampFiles), 0);
    EXPECT_TRUE(fs::exists(amp / ".data.json.tmp-123abc"));
}

// The scratch files of an impulse-response import and of a log being trimmed,
// by the names their writers give them.
TEST_F(StagedFolders, ScratchFilesGoByTheirWritersExactNames)
{
    // Imports use ".import.tmp" and then numbers from 2. A log's scratch file has one to eight
    // hexadecimal digits after "_temp", and may end in a number such as "_2".
    const std::set<std::string> scratch = {".import.tmp", ".import2.tmp", ".import12.tmp", "app_temp8f3e21a0.log",
                                           "app_tempbeef2.log", "app_temp1a2b3_2.log"};
    // Near misses: the number 1, another ending, no leading dot, no digits, letters that are not
    // hexadecimal, nine digits. The practice and session files have the right form, but belong to
    // logs the caller does not name.
    const std::set<std::string> kept = {".import1.tmp",         ".import.tmp.wav",   "import.tmp",
                                        "practice_temp2024.log", "app_temp.log",      "app_tempxyz.log",
                                        "app_temp123456789.log", "session_tempfeed.log", "app.log"};
    // Pointers, so the two sets are not copied into the list.
    for (const std::set<std::string>* names : {&scratch, &kept})
        for (const std::string& name : *names)
            write(category / name, "x");
    fs::create_directories(category / ".import3.tmp"); // a folder is no scratch file

    // Three import files and three of the log "app" make six; the folder ".import3.tmp" is not
    // counted.
    EXPECT_EQ(removeImportTemporaries(category.string()) + removeLogTrimTemporaries(category.string(), {"app"}),
              static_cast<int>(scratch.size()));
    std::set<std::string> expected = kept;
    expected.insert(".import3.tmp");
    EXPECT_EQ(namesIn(category), expected);
}
} // namespace staged_folder_test
