/*
 * Exercises the commands for MIDI maps, custom switches, block values, volumes and other device
 * facts. The first test runs the commands without a device and pins each fallback; the rest use
 * `RemoteHead`, whose simulated head records what it receives. Most tests send a command through
 * `remote`, look at the bytes or state on the device side with `onDevice`, then ask the matching
 * read command. Refusals are checked from both ends: the answer is false or empty, and the device
 * has heard nothing. Injected faults show what a failed read turns into.
 */
#include "JsonObject.h"
#include "RemoteFixture.h"

#include "DeviceIdTables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The values are appended as doubles on purpose: JSON equality also compares the kind of number,
// so a list holding 1.0 does not equal one holding the integer 1.
Json::Value numbers(std::initializer_list<double> values)
{
    Json::Value made(Json::arrayValue);
    for (double value : values)
        made.append(value);
    return made;
}

int fxId(const char* block)
{
    // `at` throws for a name the table lacks, so a misspelt block stops the test instead of
    // yielding a made-up id.
    return vlmhw::GetFxStringToIdTable().at(block);
}

TEST_F(RemoteFixture, DeviceCommandsWithoutDeviceAnswerTheirFallbacks)
{
    const Json::Value empty(Json::arrayValue);
    // The fallbacks differ in kind (an empty list, false, an empty text, an object), and JSON
    // equality tells false from 0 and "". The page depends on those kinds, so they are part of
    // what is fixed here.
    const struct
    {
        const char* command;
        Json::Value params;
        Json::Value expected;
    } cases[] = {
        {"GetDeviceMIDICCSettings", {}, empty},
        {"UpdateDeviceMIDICCSettings", jsonObject({{"control_number", 1}, {"knob", 2}}), false},
        {"GetDeviceMIDIPCSettings", {}, empty},
        {"UpdateDeviceMIDIPCSettings", jsonObject({{"preset_number", 1}, {"type", 0}, {"model", 0}}), false},
        {"GetDeviceCustomSwitches", {}, empty},
        {"SetDeviceCustomSwitch",
         jsonObject({{"custom_id", 1}, {"dsp_block_id", "mivo.reverb"}, {"dsp_param_index", 0}}), false},
        {"GetParameters", jsonObject({{"blockId", "t3.noisegate"}}), empty},
        {"SetParameter", jsonObject({{"blockId", "t3.noisegate"}, {"pid", 2}, {"value", 1.0}}), false},
        {"RenamePreset", jsonObject({{"name", "x"}, {"type", 0}, {"model", 0}}), false},
        {"ExchangeBlock", jsonObject({{"old_block", "mivo.reverb"}, {"new_block", "mivo.reverb"}}), false},
        {"ReorderPreset", jsonObject({{"type", 0}, {"from_model", 0}, {"to_model", 1}}), false},
        {"ReorderPreset", jsonObject({{"type", 0}, {"from_model", 2}, {"to_model", 2}}), true},
        {"ExchangePreset", jsonObject({{"from_type", 0}, {"from_model", 0}, {"to_type", 1}, {"to_model", 0}}), false},
        {"ExchangePreset", jsonObject({{"from_type", 1}, {"from_model", 3}, {"to_type", 1}, {"to_model", 3}}), true},
        {"GetTransformerData", {}, jsonObject({{"needle", 0.0}})},
        {"GetSerialNumber", {}, ""},
        {"GetDeviceType", {}, ""},
        {"UpdateVolumes", {}, false},
        {"GetVolumes", {}, false},
        {"SaveVolumes", {}, false},
        {"NeedVolumeSave", {}, false},
        {"HasAmpMatchData", jsonObject({{"type", 0}, {"model", 0}}), false},
        {"SetMidiThruMode", jsonObject({{"mode", 1}}), jsonObject({{"isSuccess", false}})},
        {"GetMidiThruMode", {}, jsonObject({{"mode", 0}})},
    };
    // The two cases that answer true name the same slot as source and target. There is nothing to
    // move, so they succeed even without a device, while a real move is refused.
    for (const auto& c : cases)
        EXPECT_EQ(remote(c.command, c.params), c.expected) << c.command;
    EXPECT_TRUE(log.has("ExchangeBlock, device is not connecting"));
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

// The remote fixture with a connected simulated head.
struct RemoteHead : RemoteFixture
{
    template <typename Function>
    auto onDevice(Function&& function)
    {
        // The function runs on the simulated device's state, and the plain `auto` return type
        // hands back a value, never a reference into that state.
        return head.link->device.WithState(std::forward<Function>(function));
    }
    SimulatedHead head;
};

TEST_F(RemoteHead, ControlChangeMapsKeepOneEntryPerKnob)
{
    // An empty map is a normal answer for a fresh head and must not be logged as a successful
    // read; the log line is expected only once entries exist.
    EXPECT_EQ(remote("GetDeviceMIDICCSettings"), Json::Value(Json::arrayValue));
    EXPECT_FALSE(log.has("get device CC"));

    // The control number keeps its low eight bits: 300 is sent as 44.
    EXPECT_EQ(remote("UpdateDeviceMIDICCSettings", jsonObject({{"control_number", 300}, {"knob", 5}})), true);
    EXPECT_EQ(remote("UpdateDeviceMIDICCSettings", jsonObject({{"control_number", 21}, {"knob", 6}})), true);
    // 300 is 256 + 44, so the low byte is 44. No error is reported for the lost high part, and the
    // command still answers true.
    const auto sent = onDevice([](SimulatedDeviceState& s) { return s.customCC; });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][0], 1) << "group";
    EXPECT_EQ(sent[0][1], 44);

    // A knob already mapped keeps its place and takes the new number.
    EXPECT_EQ(remote("UpdateDeviceMIDICCSettings", jsonObject({{"control_number", 12}, {"knob", 5}})), true);
    // Knob 5 stays first although it was written last: replacing an entry must not move it behind
    // knob 6.
    Json::Value expected(Json::arrayValue);
    expected.append(jsonObject({{"control_number", 12}, {"knob", 5}}));
    expected.append(jsonObject({{"control_number", 21}, {"knob", 6}}));
    EXPECT_EQ(remote("GetDeviceMIDICCSettings"), expected);
    EXPECT_TRUE(log.has("* * * * * get device CC"));
}

