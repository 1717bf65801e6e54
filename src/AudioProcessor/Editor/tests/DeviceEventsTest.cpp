// A connected device's own messages (knobs, switches, presets picked or saved
// on the device) reach the open amp and the page: driven through the
// simulated device's unsolicited messages.
#include "AmpDocumentJson.h"
#include "EditorFixture.h"
#include "SimulatedHead.h"

#include "BinaryPresetHelper.h"
#include "DeviceIdTables.h"
#include "DeviceKnobMapping.h"
#include "Editor/DeviceEventHandler.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"

#include <cmath>
#include <cstring>
#include <random>

namespace editor_device_events_test
{
using Bytes = std::vector<uint8_t>;

// The payload of a switch notice: i32 key, u8 value.
Bytes switchNotice(int32_t key, uint8_t value)
{
    // The key is copied in the machine's own byte order. On a little-endian machine key 20 with
    // value 0 gives 20, 0, 0, 0, 0; the short payload further down is the same message without its
    // last byte.
    Bytes payload(5);
    std::memcpy(payload.data(), &key, 4);
    payload[4] = value;
    return payload;
}

struct DeviceEvents : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        attach(head);
    }
    void TearDown() override
    {
        // The handler was created with a raw pointer to the editor, so it has to go before the
        // base class tears the editor down.
        handler.reset();
        EditorFixture::TearDown();
    }
    void attach(SimulatedHead& device)
    {
        handler = vlm::DeviceEventHandlerFactory::Create(device.model, editor.get());
        ASSERT_NE(handler, nullptr);
    }

    SigPathModel& chain() { return processor.getSigPathModel(); }
    Amp2Model& amp() { return *processor.GetAppModel().project()->amp2(); }
    NoiseGateModel& gate() { return *dynamic_cast<NoiseGateModel*>(chain().noisegate()); }
    // The chain of the given blocks, each on and with its parameters at their defaults.
    void loadChain(std::initializer_list<const char*> blocks)
    {
        Json::Value document(Json::objectValue);
        document["blocks"]["items"] = Json::Value(Json::arrayValue);
        for (const char* id : blocks)
            document["blocks"]["items"].append(testamps::block(id, true, {}));
        ASSERT_TRUE(chain().deserializeJson(document));
    }
    BlockModel& block(const char* id)
    {
        BlockModel* found = chain().block(id);
        // A failed ASSERT in loadChain() leaves only that helper and the test runs on. Throwing
        // here turns the missing block into a reported failure instead of a null dereference.
        if (found == nullptr)
            throw std::runtime_error(std::string("no block ") + id);
        return *found;
    }
    // The list passed has a single entry, so a test that needs several controls at once sets the
    // whole list itself.
    void mapControl(uint8_t control, int knob) { head.context->SetCustomCCList({CustomCCData{1, control, knob}}); }

    void sendSwitch(SimulatedHead& device, int32_t key, uint8_t value)
    {
        device.link->device.SendNotification(18, 0, switchNotice(key, value));
    }
    // Waits until every event sent before has been applied: the noise-gate
    // notice goes through the same road last.
    void settle(SimulatedHead& device)
    {
        // The page's scripts pile up over a test, so the second call must wait for two barrier
        // notices, not one; barriers keeps that count. A test that sent key 19 itself would upset
        // it, and settle() could return too early.
        sendSwitch(device, 19, 1);
        ++barriers;
        ASSERT_EQ(page->waitForScripts("Remote.NoisegateSwitched", barriers).size(), barriers);
    }
    void settle() { settle(head); }
    // Page scripts other than the barriers'.
    std::vector<std::string> remoteNotices()
    {
        // This returns the notices since the test began, not since the last settle(). Tests with
        // several steps therefore look at back() or expect the full list.
        std::vector<std::string> found;
        for (const std::string& script : page->allScripts())
            if (script.find("NoisegateSwitched") == std::string::npos
                && (script.find("Remote.") != std::string::npos
                    || script.find("onKelpioPostMessage") != std::string::npos))
                found.push_back(script);
        return found;
    }

    SimulatedHead head;
    std::unique_ptr<vlm::DeviceEventHandler> handler;
    std::size_t barriers = 0;
};

