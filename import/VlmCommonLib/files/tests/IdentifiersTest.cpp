/*
 * Checks the form of new uuids and time stamps, and that fifty uuids made in a row all differ.
 */
#include "Files/Identifiers.h"
#include "Files/SafeNames.h"
#include "IdentifierChecks.h"

#include <gtest/gtest.h>

#include <set>

using namespace vlm::files;

TEST(Identifiers, UuidIsUpperCaseGroupedAndNew)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
    {
        const std::string id = newUpperCaseUuid();
        ASSERT_EQ(id.size(), 36u);
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 13, 18 and 23.
        for (const size_t hyphen : {8u, 13u, 18u, 23u})
            EXPECT_EQ(id[hyphen], '-') << id;
        expectProductUuid(id);
        EXPECT_TRUE(isUpperCaseUuid(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(Identifiers, TimeStampIsUtcIso8601)
{
    const std::string stamp = iso8601TimeNow();
    EXPECT_EQ(stamp.size(), 20u);
    expectIso8601Utc(stamp);
}