TEST_F(RemoteHead, ProgramChangeMapsReplaceBySlotAndAppendNewSlots)
{
    // The key is the pair of type and model, not the preset number. Number 9 replaces 7 for slot
    // (1, 2), and slot (0, 4) may then use 9 as well, which adds a second entry.
    EXPECT_EQ(remote("UpdateDeviceMIDIPCSettings", jsonObject({{"preset_number", 7}, {"type", 1}, {"model", 2}})),
              true);
    EXPECT_EQ(remote("UpdateDeviceMIDIPCSettings", jsonObject({{"preset_number", 9}, {"type", 1}, {"model", 2}})),
              true);
    EXPECT_EQ(remote("UpdateDeviceMIDIPCSettings", jsonObject({{"preset_number", 9}, {"type", 0}, {"model", 4}})),
              true);
    Json::Value expected(Json::arrayValue);
    expected.append(jsonObject({{"preset_number", 9}, {"type", 1}, {"model", 2}}));
    expected.append(jsonObject({{"preset_number", 9}, {"type", 0}, {"model", 4}}));
    EXPECT_EQ(remote("GetDeviceMIDIPCSettings"), expected);
}

TEST_F(RemoteHead, MapParametersOfTheWrongKindSendNothing)
{
    // Three ways to be wrong: a negative number, a number written as text, and a missing key. None
    // may be read as 0, since 0 could pass for a real control number.
    for (const Json::Value& params : {jsonObject({{"control_number", -1}, {"knob", 5}}),
                                      jsonObject({{"control_number", "3"}, {"knob", 5}}), jsonObject({{"knob", 5}})})
        EXPECT_EQ(remote("UpdateDeviceMIDICCSettings", params), false) << params.toStyledString();
    EXPECT_EQ(remote("UpdateDeviceMIDIPCSettings", jsonObject({{"preset_number", 1}, {"type", -2}, {"model", 0}})),
              false);
    // Both kinds of map message are checked, as a false answer alone would not show that nothing
    // was sent.
    EXPECT_TRUE(head.link->device.ReceivedFrames(1, 2).empty());
    EXPECT_TRUE(head.link->device.ReceivedFrames(1, 3).empty());
}

