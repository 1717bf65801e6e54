/*
 * Checks the ReorderPreset, RenamePreset and ExchangePreset commands on a simulated head,
 * comparing the cached preset list with what the device holds. SetUp gives every cached slot a
 * name made from its index, so a moved preset can be followed by name. Reorder and rename report
 * their outcome in the answer, while exchange answers false and sends the outcome in a later
 * notice. Faults injected into the device refuse a chosen upload, which shows what the cache and
 * the open amp keep after a partial write.
 */
#include "JsonObject.h"
#include "RemoteFixture.h"

#include "VlmModel/Amp2Model.h"

#include <gtest/gtest.h>

namespace
{
// A head whose cached slots hold the default amp, each under its own name.
struct RemotePresetOrder : RemoteFixture
{
    void SetUp() override
    {
        RemoteFixture::SetUp();
        // The list gets one empty object per slot before the loop saves a named amp into each.
        head.context->SetPresetList(
            std::vector<Json::Value>(head.context->GetPresetSlotCount(), Json::Value(Json::objectValue)));
        const int models = static_cast<int>(head.context->GetPresetModelCount());
        // The model is the remainder and the type the quotient. With five models to a type, slot 8
        // is type 1, model 3 and is named "P8".
        for (int slot = 0; slot < static_cast<int>(head.context->GetPresetSlotCount()); ++slot)
            ASSERT_TRUE(processor.getPresetManager().saveDeviceAmp(*head.context, "P" + std::to_string(slot),
                                                                   slot % models, slot / models, ""));
    }
    int slotOf(int type, int model) const { return head.context->ToSlotIndex(type, model); }
    std::string cachedName(int type, int model) const
    {
        return head.context->GetPresetList()[static_cast<std::size_t>(slotOf(type, model))]["meta"]["displayName"]
            .asString();
    }
    // The name of the preset the device holds in a slot; "" for one never written.
    std::string deviceName(int type, int model)
    {
        const int slot = slotOf(type, model);
        // The bytes are copied out inside the callback and decoded after it, so the device's state
        // is not used outside WithState.
        const auto bytes = head.link->device.WithState([slot](SimulatedDeviceState& s) {
            const auto found = s.presets.find(slot);
            return found != s.presets.end() ? found->second : std::vector<uint8_t>{};
        });
        if (bytes.empty())
            return {};
        return head.context->GetBinaryPresetConverter()->GetMetaJson(bytes)["displayName"].asString();
    }
    std::vector<std::string> cachedRow(int type) const
    {
        std::vector<std::string> names;
        for (int model = 0; model < static_cast<int>(head.context->GetPresetModelCount()); ++model)
            names.push_back(cachedName(type, model));
        return names;
    }
    Amp2Model& amp() { return *processor.GetAppModel().project()->amp2(); }
    void ampCameFrom(int type, int model)
    {
        amp().set("type", __VlmValue__<int>(type), nullptr);
        amp().set("model", __VlmValue__<int>(model), nullptr);
    }
    static Json::Value reorder(int type, int from, int to)
    {
        return jsonObject({{"type", type}, {"from_model", from}, {"to_model", to}});
    }
    static Json::Value exchange(int fromType, int fromModel, int toType, int toModel)
    {
        return jsonObject(
            {{"from_type", fromType}, {"from_model", fromModel}, {"to_type", toType}, {"to_model", toModel}});
    }
    // The one exchange notice, once the worker and the message thread are done.
    std::string exchangeNotice()
    {
        const auto found = page->waitForScripts("Remote.ExchangePresetResult", 1);
        // No notice and two notices both give an empty string, which matches no expected text, so
        // a repeated notice fails the test too.
        return found.size() == 1 ? found[0] : std::string();
    }

