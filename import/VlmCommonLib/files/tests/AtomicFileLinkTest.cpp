// Links are written through; what is no regular file is refused.
#include "Files/AtomicFile.h"

#include "ScopedTempHome.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using testfiles::contentOf;
using testfiles::entriesIn;

namespace
{
bool write(const fs::path& path, const std::string& text, std::string& error)
{
    return vlm::files::writeFileAtomically(path.string(), text, &error);
}
} // namespace

TEST(AtomicFileLinks, MakesAndReplacesAFileKeepingItsPermissions)
{
    ScopedTempHome home;
    const fs::path file = home.path() / "doc.json";
    std::string error;
    ASSERT_TRUE(write(file, "first", error)) << error;
    EXPECT_EQ(contentOf(file), "first");
    // Owner read and write only: a replacement made with wider default permissions would show in
    // the check after the second write.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(write(file, "second, longer", error)) << error;
    EXPECT_EQ(contentOf(file), "second, longer");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entriesIn(home.path()), 1u); // no temporary file left
}

TEST(AtomicFileLinks, ALinkStaysALinkAndItsTargetIsReplaced)
{
    ScopedTempHome home;
    fs::create_directories(home.path() / "real");
    const fs::path target = home.path() / "real" / "doc.json";
    // The unnamed stream closes at the end of the statement, so "old" is in the file before the
    // write below starts.
    std::ofstream(target) << "old";
    fs::create_symlink("real/doc.json", home.path() / "link.json"); // relative, read from the link's folder
    // A link to a link: the write has to follow link2.json to link.json and from there to
    // real/doc.json.
    fs::create_symlink(home.path() / "link.json", home.path() / "link2.json");
    std::string error;
    ASSERT_TRUE(write(home.path() / "link2.json", "new", error)) << error;
    // A rename onto the path as given would have put a regular file in the link's place and left
    // the target old.
    EXPECT_TRUE(fs::is_symlink(home.path() / "link.json"));
    EXPECT_TRUE(fs::is_symlink(home.path() / "link2.json"));
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(vlm::files::atomicWriteTarget((home.path() / "link2.json").string()), target.string());
    EXPECT_EQ(entriesIn(home.path() / "real"), 1u);
}

TEST(AtomicFileLinks, WhatIsNoRegularFileIsRefusedAndLeftAsItWas)
{
    ScopedTempHome home;
    fs::create_directories(home.path() / "folder");
    fs::create_directory_symlink(home.path() / "folder", home.path() / "folderLink");
    // Each link names the other, so following them never ends at a file. The first one dangles
    // until the second is made, which create_symlink allows.
    fs::create_symlink(home.path() / "loopA", home.path() / "loopB");
    fs::create_symlink(home.path() / "loopB", home.path() / "loopA");
    // One path for each kind of refusal: a folder, a link to one, a device, links in a circle, and
    // a file whose folder is missing.
    for (const fs::path& path : {home.path() / "folder", home.path() / "folderLink", fs::path("/dev/null"),
                                 home.path() / "loopA", home.path() / "missing" / "doc.json"})
    {
        std::string error;
        EXPECT_FALSE(write(path, "x", error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    EXPECT_TRUE(fs::is_directory(home.path() / "folder"));
    EXPECT_TRUE(fs::is_empty(home.path() / "folder"));
    EXPECT_TRUE(fs::is_symlink(home.path() / "folderLink"));
    // A rename over the device, possible for a run with enough rights, would have left a regular
    // file here.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The four are folder, folderLink, loopA and loopB: no temporary file stayed, and the folder
    // "missing" was not made.
    EXPECT_EQ(entriesIn(home.path()), 4u);
}