TEST_F(DeviceEvents, TheFactoryMakesHandlersForHeadsAndMinisOnly)
{
    // A missing owner gives a null handler and a log line rather than a crash, so callers have to
    // check what they get.
    EXPECT_EQ(vlm::DeviceEventHandlerFactory::Create(head.model, nullptr), nullptr);
    EXPECT_TRUE(log.has("DeviceEventHandlerFactory::Create, a_owner should not be nullptr"));
    SimulatedHead mini(SimulatedDeviceConfig::Mini());
    ASSERT_EQ(mini.model->GetDeviceType(), vlmhw::kDeviceTypeMini);
    EXPECT_NE(vlm::DeviceEventHandlerFactory::Create(mini.model, editor.get()), nullptr);
}

TEST_F(DeviceEvents, TheVintageSwitchRunsTheOtherWayOnTheGlassyPowerAmp)
{
    const struct
    {
        const char* block;
        float expected;
    } cases[] = {{"mivo.glassypoweramp", 0.0f}, {"mivo.poweramp", 1.0f}};
    for (const auto& c : cases)
    {
        loadChain({c.block});
        const int fx = vlmhw::GetFxStringToIdTable().at(c.block);
        // The parameter's index comes from the device tables and is negative when there is none,
        // so it is checked before it is used as an index.
        const int parameter = vlmhw::GetSwitchParam(static_cast<vlmhw::Fx_Id_t>(fx), vlmhw::E_KEY_SW_VINTAGE);
        ASSERT_GE(parameter, 0) << c.block;
        // 0.5 is neither of the expected results, so both 0.0 and 1.0 can only come from the
        // switch. The same value 1 must end as 0.0 on one power amp and 1.0 on the other.
        block(c.block).setParamValueTo(0.5f, parameter, nullptr);
        sendSwitch(head, 14, 1);
        settle();
        EXPECT_EQ(block(c.block).paramValueForIndex(parameter), c.expected) << c.block;
    }
}

TEST_F(DeviceEvents, TheReverbSwitchChangesOnlyForZeroAndOneButAlwaysNotifies)
{
    loadChain({"mivo.reverb"});
    // The value 2 leaves the block on, yet the page is still told the raw 2. Only 0 then switches
    // it off.
    sendSwitch(head, 20, 2);
    settle();
    EXPECT_TRUE(block("mivo.reverb").isActive());
    sendSwitch(head, 20, 0);
    settle();
    EXPECT_FALSE(block("mivo.reverb").isActive());
    EXPECT_EQ(page->waitForScripts("ReverbSwitched", 2, {}),
              (std::vector<std::string>{R"(Native.onNativeNotify("Remote.ReverbSwitched",{"value":2}))",
                                        R"(Native.onNativeNotify("Remote.ReverbSwitched",{"value":0}))"}));

    loadChain({"mivo.preamp"});
    sendSwitch(head, 20, 1);
    settle();
    // Three notices are asked for and two come back. settle() has already seen the last event
    // through, so a third can't still be on its way.
    EXPECT_EQ(page->waitForScripts("ReverbSwitched", 3, {}).size(), 2u) << "no reverb, no notice";
}

TEST_F(DeviceEvents, TheCabinetSwitchTakesTheIrLoaderWithoutACabinet)
{
    loadChain({"mivo.IRLoader"});
    head.context->SetCabSim(true);
    sendSwitch(head, 10, 0);
    settle();
    EXPECT_FALSE(block("mivo.IRLoader").isActive());
    EXPECT_FALSE(head.context->GetCabSim());

    // With neither a cabinet nor an IR loader in the chain the switch is logged as invalid. The
    // value 1 would have turned the cabinet simulation on, so its staying off shows that the
    // handler stops before touching that state.
    loadChain({"mivo.reverb"});
    sendSwitch(head, 10, 1);
    settle();
    EXPECT_TRUE(log.has("HandlePassiveSysExMessage(ACT_NOTIFICATION), invalid block"));
    EXPECT_FALSE(head.context->GetCabSim());
}

TEST_F(DeviceEvents, AProgramChangeToTheOpenPresetNotifiesNothing)
{
    // Program 7 is mapped to type 1 and model 2, and the open amp is given the same pair, so there
    // is nothing to announce. Program 9 has no entry and is ignored.
    head.context->SetCustomPCList({CustomPCData{1, 7, 1, 2}});
    amp().set("type", __VlmValue__<int>(1), nullptr);
    amp().set("model", __VlmValue__<int>(2), nullptr);
    head.link->device.SendProgramChange(7);
    head.link->device.SendProgramChange(9); // in no map
    settle();
    EXPECT_TRUE(remoteNotices().empty());

    // With model 3 open, the same program now names a different preset. The page hears of the new
    // one first and then that the preview has stopped.
    amp().set("model", __VlmValue__<int>(3), nullptr);
    head.link->device.SendProgramChange(7);
    settle();
    EXPECT_EQ(remoteNotices(),
              (std::vector<std::string>{R"(Native.onNativeNotify("Remote.PresetChanged",{"model":2,"type":1}))",
                                        R"(Native.onKelpioPostMessage({"type":"PreviewStopped"}))"}));
}