    SimulatedHead head;
};

TEST_F(RemotePresetOrder, ReorderMovesThePresetAndShiftsTheOthersOnDeviceAndCache)
{
    // The second case starts from the row the first one left. Moving 3 to 1 puts P8 in front of P6
    // and P7, and moving 1 to 3 brings the first order back.
    const struct
    {
        int from;
        int to;
        std::vector<std::string> row;
    } cases[] = {
        {3, 1, {"P5", "P8", "P6", "P7", "P9"}},
        {1, 3, {"P5", "P6", "P7", "P8", "P9"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(remote("ReorderPreset", reorder(1, c.from, c.to)), true);
        EXPECT_EQ(cachedRow(1), c.row) << c.from << " to " << c.to;
        // The slots from the lower to the higher model are the ones a move changes, here 1 to 3,
        // so the device is compared there and not at models 0 and 4.
        const int low = std::min(c.from, c.to);
        const int high = std::max(c.from, c.to);
        for (int model = low; model <= high; ++model)
            EXPECT_EQ(deviceName(1, model), c.row[static_cast<std::size_t>(model)]) << model;
    }
}

TEST_F(RemotePresetOrder, AFailedShiftingUploadAnswersFalseAndTheCacheFollowsTheDevice)
{
    // The first upload passes, the first shifting one is refused.
    head.link->device.InjectFault(1, 1, {SimulatedFault::RefuseAck, {}, -1, 1});
    EXPECT_EQ(remote("ReorderPreset", reorder(1, 3, 1)), false);
    // P8 was uploaded to model 1 before the refusal, and the cache still has it at model 3 as
    // well, because the rotation is not applied when an upload fails.
    EXPECT_EQ(cachedName(1, 3), "P8") << "not rotated";
    EXPECT_EQ(cachedName(1, 4), "P9");
    // The written slot and the refused one hold what the device holds.
    for (int model : {1, 2})
        EXPECT_EQ(cachedName(1, model), deviceName(1, model)) << "reloaded slot " << model;
    EXPECT_EQ(cachedName(1, 1), "P8");
}

TEST_F(RemotePresetOrder, RenameKeepsTheNameAndUploadsIt)
{
    EXPECT_EQ(remote("RenamePreset", jsonObject({{"name", ""}, {"type", 2}, {"model", 1}})), true);
    EXPECT_EQ(cachedName(2, 1), "");
    EXPECT_EQ(deviceName(2, 1), "");
    // deviceName gives "" both for an empty name and for a slot never written, so the count is
    // what proves that the upload took place.
    EXPECT_TRUE(head.link->device.WithState([&](SimulatedDeviceState& s) { return s.presets.count(slotOf(2, 1)); }));

    head.link->device.InjectFault(1, 1, {SimulatedFault::RefuseAck});
    // Unlike a failed reorder, a failed rename does not bring the cache back to the device's
    // content: the cache says "Lead" although the answer is false.
    EXPECT_EQ(remote("RenamePreset", jsonObject({{"name", "Lead"}, {"type", 2}, {"model", 1}})), false);
    EXPECT_EQ(cachedName(2, 1), "Lead") << "a failed upload keeps the new name";
    EXPECT_EQ(remote("RenamePreset", jsonObject({{"name", "x"}, {"type", 9}, {"model", 1}})), false) << "off the grid";
    EXPECT_EQ(cachedName(0, 1), "P1");
}

TEST_F(RemotePresetOrder, ExchangeMovesTheOpenAmpAlongAndNotifiesTrue)
{
    // The open amp is marked as coming from type 1, model 4, one side of the exchange. When its
    // preset moves to type 0, model 2, the amp's type and model must follow.
    ampCameFrom(1, 4);
    EXPECT_EQ(remote("ExchangePreset", exchange(0, 2, 1, 4)), false) << "the outcome comes as a notice";
    EXPECT_EQ(exchangeNotice(), R"(Native.onNativeNotify("Remote.ExchangePresetResult",true))");
    EXPECT_EQ(amp().getInt("type"), 0);
    EXPECT_EQ(amp().getInt("model"), 2);
    // P2 and P9 are the names SetUp gave these slots (0 * 5 + 2 and 1 * 5 + 4), now swapped in the
    // cache and on the device.
    EXPECT_EQ(cachedName(0, 2), "P9");
    EXPECT_EQ(cachedName(1, 4), "P2");
    EXPECT_EQ(deviceName(0, 2), "P9");
    EXPECT_EQ(deviceName(1, 4), "P2");
}

TEST_F(RemotePresetOrder, AFailedSecondUploadNotifiesFalseAndLeavesTheAmp)
{
    ampCameFrom(1, 4);
    // The first upload passes and the second is refused, so the device is left with half an
    // exchange.
    head.link->device.InjectFault(1, 1, {SimulatedFault::RefuseAck, {}, -1, 1});
    remote("ExchangePreset", exchange(0, 2, 1, 4));
    EXPECT_EQ(exchangeNotice(), R"(Native.onNativeNotify("Remote.ExchangePresetResult",false))");
    // The amp's origin changes only with a complete exchange, so it still points to type 1, model
    // 4.
    EXPECT_EQ(amp().getInt("type"), 1);
    EXPECT_EQ(amp().getInt("model"), 4);
    // The cache holds what the device holds after the partial write.
    for (const auto& [type, model] : {std::pair{0, 2}, std::pair{1, 4}})
        EXPECT_EQ(cachedName(type, model), deviceName(type, model)) << type << "," << model;
}

TEST_F(RemotePresetOrder, AnExchangeThatCannotBeEncodedStillNotifiesFalse)
{
    // A text in place of the amp's data makes this entry impossible to encode, while the other
    // side of the exchange stays valid.
    head.context->UpdatePresetEntry(static_cast<std::size_t>(slotOf(0, 2)),
                                    [](Json::Value& entry) { entry["data"] = "not an amp"; });
    remote("ExchangePreset", exchange(0, 2, 1, 4));
    EXPECT_EQ(exchangeNotice(), R"(Native.onNativeNotify("Remote.ExchangePresetResult",false))");
    EXPECT_TRUE(log.has("ExchangePreset, invalid binary preset content"));
    EXPECT_EQ(cachedName(1, 4), "P9");
    // No upload frame reached the device, so the failed encoding stops the exchange before the
    // valid preset is written over the other slot.
    EXPECT_TRUE(head.link->device.ReceivedFrames(1, 1).empty());
}
} // namespace