TEST_F(RemoteHead, CustomSwitchesNameTheEqualiserBandAndTheirAction)
{
    // For the bare "mivo.eq" the index picks the band: index 2 becomes "mivo.eq2" and 0 is sent as
    // the index. Other blocks keep their index, so "mivo.reverb" with 6 sends 6. Custom id 0 goes
    // out with action 0, while ids 3, 4 and 5 go out with action 2.
    const struct
    {
        int customId;
        const char* block;
        int index;
        int32_t sentAction;
        int32_t sentFx;
        int32_t sentIndex;
    } cases[] = {
        {0, "mivo.eq", 1, 0, fxId("mivo.eq1"), 0},
        {3, "mivo.eq", 2, 2, fxId("mivo.eq2"), 0},
        {4, "mivo.eq1", 1, 2, fxId("mivo.eq1"), 1}, // only the bare "mivo.eq" names a band
        {5, "mivo.reverb", 6, 2, fxId("mivo.reverb"), 6},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(
            remote("SetDeviceCustomSwitch",
                   jsonObject({{"custom_id", c.customId}, {"dsp_block_id", c.block}, {"dsp_param_index", c.index}})),
            true)
            << c.block;
        // The newest record is the one this round caused, since the device keeps those of earlier
        // rounds.
        const auto sent = onDevice([](SimulatedDeviceState& s) { return s.customSwitches.back(); });
        int32_t words[4];
        // Copying the bytes avoids reading them through a pointer of another type. The record is
        // taken as four 32-bit words in the order id, action, block and index.
        std::memcpy(words, sent.data(), sizeof(words));
        EXPECT_EQ(words[0], c.customId);
        EXPECT_EQ(words[1], c.sentAction) << c.customId;
        EXPECT_EQ(words[2], c.sentFx) << c.block;
        EXPECT_EQ(words[3], c.sentIndex) << c.block;
    }
    const Json::Value listed = remote("GetDeviceCustomSwitches");
    ASSERT_EQ(listed.size(), 4u);
    // The list shows the resolved form and not the request: the page sent "mivo.eq" with index 2
    // and reads back "mivo.eq2" with index 0.
    EXPECT_EQ(listed[1],
              jsonObject({{"custom_id", 3}, {"action_type", 2}, {"dsp_block_id", "mivo.eq2"}, {"dsp_param_index", 0}}));

    // A block the table does not know is refused before the device hears of it.
    head.link->device.ClearReceived();
    EXPECT_EQ(remote("SetDeviceCustomSwitch",
                     jsonObject({{"custom_id", 1}, {"dsp_block_id", "mivo.eq"}, {"dsp_param_index", 7}})),
              false);
    EXPECT_TRUE(log.has("SetDeviceCustomSwitch, unknown fx id = mivo.eq7"));
    EXPECT_TRUE(head.link->device.ReceivedFrames(1, 24).empty());
    // The refused switch must not enter the cached list either, so the count stays at the four
    // accepted ones.
    EXPECT_EQ(remote("GetDeviceCustomSwitches").size(), 4u);
}

TEST_F(RemoteHead, OneUnknownCachedSwitchEmptiesTheList)
{
    CustomSwitchKnobData known{1, 2, fxId("mivo.reverb"), 0};
    CustomSwitchKnobData unknown{2, 2, 999, 0};
    // Id 999 has no name in the table. The whole list is then answered as empty, so the known
    // reverb entry is dropped too and the page never sees part of the list.
    head.context->SetCustomSwitchKnobList({known, unknown});
    EXPECT_EQ(remote("GetDeviceCustomSwitches"), Json::Value(Json::arrayValue));
    EXPECT_FALSE(log.has("get device custom switch/knob"));
}

TEST_F(RemoteHead, GetParametersReadsTwoValuesAndTheStateWithZeroForAMissedRead)
{
    const int gate = fxId("mivo.noisegate");
    // The values are halves and quarters, which a float holds exactly, so the answers can be
    // compared as doubles without a tolerance.
    onDevice([gate](SimulatedDeviceState& s) {
        s.parameters[{gate, 0}] = 0.5f;
        s.parameters[{gate, 1}] = 0.25f;
        s.blockOn[gate] = 1;
    });
    const Json::Value params = jsonObject({{"blockId", "t3.noisegate"}});
    // The page's "t3." prefix is turned into "mivo." before the lookup. The answer is parameter 0,
    // parameter 1 and the on state, in that order.
    EXPECT_EQ(remote("GetParameters", params), numbers({0.5, 0.25, 1.0}));
    EXPECT_TRUE(log.has("* * * * * \t\treturn"));

    // With the state read failing, the third value becomes 0.0 while the other two stay. A caller
    // therefore cannot tell a failed read from a block that is off.
    head.link->device.InjectFault(2, 21, {SimulatedFault::WrongAction});
    EXPECT_EQ(remote("GetParameters", params), numbers({0.5, 0.25, 0.0}));
    // The first fault has to go, otherwise the state would be 0.0 again and the next case could
    // not show that only the second value was lost.
    head.link->device.ClearFaults();
    head.link->device.InjectFault(2, 4, {SimulatedFault::WrongAction, {}, 1, 1});
    EXPECT_EQ(remote("GetParameters", params), numbers({0.5, 0.0, 1.0})) << "the second read missed";
}