TEST_F(DeviceEvents, ControlEightyFiveOnTheReverbSwitchKnobSwitchesTheReverb)
{
    loadChain({"mivo.reverb"});
    mapControl(85, 20);
    // 10 switches the reverb off and 64 switches it on, so the switching point lies between them.
    // The notice carries the raw 64, not a value scaled to 0 to 1.
    head.link->device.SendControlChange(85, 10);
    settle();
    EXPECT_FALSE(block("mivo.reverb").isActive());
    head.link->device.SendControlChange(85, 64);
    settle();
    EXPECT_TRUE(block("mivo.reverb").isActive());
    EXPECT_EQ(remoteNotices().back(),
              R"(Native.onNativeNotify("Remote.ParamChanged",{"block_id":"mivo.reverb","value":64}))");
}

TEST_F(DeviceEvents, ControlTwentyOnAReverbKnobTurnsItAndSwitchesNothing)
{
    loadChain({"mivo.reverb"});
    // The control's number, 20, is also the number of the reverb switch knob, but it is mapped to
    // knob 21. The handler must go by the mapped knob: value 0 turns parameter 0 to 0.0, and the
    // block stays on.
    mapControl(20, 21);
    head.link->device.SendControlChange(20, 0);
    settle();
    EXPECT_TRUE(block("mivo.reverb").isActive());
    EXPECT_EQ(block("mivo.reverb").paramValueForIndex(0), 0.0f);
    // The knob's change is the device's own: it is not sent back.
    EXPECT_TRUE(head.heard(4).empty());
    EXPECT_TRUE(head.heard(21).empty());
}

TEST_F(DeviceEvents, TheNoiseGateKnobsSwitchAndTurnTheGate)
{
    // Knob 28 switches the gate and is reported raw, with is_switch; knob 29 turns parameter 0,
    // where 127 becomes 1.0. The notices must come in the order the controls were sent.
    head.context->SetCustomCCList({CustomCCData{1, 50, 28}, CustomCCData{1, 51, 29}});
    head.link->device.SendControlChange(50, 10);
    head.link->device.SendControlChange(51, 127);
    settle();
    EXPECT_EQ(gate().paramValueForIndex(0), 1.0f);
    EXPECT_EQ(
        remoteNotices(),
        (std::vector<std::string>{
            R"(Native.onNativeNotify("Remote.ParamChanged",{"block_id":"t3.noisegate","is_switch":true,"value":10}))",
            R"(Native.onNativeNotify("Remote.ParamChanged",{"block_id":"t3.noisegate","param_index":0,"value":1.0}))"}));
}

TEST_F(DeviceEvents, AKnobWalkSetsTheConvertedValue)
{
    const struct
    {
        const char* block;
        int knob;
        uint8_t control;
        int parameter;
        float expected;
    } cases[] = {
        {"mivo.basspoweramp", 4, 106, 0, 0.003f},
        {"mivo.basspoweramp", 4, 105, 0, 0.002f},
        {"mivo.reverb", 27, 113, 6, 0.8f},
        {"mivo.reverb", 27, 14, 6, 0.0f},
    };
    for (const auto& c : cases)
    {
        loadChain({c.block});
        mapControl(30, c.knob);
        head.link->device.SendControlChange(30, c.control);
        settle();
        EXPECT_EQ(block(c.block).paramValueForIndex(c.parameter), c.expected) << c.block << " " << int(c.control);
    }
}

TEST_F(DeviceEvents, ACustomKnobOnTheMissingCabinetDrivesTheIrLoader)
{
    loadChain({"mivo.IRLoader"});
    mapControl(40, 6);
    // The entry names parameter 3 of the cabinet, but the chain has only the IR loader, where the
    // change must land on parameter 5. That parameter is set to 0.0 first, so 1.0 can only come
    // from the knob.
    head.context->SetCustomSwitchKnobList({CustomSwitchKnobData{0, 0, vlmhw::FX_CAB2, 3}});
    block("mivo.IRLoader").setParamValueTo(0.0f, 5, nullptr);
    head.link->device.SendControlChange(40, 127);
    settle();
    EXPECT_EQ(block("mivo.IRLoader").paramValueForIndex(5), 1.0f);
}

