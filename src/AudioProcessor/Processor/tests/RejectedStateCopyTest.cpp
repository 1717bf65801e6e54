// The copies of saved states that could not be restored: kept, but not without bound.
#include "Processor/RejectedStateCopy.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rejected_state_copy_test
{
// A sorted set, so the order in which the file system lists the files does not matter.
std::set<juce::String> namesIn(const juce::File& folder)
{
    std::set<juce::String> names;
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, false, "*"))
        names.insert(file.getFileName());
    return names;
}

TEST(RejectedStateCopy, OnlyTheNewestCopiesStayAndNothingElseIsTouched)
{
    ScopedTempHome home;
    const juce::File folder(juce::String(home.path().string()));
    // Six earlier copies, made on six days.
    for (int day = 1; day <= 6; ++day)
        folder.getChildFile("rejected-state-2020010" + juce::String(day) + "-000000.json").replaceWithText("{}");
    // Two files that must survive: one shares only the extension with the copies, the other only
    // the start of the name.
    folder.getChildFile("settings.json").replaceWithText("{}");
    folder.getChildFile("rejected-state-notes.txt").replaceWithText("mine");

    const std::string state = "{\"project\": 1}";
    // The state is passed by pointer and length, and the folder explicitly, so no processor is
    // needed here.
    const juce::File copy = vlm::processor::keepRejectedStateCopy(state.data(), state.size(), folder);
    ASSERT_TRUE(copy.existsAsFile());
    EXPECT_EQ(copy.loadFileAsString(), juce::String(state));
    // The call makes seven copies in all, and five may stay: the new one and those of days 3 to 6.
    // Days 1 and 2, the oldest, are deleted.
    const std::set<juce::String> expected = {copy.getFileName(),
                                             "rejected-state-20200103-000000.json",
                                             "rejected-state-20200104-000000.json",
                                             "rejected-state-20200105-000000.json",
                                             "rejected-state-20200106-000000.json",
                                             "settings.json",
                                             "rejected-state-notes.txt"};
    EXPECT_EQ(namesIn(folder), expected);

    // Copies made in quick succession, many within one second: the last five stay.
    std::vector<juce::String> made;
    // The returned names are collected in the order of the calls, because copies made within one
    // second cannot be put in order by their date and time alone.
    for (int i = 0; i < 12; ++i)
        made.push_back(vlm::processor::keepRejectedStateCopy(state.data(), state.size(), folder).getFileName());
    // With twelve names this checks indices 7 to 11. A name used twice or a wrong order in the
    // clean-up would cost one of them.
    for (std::size_t i = made.size() - 5; i < made.size(); ++i)
        EXPECT_TRUE(folder.getChildFile(made[i]).existsAsFile()) << made[i];
    // The exact count shows that the copies from 2020 and the first of the twelve are gone too.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "rejected-state-*.json").size(),
              vlm::processor::kKeptRejectedStateCopies);
    EXPECT_TRUE(folder.getChildFile("rejected-state-notes.txt").existsAsFile());
}
} // namespace rejected_state_copy_test
