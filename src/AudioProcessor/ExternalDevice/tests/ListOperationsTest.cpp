/*
 * Exercises the list operations of HardwareDeviceContext on a fake device: moving and swapping
 * presets, slot arithmetic, reloading one slot, grouping by category and merging custom controls.
 * Each test builds a Rig, which joins a log, a fake model and a context with a filled preset list,
 * then compares the display names in the list or the events in the log. The last test drops the
 * model to see what the context still answers.
 */
#include "ExternalDevice/HardwareDeviceContext.h"
#include "RecordingDelegation.h"
#include "ScopedTempHome.h"

#include <gtest/gtest.h>

namespace list_operations_test
{
// A request that needs no real device.
class NoRequest : public VlmDeviceSession
{
public:
    bool Perform(VlmDevice*) override { return true; }
};

// A context over a fake device, its list read as if connected.
struct Rig
{
    explicit Rig(vlmhw::DeviceType type) : model(std::make_shared<FakeDeviceModel>(type, log)), context(model)
    {
        std::vector<Json::Value> list;
        for (int slot = 0; slot < model->GetPresetSlotCount(); ++slot)
            list.push_back(JsonTextConverter::Document("slot " + std::to_string(slot)));
        // The list is handed over directly instead of being downloaded; its names match the
        // presets that the model starts with.
        context.SetPresetList(list);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Json::Value& entry : context.GetPresetList())
            result.push_back(entry["meta"]["displayName"].asString());
        return result;
    }

    // Members are built in this order and destroyed in reverse: the temporary home is there before
    // the context and outlasts it, and the log outlives the model that refers to it.
    ScopedTempHome home;
    EventLog log;
    std::shared_ptr<FakeDeviceModel> model;
    HardwareDeviceContext context;
};

// Gives the names expected after a change: the listed slots first, then the untouched ones up to
// count. {1, 2, 3, 4, 0} with 25 continues at slot 5, and an empty list means the original order.
// The listed slots must be a reordering of the first ones, or names would repeat.
std::vector<std::string> slotNames(std::initializer_list<int> slots, int count)
{
    std::vector<std::string> names;
    for (int slot : slots)
        names.push_back("slot " + std::to_string(slot));
    for (int slot = static_cast<int>(names.size()); slot < count; ++slot)
        names.push_back("slot " + std::to_string(slot));
    return names;
}

TEST(ListOperations, RotateMovesOneDocumentAndShiftsTheOthers)
{
    Rig head(vlmhw::kDeviceTypeHead);
    // The arguments are type, source and target. Moving 0 to 4 shifts slots 1 to 4 down by one,
    // and the reverse call restores the order.
    head.context.RotatePreset(0, 0, 4);
    EXPECT_EQ(head.names(), slotNames({1, 2, 3, 4, 0}, 25));
    head.context.RotatePreset(0, 4, 0);
    EXPECT_EQ(head.names(), slotNames({}, 25));
    head.context.RotatePreset(1, 3, 3);
    EXPECT_EQ(head.names(), slotNames({}, 25));
}

TEST(ListOperations, ExchangeSwapsTwoSlotsAndLeavesShortListsAlone)
{
    Rig head(vlmhw::kDeviceTypeHead);
    head.context.ExchangePreset(0, 1, 1, 2); // slots 1 and 7
    std::vector<std::string> expected = slotNames({}, 25);
    std::swap(expected[1], expected[7]);
    EXPECT_EQ(head.names(), expected);
    // Both types come first and then both models, so this swaps slot 7 with itself and nothing
    // moves. Read as two pairs it would wrongly seem to swap slots 6 and 12.
    head.context.ExchangePreset(1, 1, 2, 2);
    EXPECT_EQ(head.names(), expected);

    // One entry is far fewer than the device's 25 slots, and the call has to leave such a list as
    // it is.
    head.context.SetPresetList({JsonTextConverter::Document("only")});
    head.context.ExchangePreset(0, 0, 0, 0);
    EXPECT_EQ(head.names(), std::vector<std::string>{"only"});
}

TEST(ListOperations, SlotIndexChecksBothCoordinates)
{
    Rig head(vlmhw::kDeviceTypeHead);
    struct Case
    {
        int type, model, slot;
    };
    // A valid pair gives type * 5 + model, so 1,2 is slot 7. Checking only the sum would let bad
    // pairs through: -1,6 adds up to 1 and 0,5 to 5. Refused pairs give 0, which is also the slot
    // of 0,0, so the result alone does not reveal a refusal.
    for (const Case& c : {Case{1, 2, 7}, Case{4, 4, 24}, Case{0, 5, 0}, Case{5, 0, 0}, Case{-1, 6, 0}, Case{1, -1, 0}})
        EXPECT_EQ(head.context.ToSlotIndex(c.type, c.model), c.slot) << c.type << "," << c.model;
}

TEST(ListOperations, SyncReloadsTheSlotOfTypeAndModelAndRefusesOthers)
{
    Rig head(vlmhw::kDeviceTypeHead);
    head.model->presets[7] = JsonTextConverter::Encode(JsonTextConverter::Document("saved on device"));
    head.context.UpdatePresetEntry(7, [](Json::Value& entry) { entry["isCorrupted"] = true; });
    // Empties the log so that the next reading holds only what the sync asks for.
    head.log.taken();

    // Slot 7 must be split back into type 1 and model 2, as 7 / 5 and 7 % 5, before the device is
    // asked.
    EXPECT_TRUE(head.context.SyncDevicePreset(7));
    EXPECT_EQ(head.log.taken(), std::vector<std::string>{"download 1,2"});
    const Json::Value entry = head.context.GetPresetList()[7];
    EXPECT_EQ(entry["meta"]["displayName"], "saved on device");
    EXPECT_TRUE(entry["isCorrupted"].asBool()) << "the mark stays";
    EXPECT_EQ(entry["icon"].asString().rfind("data:image/png;base64,", 0), 0u);

    // 25 is the first number past the head's last slot, 24.
    EXPECT_FALSE(head.context.SyncDevicePreset(25));
    EXPECT_TRUE(head.log.taken().empty()) << "nothing asked of the device";
}

