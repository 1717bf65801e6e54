#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Cases of the path joins, shared by every helper class that offers them
// (the application's product helper and the probe's helper).
struct PathConcatCase
{
    const char* first;
    const char* second;
    const char* expected;
};

inline const std::vector<PathConcatCase> kPathConcatCases = {
    {"", "x", "/x"},    // an empty first part still gets the separator
    {"a/", "b", "a/b"}, // no doubled separator
    {"a", "b", "a/b"},
    {"a", "", "a/"}, // an empty second part leaves the separator
    {"/a/b", "c.json", "/a/b/c.json"},
};

struct AppendSeparatorCase
{
    const char* path;
    const char* expected;
};

inline const std::vector<AppendSeparatorCase> kAppendSeparatorCases = {
    {"", "/"},
    {"a", "a/"},
    {"a/", "a/"},
    {"/", "/"},
};

struct PathConcatV2Case
{
    const char* base;
    std::vector<std::string> parts; // at most three
    const char* expected;
};

// Calls a pathConcatV2 (which takes an initializer list) with a case's parts.
template <typename Join>
std::string joinV2(Join join, const PathConcatV2Case& c)
{
    const std::vector<std::string>& p = c.parts;
    switch (p.size())
    {
    case 0: return join(c.base, {});
    case 1: return join(c.base, {p[0]});
    case 2: return join(c.base, {p[0], p[1]});
    default: return join(c.base, {p[0], p[1], p[2]});
    }
}

inline const std::vector<PathConcatV2Case> kPathConcatV2Cases = {
    {"a/", {"b", "c"}, "a/b/c"},
    {"", {"b"}, "/b"},
    {"a", {"b/", ""}, "a/b"}, // a part's own separator is kept, an empty part adds nothing
    {"a", {}, "a"},
    {"", {}, ""},
    {"/d", {"GlobalPresets", "cat", "id"}, "/d/GlobalPresets/cat/id"},
    {"/d", {"", "id"}, "/d/id"},
};

// Runs the two-part and separator cases on a helper class with static
// pathConcat and appendBackslashToPath members.
template <typename Helper>
void expectSharedPathJoins()
{
    for (const PathConcatCase& c : kPathConcatCases)
        EXPECT_EQ(Helper::pathConcat(c.first, c.second), c.expected) << c.first << " + " << c.second;
    for (const AppendSeparatorCase& c : kAppendSeparatorCases)
    {
        std::string path = c.path;
        Helper::appendBackslashToPath(path);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}
