/*
 * Checks that listedAmps flattens a parsed array of categories into the amps that have a text id,
 * each with a way back to its category.
 */
#include "Files/AmpCategoryList.h"

#include <gtest/gtest.h>

using namespace vlm::files;

TEST(AmpCategoryList, ListsAmpsInFileOrderSkippingOtherShapes)
{
    Json::Value categories;
    ASSERT_TRUE(Json::Reader().parse(R"([
        {"category_path": "A", "amps": [{"id": "1"}, {"id": 2}, "3", {"name": "x"}, {"id": "4"}]},
        {"category_path": "B", "amps": {"id": "5"}},
        7,
        {"category_path": "C", "amps": [{"id": "6"}]}
    ])",
                                     categories));
    const std::vector<ListedAmp> amps = listedAmps(categories);
    // "1", "4" and "6" remain: the number 2, the bare "3" and the amp without an id drop out, as
    // do category B, whose amps are no array, and the 7.
    ASSERT_EQ(amps.size(), 3u);
    EXPECT_EQ(amps[0].id, "1");
    EXPECT_EQ(amps[1].id, "4");
    EXPECT_EQ(amps[2].id, "6");
    EXPECT_EQ((*amps[1].category)["category_path"], "A");
    EXPECT_EQ((*amps[2].category)["category_path"], "C");

    for (const char* notAList : {"{}", "null", "\"text\""})
    {
        Json::Value value;
        Json::Reader().parse(notAList, value);
        EXPECT_TRUE(listedAmps(value).empty()) << notAList;
    }
}