TEST_F(DeviceEvents, APresetSavedBeyondTheSlotsIsIgnored)
{
    head.link->device.SendNotification(3, 39, {200});
    settle();
    EXPECT_TRUE(log.has("preset slot 200 is not on the device"));
    EXPECT_TRUE(remoteNotices().empty());
}

TEST_F(DeviceEvents, ShortPayloadsAndDisabledEventsChangeNothing)
{
    loadChain({"mivo.reverb"});
    // If the missing value were read as 0, the reverb would go off, which the check below would
    // show. The saved-preset notice is likewise sent without its slot.
    head.link->device.SendNotification(18, 0, {20, 0, 0, 0}); // the value is missing
    head.link->device.SendNotification(3, 39, {});
    settle();
    EXPECT_TRUE(block("mivo.reverb").isActive());
    EXPECT_TRUE(remoteNotices().empty());

    // Without the flush the event might be delivered after the flag is set again and so be
    // applied. The flag has to be back on before settle(), whose barrier is a device event too.
    editor->deviceEventsEnabled = false;
    sendSwitch(head, 20, 0);
    head.link->device.Flush(); // delivered on the device's thread: dropped by now
    editor->deviceEventsEnabled = true;
    settle();
    EXPECT_TRUE(block("mivo.reverb").isActive());
}

TEST_F(DeviceEvents, APresetSavedOnTheDeviceIsReloadedAndAnnounced)
{
    const int models = static_cast<int>(head.context->GetPresetModelCount());
    // The list is filled with one empty object per slot, so that slot 3 exists before anything is
    // saved to it.
    head.context->SetPresetList(
        std::vector<Json::Value>(head.context->GetPresetSlotCount(), Json::Value(Json::objectValue)));
    // Slot 3 is split into the remainder and the quotient by the model count: with 2 models per
    // type that is 1 and 1, with 4 it is 3 and 0.
    ASSERT_TRUE(processor.getPresetManager().saveDeviceAmp(*head.context, "Saved here", 3 % models, 3 / models, ""));
    const Json::Value saved = head.context->GetPresetList()[3];
    const auto bytes = vlmhw::BinaryPresetHelper().CreateFromJsonFile(
        *head.context->GetBinaryPresetConverter(), saved["data"].toStyledString(), saved["meta"].toStyledString(),
        saved["template"].toStyledString());
    ASSERT_FALSE(bytes.empty());
    // The saved entry is put on the simulated device in binary form, and the local copy is then
    // emptied. The name can therefore reappear only if the notice makes the handler read the slot
    // back from the device.
    head.link->device.WithState([&](SimulatedDeviceState& s) { s.presets[3] = bytes; });
    head.context->UpdatePresetEntry(3, [](Json::Value& entry) { entry = Json::Value(Json::objectValue); });

    head.link->device.SendNotification(3, 39, {3});
    ASSERT_EQ(page->waitForScripts("Remote.PresetSaved", 1).size(), 1u);
    EXPECT_EQ(head.context->GetPresetList()[3]["meta"]["displayName"], "Saved here");
}

TEST_F(DeviceEvents, AKnobValueSnapsToTheStopsOfItsParameter)
{
    // The knob files of the test bundle give "mivo.preamp" parameter 2 the stops 0.25, 0.5 and 0.75.
    SigPathModel::setBundleResourcePath(MIVO_KNOB_FIXTURES);
    loadChain({"mivo.preamp"});
    mapControl(40, 6);
    head.context->SetCustomSwitchKnobList({CustomSwitchKnobData{0, 0, vlmhw::FX_PREAMP, 2}});
    const struct
    {
        uint8_t control;
        float expected;
    } cases[] = {{127, 0.75f}, {64, 0.5f}, {0, 0.25f}};
    for (const auto& c : cases)
    {
        head.link->device.SendControlChange(40, c.control);
        settle();
        EXPECT_EQ(block("mivo.preamp").paramValueForIndex(2), c.expected) << int(c.control);
    }
    SigPathModel::setBundleResourcePath("");
}

