/*
 * Checks the mapping from a program's path to a numeric host code, first on a table of made-up
 * paths and then on the test program itself.
 */
#include "utility/PluginHostType.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PluginHostType, CodesByTheFirstMatchingRow)
{
    struct Case
    {
        const char* path;
        int code;
    };
    // Rows with similar names guard the rule order: "Cubase 8.5" must give 20 and "Studio One 3"
    // must give 30, even though the latter's file name has no 3.
    const Case cases[] = {
        {"/opt/MIVO AMP 2/MIVO AMP 2", 0},
        {"/Applications/Cubase 8.5.app/Contents/MacOS/Cubase 8.5", 20},
        {"/Applications/Cubase 9.app/Contents/MacOS/Cubase 9", 17},
        {"/usr/local/bin/cubase 4", 14},
        {"/Applications/Cubase 7.app/Contents/MacOS/Cubase 7", 19},
        // Exact comparison: lower case misses "Logic", and nothing else matches.
        {"/Applications/logic pro", 0},
        {"/Applications/Logic Pro X", 6},
        // A path rule matches anywhere, folders included, before any name rule.
        {"/Volumes/Live 8.0.4/Contents/MacOS/Live", 3},
        {"/Applications/Ableton/Live", 4},
        {"/opt/Studio One 3/bin/Studio One", 30},
        {"/opt/Studio One/bin/studio", 31},
        {"/usr/bin/reaper", 11},
        {"/opt/bitwig-studio/Bitwig Studio", 32},
        {"/opt/WaveLab 7/wavelab", 23},
        {"/opt/x/digital performer", 0},
        {"/opt/x/Digital Performer", 29},
        {"Pro Tools", 9},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginHostType::hostTypeForPath(c.path), c.code) << c.path;
}

TEST(PluginHostType, TheRunningProgramIsItsOwnHost)
{
    const std::string path = PluginHostType::getHostPath();
    // On Linux /proc/self/exe is a link to the running program, and canonical resolves it to the
    // real path.
    EXPECT_EQ(path, std::filesystem::canonical("/proc/self/exe").string());
    // Comparing with the path's own code keeps the test independent of where the binary was built.
    EXPECT_EQ(PluginHostType::getHostType(), PluginHostType::hostTypeForPath(path));
}