TEST_F(RemoteHead, BlockIdsOutsideTheTableSendNothing)
{
    head.link->device.ClearReceived();
    // The log shows the name after translation, "mivo.nothing". An id without the prefix, as in
    // the next command, is looked up and logged as it came.
    EXPECT_EQ(remote("GetParameters", jsonObject({{"blockId", "t3.nothing"}})), Json::Value(Json::arrayValue));
    EXPECT_TRUE(log.has("GetParameters, unknown fx id = mivo.nothing"));
    EXPECT_EQ(remote("SetParameter", jsonObject({{"blockId", "nothing"}, {"pid", 1}, {"value", 0.5}})), false);
    EXPECT_TRUE(log.has("SetParameter, unknown fx id = nothing"));
    // Here "t3." is not translated, unlike in the parameter commands, so "t3.reverb" is refused
    // although "mivo.reverb" is known.
    EXPECT_EQ(remote("ExchangeBlock", jsonObject({{"old_block", "mivo.reverb"}, {"new_block", "t3.reverb"}})), false);
    EXPECT_TRUE(log.has("ExchangeBlock, Invalid fx id old = mivo.reverb, new = t3.reverb"));
    EXPECT_TRUE(head.link->device.Received().empty());
}

TEST_F(RemoteHead, SetParameterSwitchesWithPidTwoAndSendsOtherValuesUnchanged)
{
    const int gate = fxId("mivo.noisegate");
    // With pid 2 the value is a switch that is on only above zero: 0.5 turns the block on, 0.0 and
    // -1.0 turn it off. Pid 1 sends 0.7 as a parameter under another opcode.
    const struct
    {
        int pid;
        double value;
        uint8_t opcode;
        SimulatedHead::Bytes sent;
    } cases[] = {
        {2, 0.5, 21, SimulatedHead::onOff(gate, true)},
        {2, 0.0, 21, SimulatedHead::onOff(gate, false)},
        {2, -1.0, 21, SimulatedHead::onOff(gate, false)},
        {1, 0.7, 4, SimulatedHead::parameter(gate, 1, 0.7f)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(remote("SetParameter", jsonObject({{"blockId", "t3.noisegate"}, {"pid", c.pid}, {"value", c.value}})),
                  true);
        // The whole list is compared, so each step must cause exactly one message of its opcode;
        // three of the steps share opcode 21.
        EXPECT_EQ(head.heard(c.opcode), std::vector<SimulatedHead::Bytes>{c.sent}) << c.pid << " " << c.value;
    }
}

TEST_F(RemoteHead, ExchangeBlockTellsTheDeviceBothBlocks)
{
    EXPECT_EQ(remote("ExchangeBlock", jsonObject({{"old_block", "mivo.reverb"}, {"new_block", "mivo.eq1"}})), true);
    const auto exchanges = onDevice([](SimulatedDeviceState& s) { return s.exchanges; });
    ASSERT_EQ(exchanges.size(), 1u);
    // The pair is ordered old block, then new block. Two different blocks are used so that swapped
    // arguments would fail.
    EXPECT_EQ(exchanges[0], std::make_pair(fxId("mivo.reverb"), fxId("mivo.eq1")));
}

TEST_F(RemoteHead, FactsComeFromTheContextAndVolumesFromTheDevice)
{
    head.context->SetTransformer(0.42f);
    const Json::Value transformer = remote("GetTransformerData");
    // The shape depends on the device: a plain number with one, an object holding "needle" without
    // one. Callers must handle both.
    ASSERT_TRUE(transformer.isDouble()) << "a bare number, no \"needle\"";
    // 0.42 has no exact binary form, so the answer is brought back to float before it is compared
    // with the float that was set.
    EXPECT_FLOAT_EQ(static_cast<float>(transformer.asDouble()), 0.42f);
    EXPECT_EQ(remote("GetSerialNumber"), head.context->GetSerialNumber());
    EXPECT_EQ(remote("GetDeviceType"), head.context->GetDeviceSpecName());

    Json::Value volumes = jsonObject({{"speaker", 300},
                                      {"headphone", 1},
                                      {"unbalanced_lineout", 2},
                                      {"balanced_lineout", 3},
                                      {"send", 4},
                                      {"return", 255}});
    EXPECT_EQ(remote("UpdateVolumes", volumes), true);
    // The message is 6 followed by the six levels in a fixed order, one byte each. 300 does not
    // fit in a byte and is sent as 44.
    EXPECT_EQ(onDevice([](SimulatedDeviceState& s) { return s.Setting(49); }),
              (std::vector<uint8_t>{6, 44, 1, 2, 3, 4, 255}));
    // The read returns what the device stored, so the expected speaker level is the cut value 44
    // and not the requested 300.
    volumes["speaker"] = 44;
    EXPECT_EQ(remote("GetVolumes"), volumes);
    // All six levels are required; one missing level refuses the whole update instead of being
    // sent as 0.
    volumes.removeMember("send");
    EXPECT_EQ(remote("UpdateVolumes", volumes), false) << "a missing level sends nothing";

    onDevice([](SimulatedDeviceState& s) { s.Setting(50) = {1}; });
    const Json::Value need = remote("NeedVolumeSave");
    // With a device the answer is the stored number 1, not true, although the answer without a
    // device is the boolean false. Code that compares the kind must allow for both.
    EXPECT_TRUE(need.isInt());
    EXPECT_EQ(need, 1);
    EXPECT_EQ(remote("SaveVolumes"), true);

    // A failed read answers false, so the page cannot mistake it for a set of levels that are all
    // zero.
    head.link->device.InjectFault(2, 49, {SimulatedFault::WrongAction});
    EXPECT_EQ(remote("GetVolumes"), false);
}

TEST_F(RemoteHead, MidiThruSendsAFlag)
{
    // Any mode other than 0 counts as on: 5 is accepted but reads back as 1. Going back to 0 shows
    // that the flag can also be cleared.
    EXPECT_EQ(remote("SetMidiThruMode", jsonObject({{"mode", 5}})), jsonObject({{"isSuccess", true}}));
    EXPECT_EQ(remote("GetMidiThruMode"), jsonObject({{"mode", 1}}));
    EXPECT_EQ(remote("SetMidiThruMode", jsonObject({{"mode", 0}})), jsonObject({{"isSuccess", true}}));
    EXPECT_EQ(remote("GetMidiThruMode"), jsonObject({{"mode", 0}}));
}

TEST_F(RemoteHead, AmpMatchDataIsAnyNonZeroValueOfTheCurve)
{
    // Builds the smallest slot entry with a curve: one "mivo.toneMatching" block whose parameter 0
    // holds the list. The nested objects and arrays come into being as they are first written to.
    const auto slotWithCurve = [](std::initializer_list<double> values) {
        Json::Value param(Json::objectValue);
        param["id"] = 0;
        param["value"] = numbers(values);
        Json::Value block(Json::objectValue);
        block["id"] = "mivo.toneMatching";
        block["params"].append(param);
        Json::Value entry(Json::objectValue);
        entry["data"]["sigPath"]["blocks"]["items"].append(block);
        return entry;
    };
    // The list has an entry for every slot, and for type 0 the model is the index, so slots (0, 0)
    // to (0, 2) are entries 0 to 2.
    std::vector<Json::Value> presets(head.context->GetPresetSlotCount(), Json::Value(Json::objectValue));
    presets[0] = slotWithCurve({0.0, 0.0, 0.0});
    // A small negative value in the middle shows that the test is for not being zero, not for
    // being positive, and that the first value alone does not decide.
    presets[1] = slotWithCurve({0.0, -0.001, 0.0});
    head.context->SetPresetList(presets);
    EXPECT_EQ(remote("HasAmpMatchData", slot(0, 0)), false);
    EXPECT_EQ(remote("HasAmpMatchData", slot(0, 1)), true);
    // Entry 2 is still an empty object, so the search has to cope with a slot that has no signal
    // path at all and answer false.
    EXPECT_EQ(remote("HasAmpMatchData", slot(0, 2)), false) << "no curve";
    EXPECT_EQ(remote("HasAmpMatchData", jsonObject({{"model", 1}})), false) << "no type";
}
} // namespace