// Seeded random frames, control and program changes from the device: no
// crash, nothing read past a message, every value of the chain a number.
TEST_F(DeviceEvents, HostileDeviceMessagesChangeNothingUnsafely)
{
    loadChain({"mivo.glassypreamp", "mivo.glassypoweramp", "mivo.tonestack", "mivo.reverb", "mivo.IRLoader"});
    head.context->SetCustomCCList({CustomCCData{1, 1, 2}, CustomCCData{1, 2, 4}, CustomCCData{1, 3, 6},
                                   CustomCCData{1, 4, 8}, CustomCCData{1, 5, 20}, CustomCCData{1, 6, 27},
                                   CustomCCData{1, 7, 28}, CustomCCData{1, 8, 29}, CustomCCData{1, 9, 14}});
    head.context->SetCustomSwitchKnobList({CustomSwitchKnobData{0, 0, 1000, 3}});
    head.context->SetCustomPCList({CustomPCData{1, 1, 0, 1}});
    // The seed is fixed, so a failing run can be repeated with the same build.
    std::mt19937 random(78);
    const auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
    const uint8_t actions[] = {3, 18, 4, 0x7F};
    const uint8_t opcodes[] = {39, 55, 56, 0, 0x7F};
    for (int i = 0; i < 400; ++i)
    {
        switch (random() % 4)
        {
        case 0:
        {
            // Lengths run from 0 to 13 bytes, which covers payloads shorter and longer than the 5
            // of a switch notice and the 12 of a block report.
            Bytes payload(random() % 14);
            for (uint8_t& b : payload)
                b = byte();
            // Preset-saved reports would start device reloads: they are the saved-preset test's.
            const uint8_t opcode = opcodes[random() % 5];
            head.link->device.SendNotification(actions[random() % 4], opcode == 39 ? 40 : opcode, payload);
            break;
        }
        case 1: head.link->device.SendControlChange(byte() & 0x7F, byte() & 0x7F, byte() & 0x0F); break;
        case 2: head.link->device.SendProgramChange(byte() & 0x7F); break;
        default:
        {
            // Raw bytes, 1 to 9 of them, needn't form a whole message at all.
            Bytes raw(1 + random() % 9);
            for (uint8_t& b : raw)
                b = byte();
            head.link->device.SendRaw(raw);
        }
        }
    }
    // The barrier must still come through, which shows that the handler goes on working after all
    // this. Random bytes read as a float can be NaN or infinite, so every parameter is then
    // checked to be finite.
    settle();
    for (int i = 0; i < chain().blockCount(); ++i)
        for (int p = 0; p < chain().nthBlock(i)->paramCount(); ++p)
            EXPECT_TRUE(std::isfinite(chain().nthBlock(i)->paramValueForIndex(p))) << i << " " << p;
}

struct MiniDeviceEvents : DeviceEvents
{
    void SetUp() override
    {
        // The parent's SetUp is passed over on purpose, because it would attach the handler to
        // head. Tests here must call settle(mini): settle() without an argument sends through
        // head, which has no handler, and would wait in vain.
        EditorFixture::SetUp();
        attach(mini);
    }
    SimulatedHead mini{SimulatedDeviceConfig::Mini()};
};

TEST_F(MiniDeviceEvents, ControlChangesAreIgnoredAndBlockReportsApplied)
{
    loadChain({"mivo.reverb"});
    mini.context->SetCustomCCList({CustomCCData{1, 85, 20}});
    // On a head this mapping and value would switch the reverb off, so the block still being on
    // shows that the Mini ignored the control change.
    mini.link->device.SendControlChange(85, 0);
    Bytes report(12);
    // A block report is 12 bytes: the effect's id and the parameter's index as 32-bit integers,
    // then the value as a float.
    const int32_t words[2] = {vlmhw::FX_REVERB, 1};
    const float value = 0.3f;
    std::memcpy(report.data(), words, 8);
    std::memcpy(report.data() + 8, &value, 4);
    mini.link->device.SendNotification(3, 55, report);
    settle(mini);
    EXPECT_TRUE(block("mivo.reverb").isActive());
    EXPECT_EQ(block("mivo.reverb").paramValueForIndex(1), 0.3f);

    const int32_t gateWords[2] = {vlmhw::FX_NOISEGATE, 0};
    // Only the first 8 bytes are replaced, so the 0.3 from the first report is sent again, this
    // time for the gate. In the page's JSON it reads 0.30000001192092896, because the nearest
    // float to 0.3 is written out as a double.
    std::memcpy(report.data(), gateWords, 8);
    mini.link->device.SendNotification(3, 55, report);
    settle(mini);
    EXPECT_EQ(gate().paramValueForIndex(0), 0.3f);
    EXPECT_EQ(
        remoteNotices().back(),
        R"(Native.onNativeNotify("Remote.ParamChanged",{"block_id":"t3.noisegate","param_index":0,"value":0.30000001192092896}))");
}
} // namespace editor_device_events_test
