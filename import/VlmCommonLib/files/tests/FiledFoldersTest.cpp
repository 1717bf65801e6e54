// What a killed pack import leaves in a category folder, settled at the next
// start: a filed amp the list names takes its place, every other filed or
// half-written one goes, and nothing of the player's is touched.
#include "Files/FiledFolders.h"
#include "ScopedTempHome.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace filed_folders_test
{
namespace fs = std::filesystem;
using namespace vlm::files;
using testfiles::contentOf;
using testfiles::namesIn;
using testfiles::write;

// Puts each kind of leftover into one category folder, settles it once, and compares the full set
// of names, so that a folder wrongly removed shows as well as one wrongly kept.
TEST(FiledFolders, AListedFiledAmpTakesItsPlaceAndTheRestGoes)
{
    ScopedTempHome home;
    const fs::path category = home.path() / "Custom";
    const std::string listed = "AAAAAAAA-1111-2222-3333-444444444444";
    const std::string unlisted = "BBBBBBBB-1111-2222-3333-444444444444";
    const std::string placed = "CCCCCCCC-1111-2222-3333-444444444444";
    const std::string halfWritten = "DDDDDDDD-1111-2222-3333-444444444444";
    write(category / filedFolderName(listed) / "data.json", "listed");
    write(category / filedFolderName(unlisted) / "data.json", "unlisted");
    write(category / placed / "data.json", "the amp in place");
    // The list names this id too, but its place is taken: the amp in place stays and the filed
    // copy goes.
    write(category / filedFolderName(placed) / "data.json", "an older copy");
    write(category / filingFolderName(halfWritten) / "data.json", "half");
    // The listed id has both a filed and a half-written folder. Only the filed one may take the
    // place, so its data must read "listed" afterwards, not "half".
    write(category / filingFolderName(listed) / "data.json", "half");
    // The player's own names, and look-alikes, stay.
    const std::set<std::string> players = {".notes.filed", ".aaaaaaaa-1111-2222-3333-444444444444.filed",
                                           "EEEEEEEE-1111-2222-3333-444444444444.filed", ".filed", "Setlist"};
    // Four of these end in ".filed" but miss the form elsewhere: no id, an id in lower case, no
    // leading dot, nothing before the ending.
    for (const std::string& name : players)
        write(category / name / "song.txt", "mine");
    write(category / (".FFFFFFFF-1111-2222-3333-444444444444.filed"), "a file, not a folder");
    // A link under a filed name whose id is not listed. It stays, and nothing may be deleted
    // through it: the song in Setlist is read again below.
    fs::create_directory_symlink(category / "Setlist",
                                 category / filedFolderName("12345678-1111-2222-3333-444444444444"));

    const auto isListed = [&](const std::string& id) { return id == listed || id == placed; };
    // Five folders are settled: the filed ones of listed, unlisted and placed, and the
    // half-written ones of halfWritten and listed. The file and the link do not count.
    EXPECT_EQ(settleFiledFolders(category.string(), isListed), 5);

    std::set<std::string> expected = players;
    expected.insert({listed, placed, ".FFFFFFFF-1111-2222-3333-444444444444.filed",
                     filedFolderName("12345678-1111-2222-3333-444444444444")});
    EXPECT_EQ(namesIn(category), expected);
    EXPECT_EQ(contentOf(category / listed / "data.json"), "listed");
    EXPECT_EQ(contentOf(category / placed / "data.json"), "the amp in place");
    EXPECT_EQ(contentOf(category / "Setlist" / "song.txt"), "mine");
    // A second run finds nothing to do, so settling at every start is harmless to what the first
    // one placed.
    EXPECT_EQ(settleFiledFolders(category.string(), isListed), 0) << "settled once";
    // A category folder that does not exist gives 0.
    EXPECT_EQ(settleFiledFolders((home.path() / "none").string(), isListed), 0);
}
} // namespace filed_folders_test
