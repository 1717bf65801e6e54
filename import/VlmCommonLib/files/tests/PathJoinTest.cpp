/*
 * Checks the path joins against the tables of PathJoinCases.h and one table of its own, with
 * attention to empty parts and to separators at the end.
 */
#include "Files/PathJoin.h"
#include "PathJoinCases.h"

#include <gtest/gtest.h>

using namespace vlm::files;

TEST(PathJoin, TwoParts)
{
    for (const PathConcatCase& c : kPathConcatCases)
        EXPECT_EQ(pathConcat(c.first, c.second), c.expected) << c.first << " + " << c.second;
}

TEST(PathJoin, AppendSeparator)
{
    for (const AppendSeparatorCase& c : kAppendSeparatorCases)
    {
        // A copy, since appendSeparator changes its argument in place.
        std::string path = c.path;
        appendSeparator(path);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

TEST(PathJoin, BaseAndPartsSkipsEmptyParts)
{
    struct Case
    {
        std::string base;
        std::vector<std::string> parts;
        std::string expected;
    };
    // An empty base still gets a separator before the first part: "" with "x" becomes "/x", an
    // absolute path.
    const Case cases[] = {
        {"/b", {"", "x", ""}, "/b/x"},
        {"/b", {"", ""}, "/b"}, // only empty parts: unchanged, no separator
        {"/b/", {"x", "y"}, "/b/x/y"},
        {"", {"x"}, "/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathConcat(c.base, c.parts), c.expected) << c.base;
}

TEST(PathJoin, V2EndsEveryPartWithASeparatorAndDropsTheLast)
{
    for (const PathConcatV2Case& c : kPathConcatV2Cases)
    {
        // joinV2 makes the call from the case; the lambda hands it the function under test.
        const auto join = [](std::string base, std::initializer_list<std::string> parts) {
            return pathConcatV2(std::move(base), parts);
        };
        EXPECT_EQ(joinV2(join, c), c.expected) << c.base;
    }
}
