// Paths from the page: only the product's folders, the resources for
// reading, and what the user picked in a dialog during this run.
#include "NativeCommandHandler/OutsidePathPolicy.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace outside_path_policy_test
{
namespace fs = std::filesystem;

// Each test gets its own temporary tree with "product" as the folder open to reading and writing
// and "bundle" as the one open to reading only; "elsewhere" belongs to neither, so access there
// has to come from a pick.
struct PathPolicyTest : ::testing::Test
{
    PathPolicyTest()
    {
        // The policy member is already built when this body runs, so it is given its folders
        // before they exist on disk.
        for (const char* folder : {"product", "bundle", "elsewhere/picked", "elsewhere/other"})
            fs::create_directories(root / folder);
        // The link makes "product/link-out/other/x.wav" lie inside the product folder by its text,
        // but in "elsewhere/other" on disk.
        fs::create_symlink(root / "elsewhere", root / "product" / "link-out");
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }

    ScopedTempHome home;
    // Declaration order matters here: root needs home, and the policy's initializer calls at(),
    // which reads root.
    fs::path root = home.path();
    OutsidePathPolicy policy{{at("product")}, {at("bundle")}};
};

TEST_F(PathPolicyTest, ReadAndWriteByPlace)
{
    struct Case
    {
        std::string path;
        bool read;
        bool write;
    };
    const Case cases[] = {
        {at("product/snap/1.json"), true, true},
        {at("product"), true, true},
        {at("bundle/HTML/index.html"), true, false},
        {at("elsewhere/other/x.wav"), false, false},
        {at("product/../elsewhere/other/x.wav"), false, false}, // ".." leads out
        {at("product/link-out/other/x.wav"), false, false},     // so does a link
        {at("productx/file"), false, false},                    // a sibling with the same start
        {"/etc/passwd", false, false},
        {"relative/file", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(policy.mayRead(c.path), c.read);
        EXPECT_EQ(policy.mayWrite(c.path), c.write);
    }
}

TEST_F(PathPolicyTest, APickedFolderOrFileIsAcceptedFromThenOn)
{
    const std::string inPicked = at("elsewhere/picked/take.wav");
    // Refused before the pick, which shows that the acceptance below comes from recordPick.
    EXPECT_FALSE(policy.mayRead(inPicked));
    policy.recordPick(at("elsewhere/picked"));
    // This file is never created, so a pick has to count for a path that does not exist yet.
    policy.recordPick(at("elsewhere/one.json"));
    EXPECT_TRUE(policy.mayRead(inPicked));
    EXPECT_TRUE(policy.mayWrite(inPicked));
    EXPECT_TRUE(policy.mayRead(at("elsewhere/one.json")));
    EXPECT_FALSE(policy.mayRead(at("elsewhere/other/x.wav")));
    // The text starts with the picked folder, but ".." leads to its sibling, which was not picked.
    EXPECT_FALSE(policy.mayRead(at("elsewhere/picked/../other/x.wav")));
}
} // namespace outside_path_policy_test
