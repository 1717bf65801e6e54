/*
 * Checks that a target holds either its whole previous document or the whole next one. The
 * one-call writers for text and JSON come first, then the two steps taken singly: a temporary file
 * written beside the target, and its rename over it. Refused paths and kept permissions follow.
 * Counting the entries of the temporary home shows whether a temporary file was left.
 */
#include "Files/AtomicFile.h"
#include "Files/WholeFile.h"
#include "ScopedTempHome.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace vlm::files;

using testfiles::contentOf;
using testfiles::entriesIn;

TEST(AtomicFile, WritesAndReplacesWholeFilesLeavingNoTemporary)
{
    ScopedTempHome home;
    const fs::path target = home.path() / "doc.json";
    // The length is given because the text holds a NUL: 5 + 1 + 5 = 11 bytes. Without it the
    // string would end after "first".
    EXPECT_TRUE(writeFileAtomically(target.string(), std::string("first\0bytes", 11)));
    EXPECT_EQ(contentOf(target), std::string("first\0bytes", 11)); // binary-safe
    EXPECT_TRUE(writeFileAtomically(target.string(), "x"));
    EXPECT_EQ(contentOf(target), "x");
    // Empty text is a document like others: it leaves a file of no bytes and is not refused.
    EXPECT_TRUE(writeFileAtomically(target.string(), ""));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(entriesIn(home.path()), 1u);
}

TEST(AtomicFile, JsonIsWrittenAsStyledText)
{
    ScopedTempHome home;
    const fs::path target = home.path() / "doc.json";
    Json::Value value;
    value["key"] = "value";
    EXPECT_TRUE(writeJsonFileAtomically(value, target.string()));
    EXPECT_EQ(contentOf(target), value.toStyledString());
}

TEST(AtomicFile, AWriterStoppedAfterItsTemporaryFileLeavesThePreviousDocument)
{
    ScopedTempHome home;
    const fs::path target = home.path() / "doc.json";
    ASSERT_TRUE(writeFileAtomically(target.string(), "previous"));

    std::string error;
    // Stops between the two steps, where a killed writer would: the next text is complete in the
    // temporary file, and the target is not yet touched.
    const std::string temporary = writeTemporaryBeside(target.string(), "next, never committed", error);
    // An empty name is the sign of failure; going on with it would also make front() below read
    // from an empty string.
    ASSERT_FALSE(temporary.empty()) << error;
    EXPECT_EQ(fs::path(temporary).parent_path(), home.path()); // same folder: the rename cannot cross file systems
    EXPECT_EQ(fs::path(temporary).filename().string().front(), '.');
    EXPECT_EQ(contentOf(target), "previous");

    // The second step uses the temporary file up: its name is gone once it has become the target.
    EXPECT_TRUE(replaceWithTemporary(temporary, target.string(), error));
    EXPECT_EQ(contentOf(target), "next, never committed");
    EXPECT_FALSE(fs::exists(temporary));
}

TEST(AtomicFile, FailuresKeepThePreviousFileAndSayWhy)
{
    ScopedTempHome home;
    struct Case
    {
        fs::path path;
        const char* why;
    };
    fs::create_directories(home.path() / "folder");
    const Case cases[] = {
        {home.path() / "missing" / "doc.json", "the folder does not exist"},
        {home.path() / "folder", "a folder is in the way"},
        {"", "no path"},
        {home.path().string() + "/", "no file name"},
    };
    for (const Case& c : cases)
    {
        // A new string for each case, so a reason left by the case before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(writeFileAtomically(c.path.string(), "x", &error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    // A missing folder is a refusal; the writer does not make it on the way.
    EXPECT_FALSE(fs::exists(home.path() / "missing"));
    EXPECT_TRUE(fs::is_directory(home.path() / "folder"));
    // The one entry is "folder", made above.
    EXPECT_EQ(entriesIn(home.path()), 1u) << "no temporary file is left behind";
}

TEST(AtomicFile, AReplacedFileKeepsItsPermissions)
{
    ScopedTempHome home;
    const fs::path target = home.path() / "doc.json";
    ASSERT_TRUE(writeFileAtomically(target.string(), "a"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeFileAtomically(target.string(), "b"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