TEST(ListOperations, CategoriesFollowTheDeviceKind)
{
    Rig mini(vlmhw::kDeviceTypeMini);
    // With eight models per type, slot 9 is the second entry of the second group, 9 - 8 = 1.
    mini.context.UpdatePresetEntry(9, [](Json::Value& entry) { entry["isCorrupted"] = true; });
    const Json::Value groups = mini.context.MakePresetWithCategoryAndDescription();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]["category"], "Red");
    EXPECT_EQ(groups[1]["category"], "Green");
    EXPECT_EQ(groups[1]["description"], "");
    EXPECT_EQ(groups[1]["sortOrder"], 1);
    ASSERT_EQ(groups[0]["amps"].size(), 8u);
    ASSERT_EQ(groups[1]["amps"].size(), 8u);
    EXPECT_EQ(groups[1]["amps"][0]["displayName"], "slot 8");
    EXPECT_TRUE(groups[1]["amps"][1]["isCorrupted"].asBool());
    // An unmarked preset has no such member at all, rather than one set to false.
    EXPECT_FALSE(groups[1]["amps"][0].isMember("isCorrupted"));

    Rig head(vlmhw::kDeviceTypeHead);
    const Json::Value headGroups = head.context.MakePresetWithCategoryAndDescription();
    ASSERT_EQ(headGroups.size(), 5u);
    EXPECT_EQ(headGroups[4]["category"], "Metal");
    EXPECT_EQ(headGroups[4]["amps"].size(), 5u);

    // With 24 entries for 25 slots the answer is null, not a set of partly filled groups.
    head.context.SetPresetList(std::vector<Json::Value>(24, JsonTextConverter::Document("short")));
    EXPECT_TRUE(head.context.MakePresetWithCategoryAndDescription().isNull());
}

TEST(ListOperations, CustomListsMergeOnlyWhatTheDeviceTook)
{
    Rig head(vlmhw::kDeviceTypeHead);
    head.context.SetCustomCCList({CustomCCData{0, 20, 3}});
    head.model->answers = false;
    // The device refuses the change, so the cached list must keep control number 20.
    EXPECT_FALSE(head.context.UpdateCustomCC({CustomCCData{0, 21, 3}}));
    ASSERT_EQ(head.context.GetCustomCCList().size(), 1u);
    EXPECT_EQ(head.context.GetCustomCCList()[0].control_number, 20);

    head.model->answers = true;
    // Entries are matched by knob. The one for knob 3 matches and takes number 21 but keeps group
    // 0, although the update says group 1; knob 4 is new and is appended.
    EXPECT_TRUE(head.context.UpdateCustomCC({CustomCCData{1, 21, 3}, CustomCCData{0, 30, 4}}));
    const std::vector<CustomCCData> merged = head.context.GetCustomCCList();
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].control_number, 21);
    EXPECT_EQ(merged[0].group, 0) << "a match changes only its control number";
    const int32_t knob = merged[1].knob;
    EXPECT_EQ(knob, 4);

    // Both entries start with 2 and differ in the second value, yet the later one replaces the
    // earlier instead of joining it.
    head.context.UpdateCustomSwitchKnob(CustomSwitchKnobData{2, 1, 5, 6});
    head.context.UpdateCustomSwitchKnob(CustomSwitchKnobData{2, 3, 7, 8});
    ASSERT_EQ(head.context.GetCustomSwitchKnobList().size(), 1u);
    const int32_t block = head.context.GetCustomSwitchKnobList()[0].dsp_block_id;
    EXPECT_EQ(block, 7);
}

TEST(ListOperations, AContextWhoseDeviceWentFailsItsDeviceOperations)
{
    Rig head(vlmhw::kDeviceTypeHead);
    // The pair is type, then model, the reverse of the order in which the model fills its outputs.
    EXPECT_EQ(head.context.GetCurrentPresetSlot(), std::make_pair(1, 2));
    EXPECT_TRUE(head.context.Perform(NoRequest()));
    // The Rig gives up its pointer, and the checks below rely on the context not keeping the
    // device alive itself.
    head.model.reset();
    EXPECT_FALSE(head.context.Perform(NoRequest()));
    // Before the reset this pair gave slot 7; without a device it gets the same 0 as a pair out of
    // range.
    EXPECT_EQ(head.context.ToSlotIndex(1, 2), 0);
    EXPECT_EQ(head.context.GetCurrentPresetSlot(), std::make_pair(-1, -1));
    EXPECT_EQ(head.context.GetPreviewSlotIndex(), -1);
    EXPECT_EQ(head.context.GetUUID(), nullptr);
    EXPECT_FALSE(head.context.SyncDevicePreset(1));
    EXPECT_TRUE(head.context.MakePresetWithCategoryAndDescription().isNull());
    EXPECT_EQ(head.context.GetPresetList().size(), 25u) << "the cached list stays readable";
}
} // namespace list_operations_test
