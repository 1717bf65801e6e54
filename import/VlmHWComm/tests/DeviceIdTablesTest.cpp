/*
 * Pins the lookup tables between device numbers and their texts, for block types, amp faces and
 * knob styles. The tests check chosen entries, table sizes and absent keys, so an edit that shifts
 * a number or alters a spelling shows up here.
 */
#include "DeviceIdTables.h"

#include <gtest/gtest.h>

using namespace vlmhw;

namespace
{
// Uses find because at would throw on an absent key.
template <typename Map, typename Key>
bool has(const Map& map, const Key& key)
{
    return map.find(key) != map.end();
}
} // namespace

TEST(DeviceIdTables, BlockTypesBothWays)
{
    // The tables are not mirror images. Ids 17 and 18 repeat the texts of 4 and 5, and the way
    // back gives the lower id, which accounts for 50 ids against 48 texts.
    const auto& toId = GetFxStringToIdTable();
    const auto& toText = GetFxIdToStringTable();
    EXPECT_EQ(toId.at("mivo.eq1"), 4);
    EXPECT_EQ(toId.at("mivo.eq2"), 5);
    EXPECT_EQ(toText.at(4), "mivo.eq1");
    EXPECT_EQ(toText.at(17), "mivo.eq1");
    EXPECT_EQ(toText.at(5), "mivo.eq2");
    EXPECT_EQ(toText.at(18), "mivo.eq2");
    EXPECT_FALSE(has(toText, 31));
    EXPECT_FALSE(has(toText, 51));
    EXPECT_EQ(toId.at("mivo.zreq1"), FX_ZREQ1);
    EXPECT_EQ(FX_ZREQ1, 15);
    EXPECT_EQ(toId.at("mivo.cab2celestion"), 50);
    EXPECT_EQ(toText.size(), 50u);
    EXPECT_EQ(toId.size(), 48u);
    // Every number the text table gives leads back to the same text.
    for (const auto& [text, id] : toId)
        EXPECT_EQ(toText.at(id), text);
}

TEST(DeviceIdTables, FacesAndKnobStylesMatchExactly)
{
    const auto& faces = GetAmpuiTypeStringToIdTable();
    const auto& knobs = GetKonbStringToIdTable();
    EXPECT_EQ(faces.at("none"), 0);
    EXPECT_EQ(faces.at("700RB ll"), 1);
    EXPECT_FALSE(has(faces, "700RB II"));
    EXPECT_EQ(faces.at("Tweed Lux"), 31);
    EXPECT_EQ(GetAmpuiTypeIdToStringTable().size(), 32u);
    EXPECT_EQ(GetAmpuiTypeIdToStringTable().at(0), "none");
    EXPECT_EQ(knobs.at("Acoustic360"), 0);
    EXPECT_EQ(knobs.at("Mesa"), 8);
    // Keys are compared exactly: a different case or a trailing space counts as another key.
    EXPECT_FALSE(has(knobs, "mesa"));
    EXPECT_FALSE(has(knobs, "Mesa "));
    EXPECT_EQ(GetKonbIdToStringTable().at(10), "TS909");
    EXPECT_EQ(GetKonbIdToStringTable().size(), 11u);
}
