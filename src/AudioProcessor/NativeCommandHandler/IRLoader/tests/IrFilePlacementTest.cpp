// Free numbered names, and placing files without replacing any.
#include "IRLoader/IrFilePlacement.h"

#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ir_file_placement_test
{
namespace fs = std::filesystem;

TEST(IrFilePlacement, NumberedNames)
{
    // A whole number in brackets at the end of the stem counts up, with 9 growing to 10. Empty or
    // non-numeric brackets belong to the name and get a new (2) behind them. The number goes
    // before the last dot only, so a.b.wav gives a.b(2).wav, and a stem that is nothing but a
    // number still counts.
    const std::pair<const char*, const char*> cases[] = {
        {"a.wav", "a(2).wav"},       {"a(2).wav", "a(3).wav"},   {"a(9).wav", "a(10).wav"},
        {"a().wav", "a()(2).wav"},   {"a(x).wav", "a(x)(2).wav"}, {"noext", "noext(2)"},
        {"a.b.wav", "a.b(2).wav"},   {"(4).wav", "(5).wav"},
    };
    for (const auto& [name, next] : cases)
        EXPECT_EQ(vlm::irfiles::nextNumberedName(name), next) << name;
}

TEST(IrFilePlacement, CopiesAndMovesNeverReplaceAFile)
{
    // Each test has a home of its own, so the file count at the end holds only what was placed
    // here.
    const ScopedTempHome home;
    const fs::path folder = home.path() / "category";
    fs::create_directories(folder);
    std::ofstream(home.path() / "new.wav") << "new";
    std::ofstream(folder / "a.wav") << "old";
    std::ofstream(folder / "a(2).wav") << "old 2";

    // a.wav and a(2).wav are both taken, so the search goes on to a(3).wav. The source must
    // survive a copy.
    const juce::File copy = vlm::irfiles::copyUnderFreeName(juce::File((home.path() / "new.wav").string()),
                                                            juce::File(folder.string()), "a.wav");
    EXPECT_EQ(copy.getFileName(), "a(3).wav");
    EXPECT_EQ(copy.loadFileAsString(), "new");
    EXPECT_EQ(juce::File((folder / "a.wav").string()).loadFileAsString(), "old");
    EXPECT_TRUE(fs::exists(home.path() / "new.wav"));

    // The search starts from the wanted name, not from the bare stem: a(2).wav is taken, a(3).wav
    // was just made by the copy, so a(4).wav is the first free one. A move also removes its
    // source.
    const juce::File moved = vlm::irfiles::moveUnderFreeName(juce::File((home.path() / "new.wav").string()),
                                                             juce::File(folder.string()), "a(2).wav");
    EXPECT_EQ(moved.getFileName(), "a(4).wav");
    EXPECT_FALSE(fs::exists(home.path() / "new.wav"));
    // The two old files, the copy and the moved file make four, so nothing was replaced and no
    // extra file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);

    // Into a folder that is not there: nothing moves.
    std::ofstream(home.path() / "stay.wav") << "x";
    // A failed move answers an empty juce::File and leaves the source where it was, so the caller
    // can still use it.
    EXPECT_EQ(vlm::irfiles::moveUnderFreeName(juce::File((home.path() / "stay.wav").string()),
                                              juce::File((home.path() / "none").string()), "stay.wav"),
              juce::File());
    EXPECT_TRUE(fs::exists(home.path() / "stay.wav"));
}
} // namespace ir_file_placement_test
