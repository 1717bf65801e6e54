/*
 * Checks the two questions that guard changes to the file system. pathIsInside must see through
 * links and dot-dot, also for paths not yet created, and isChangeablePath must refuse relative
 * paths and whatever sits directly under "/". Each table row is one path with its expected answer.
 */
#include "Files/PathGuard.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace vlm::files;

TEST(PathGuard, PathIsInsideItsRootOnly)
{
    ScopedTempHome home;
    const fs::path root = home.path() / "root";
    fs::create_directories(root / "sub");
    fs::create_directories(home.path() / "outside");
    // By its text alone a path through either link lies under the root; only following the links
    // tells the one leading out from the one that stays in.
    fs::create_directory_symlink(home.path() / "outside", root / "link-out");
    fs::create_directory_symlink(root / "sub", root / "link-in");

    struct Case
    {
        fs::path path;
        bool inside;
        const char* why;
    };
    // Joining with "/" keeps ".." as written, so the guard itself has to work it out. "rootling"
    // begins with the same letters as the root, which a bare prefix comparison would accept.
    const Case cases[] = {
        {root / "sub", true, "existing folder"},
        {root / "sub" / "new.json", true, "not yet created"},
        {root / "a" / "b" / "c", true, "deeper, not yet created"},
        {root / "link-in" / "x", true, "link that stays inside"},
        {root / "link-out", false, "symbolic link leading out"},
        {root / "link-out" / "x.json", false, "file behind a link leading out"},
        {root / ".." / "outside", false, "climbs out"},
        {root / "sub" / ".." / ".." / "x", false, "climbs out through a real folder"},
        {root, false, "the root itself"},
        {root.string() + "/", false, "the root with a separator"},
        {home.path() / "rootling", false, "a sibling sharing the prefix"},
        {"", false, "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathIsInside(root.string(), c.path.string()), c.inside) << c.why;
    // An empty root contains nothing, though every text begins with the empty one.
    EXPECT_FALSE(pathIsInside("", (root / "sub").string()));
}

TEST(PathGuard, RootThroughALinkStillContainsItsChildren)
{
    ScopedTempHome home;
    fs::create_directories(home.path() / "real" / "x");
    fs::create_directory_symlink(home.path() / "real", home.path() / "alias");
    // The root comes by its alias and the child by its real place, so the root has to be resolved
    // too before the two are compared.
    EXPECT_TRUE(pathIsInside((home.path() / "alias").string(), (home.path() / "real" / "x").string()));
}

TEST(PathGuard, NoChangesAtTheTopLevel)
{
    struct Case
    {
        const char* path;
        bool changeable;
    };
    // What counts is the place the path ends at: "/a/.." is "/" and "/a/b/../../c" is "/c", both
    // too high, while "/home/user" has two levels and passes.
    const Case cases[] = {
        {"", false},
        {"/", false},
        {"/data.json", false}, // an empty category folder joined with a file name
        {"/GlobalPresets", false},
        {"//x", false},
        {"/a/..", false},
        {"relative/file", false},
        {"/a/b/../../c", false},
        {"/home/user", true},
        {"/tmp/x/data.json", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isChangeablePath(c.path), c.changeable) << c.path;
}
