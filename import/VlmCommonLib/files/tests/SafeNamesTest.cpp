/*
 * Checks which names may stand as a single path component and which texts count as an upper-case
 * uuid, each from a table of accepted and refused values.
 */
#include "Files/SafeNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace vlm::files;

TEST(SafeNames, FileNames)
{
    struct Case
    {
        std::string name;
        bool safe;
        const char* why;
    };
    // The name with the NUL is built with its length, 3, or it would end at "a" and pass as a
    // plain name. The limit counts bytes: 255 pass, 256 do not. "Ü" is made of bytes above 127,
    // which must not be taken for control characters, even where char is signed and they are
    // negative.
    const Case cases[] = {
        {"", false, "empty"},
        {"../x", false, "climbs out"},
        {"..", false, "parent folder"},
        {".", false, "the folder itself"},
        {"a/b", false, "two components"},
        {"a\\b", false, "backslash"},
        {std::string("a\0b", 3), false, "NUL"},
        {"a\nb", false, "control character"},
        {"a\x7f", false, "DEL"},
        {std::string(256, 'n'), false, "longer than 255 bytes"},
        {std::string(255, 'n'), true, "255 bytes"},
        {"My Amp 1.json", true, "plain name"},
        {".hidden", true, "hidden file"},
        {"Überdrive", true, "UTF-8 letters"},
        {"mivo.IRLoader", true, "block id"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeFileName(c.name), c.safe) << c.why;
}

TEST(SafeNames, Ids)
{
    struct Case
    {
        const char* id;
        bool valid;
    };
    // The short and the long id have 35 and 37 characters. The ones with a slash for a hyphen and
    // with a leading G have the right 36, so only a look at each character refuses them.
    const Case cases[] = {
        {"5FD68088-39A3-4A76-A422-F3EA6D8ED68A", true},   {"5fd68088-39a3-4a76-a422-f3ea6d8ed68a", false}, // lower case
        {"5FD6808839A34A76A422F3EA6D8ED68A", false},                                                       // no hyphens
        {"5FD68088-39A3-4A76-A422-F3EA6D8ED68", false},                                                    // short
        {"5FD68088-39A3-4A76-A422-F3EA6D8ED68AA", false}, {"5FD68088-39A3-4A76-A422/F3EA6D8ED68A", false},
        {"../../../../../../../../../etc/passwd", false}, {"", false},
        {"GFD68088-39A3-4A76-A422-F3EA6D8ED68A", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUpperCaseUuid(c.id), c.valid) << c.id;
}
