// The chain as a whole ("SigPath") and the fixed noise gate ("NoiseGate").
#include "ChainCommandsFixture.h"

#include "BlockRequests.h"
#include "ExternalDevice/VlmDeviceManager.h"
#include "RecordingDeviceContext.h"

#include <cstdint>
#include <typeinfo>
#include <utility>

namespace sig_path_commands_test
{
using Fixture = ChainCommandsFixture;

// A connected device that keeps the toggle lists it was sent; gone again
// with the test.
class ToggleRecordingDevice : public RecordingDeviceContext
{
public:
    // Noted before the base class answers, so an upload refused through performAnswer is recorded
    // too. Sessions of other kinds fail the cast and go straight to the base class.
    bool Perform(VlmDeviceSession& session) const override
    {
        if (const auto* toggle = dynamic_cast<const UploadToggleSession*>(&session))
            toggles.push_back(toggle->GetToggles());
        return RecordingDeviceContext::Perform(session);
    }
    using RecordingDeviceContext::Perform;
    // One entry per toggle upload, in sending order. Mutable because Perform is const.
    mutable std::vector<std::vector<ToggleData>> toggles;
};

// Connects the recording device for one scope. The manager holds the context statically, so
// without the reset in the destructor a later test would still find a device connected.
struct ScopedDevice
{
    // The member initializer of device has run before this body, so the pointer handed over is
    // never null.
    ScopedDevice() { VlmDeviceManager::SetDeviceContext(device); }
    ~ScopedDevice() { VlmDeviceManager::SetDeviceContext(nullptr); }
    std::shared_ptr<ToggleRecordingDevice> device = std::make_shared<ToggleRecordingDevice>();
};

// Joins the two halves of a handle into one 64-bit number, so that handles can be compared and
// measured.
std::uint64_t numberOf(const Json::Value& handle)
{
    // Both halves are read as signed ints. Going through uint32 first stops a negative low half
    // from spreading its sign over the high one: high 1 and low -1 give 0x1FFFFFFFF, not all ones.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(handle["high"].asInt())) << 32)
           | static_cast<std::uint32_t>(handle["low"].asInt());
}

// An index is valid from 0 to count - 1. With no block, 0 is already outside; with one block, -1
// must be refused as well and not wrap round to a large number.
TEST_F(Fixture, AnEmptyChainCountsNothingAndRefusesIndexZero)
{
    EXPECT_EQ(call("SigPath.CountOfFxOnPath"), 0);
    EXPECT_TRUE(call("SigPath.GetFxOnPath", params("index", 0)).isNull());
    EXPECT_TRUE(log.has("[ERROR] GetFxOnPath: out of index, index= 0, count= 0"));
    addBlock("mivo.eq");
    EXPECT_TRUE(call("SigPath.GetFxOnPath", params("index", -1)).isNull());
    EXPECT_TRUE(log.has("[ERROR] GetFxOnPath: out of index, index= -1, count= 1"));
    // CreateFx answers null for an id that is not on the chain and adds no block, so the count
    // stays 1.
    EXPECT_TRUE(call("SigPath.CreateFx", params("id", "mivo.preamp")).isNull());
    EXPECT_EQ(call("SigPath.CountOfFxOnPath"), 1);
}

// A handle identifies the block and not its position: it has to survive a swap, differ between
// blocks and reveal no pointer.
TEST_F(Fixture, HandlesAreSmallNumbersThatStayWithTheirBlock)
{
    BlockModel& eq = addBlock("mivo.eq");
    BlockModel& gain = addBlock("mivo.transformer");
    const Json::Value first = call("SigPath.GetFxOnPath", params("index", 0));
    const Json::Value second = call("SigPath.GetFxOnPath", params("index", 1));
    ASSERT_TRUE(first.isMember("high") && first.isMember("low"));
    EXPECT_NE(numberOf(first), numberOf(second));
    // No address bits: the numbers are counted, not taken from memory.
    for (const Json::Value* handle : {&first, &second})
    {
        EXPECT_EQ((*handle)["high"], 0);
        // Only two blocks have joined so far, so a counted number is still tiny, while an address
        // would not be.
        EXPECT_LT(numberOf(*handle), 16u);
        EXPECT_NE(numberOf(*handle), reinterpret_cast<std::uintptr_t>(eq.core()));
        EXPECT_NE(numberOf(*handle), reinterpret_cast<std::uintptr_t>(gain.core()));
    }
    // "CreateFx" finds the same block, and a swap moves the number with it.
    EXPECT_EQ(call("SigPath.CreateFx", params("id", "mivo.transformer")), second);
    Json::Value swap(Json::objectValue);
    swap["index1"] = 0;
    swap["index2"] = 1;
    call("SigPath.ExchangeFx", swap);
    // Checks by pointer that the swap took place; otherwise the two handle checks below would not
    // show that the numbers moved along.
    EXPECT_EQ(chain().nthBlock(0), &gain);
    EXPECT_EQ(call("SigPath.GetFxOnPath", params("index", 0)), second);
    EXPECT_EQ(call("SigPath.GetFxOnPath", params("index", 1)), first);
    // A block that joins later gets a number of its own.
    addBlock("mivo.eq");
    const Json::Value third = call("SigPath.GetFxOnPath", params("index", 2));
    // The new block has the same id as the first one, so the number cannot be derived from the id.
    EXPECT_NE(numberOf(third), numberOf(first));
    EXPECT_NE(numberOf(third), numberOf(second));
}

// With nothing selected the answer is still an object whose "id" is an empty string, before the
// first selection and after an unselect alike.
TEST_F(Fixture, TheSelectedBlockFollowsSelectAndUnselect)
{
    addBlock("mivo.eq");
    const Json::Value id = params("id", "mivo.eq");
    EXPECT_EQ(call("SigPath.GetSelectedFx")["id"], "");
    call("Fx.Select", id);
    EXPECT_EQ(call("SigPath.GetSelectedFx")["id"], "mivo.eq");
    EXPECT_EQ(call("Fx.IsSelected", id), true);
    call("Fx.Unselect", id);
    const Json::Value selected = call("SigPath.GetSelectedFx");
    // After the unselect no other member of the block may remain in the answer.
    EXPECT_EQ(selected.getMemberNames(), std::vector<std::string>{"id"});
    EXPECT_EQ(selected["id"], "");
    // The flag is kept on the block as text, so the test compares with "false" and not with a
    // bool.
    EXPECT_EQ(chain().nthBlock(0)->getStr("selected"), "false");
}

// Three swaps of the same two positions: the transformer goes from 0 to 1 without a device, back
// to 0 with one, and to 1 again when the upload is refused.
TEST_F(Fixture, ASwapTellsTheDeviceTheNewOrderOfKnownBlocks)
{
    BlockModel& transformer = addBlock("mivo.transformer");
    addBlock("mivo.eq"); // no device counterpart
    // Switched off so that the isOn value of 0 checked below reflects the state of the block.
    transformer.deactivate();
    Json::Value swap(Json::objectValue);
    swap["index1"] = 0;
    swap["index2"] = 1;
    call("SigPath.ExchangeFx", swap); // no device: nothing sent, nothing logged
    EXPECT_FALSE(log.has("unknow block"));

    ScopedDevice connected;
    call("SigPath.ExchangeFx", swap);
    ASSERT_EQ(connected.device->toggles.size(), 1u);
    const std::vector<ToggleData>& sent = connected.device->toggles[0];
    // Two blocks are on the chain, but the one without a device id is logged and left out, and the
    // upload still goes ahead with the other.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fxId, vlmhw::GetFxStringToIdTable().at("mivo.transformer"));
    EXPECT_EQ(sent[0].isOn, 0);
    EXPECT_TRUE(log.has("[ERROR] unknow block mivo.eq"));
    EXPECT_EQ(chain().nthBlock(0), &transformer);

    // A refused upload is logged; the swap stays.
    connected.device->performAnswer = false;
    call("SigPath.ExchangeFx", swap);
    EXPECT_TRUE(log.has("[ERROR] ExchangeFx: perform UploadToggleSession failed"));
    EXPECT_EQ(chain().nthBlock(1), &transformer);
}

TEST_F(Fixture, NoiseGateCommandsReadAndWriteTheGate)
{
    Json::Value set(Json::objectValue);
    set["id"] = 1;
    set["value"] = 1; // an integer arrives as its float
    call("NoiseGate.SetParameter", set);
    const Json::Value parameters = call("NoiseGate.GetParameters");
    ASSERT_TRUE(parameters.isArray());
    ASSERT_GT(parameters.size(), 1u);
    EXPECT_EQ(parameters[1]["id"], 1);
    EXPECT_EQ(parameters[1]["value"].asFloat(), 1.0f);
    // More digits than a float holds. The value read back must equal the float literal exactly, so
    // a single rounding from double to float is allowed and nothing more.
    set["value"] = 0.123456789;
    call("NoiseGate.SetParameter", set);
    EXPECT_EQ(noiseGate->noiseGate->paramValueForIndex(1), 0.123456789f);
    // 1.9 is no parameter index: nothing changes; 1.0 is index 1.
    set["id"] = 1.9;
    set["value"] = 0.25;
    call("NoiseGate.SetParameter", set);
    EXPECT_EQ(noiseGate->noiseGate->paramValueForIndex(1), 0.123456789f);
    EXPECT_TRUE(log.has("NoiseGateNativeCommandHandler::SetParameter, \"id\" is no parameter index"));
    set["id"] = 1.0;
    // The same 0.25 is accepted now, which shows that the refusal above was due to the index and
    // not to the value.
    call("NoiseGate.SetParameter", set);
    EXPECT_EQ(noiseGate->noiseGate->paramValueForIndex(1), 0.25f);

    call("NoiseGate.SetActive", params("isActive", false));
    EXPECT_EQ(call("NoiseGate.IsActive"), false);
    call("NoiseGate.SetActive", params("isActive", true));
    EXPECT_EQ(call("NoiseGate.IsActive"), true);
}

// Each gate command changes the model and also sends a session to the device, in the order of the
// calls.
TEST_F(Fixture, NoiseGateChangesAreMirroredToTheDevice)
{
    ScopedDevice connected;
    // Sent even when the gate is already on.
    call("NoiseGate.SetActive", params("isActive", true));
    Json::Value set(Json::objectValue);
    set["id"] = 0;
    set["value"] = 0.5;
    call("NoiseGate.SetParameter", set);
    const std::vector<std::string> sent = connected.device->performedRequests();
    ASSERT_EQ(sent.size(), 2u);
    // Sessions are identified by their type name; the on/off upload has to come before the
    // parameter upload.
    EXPECT_EQ(sent[0], typeid(UploadDspSingleBlockOnOffSession).name());
    EXPECT_EQ(sent[1], typeid(UploadDspParameterSession).name());

    connected.device->performAnswer = false;
    call("NoiseGate.SetParameter", set);
    EXPECT_TRUE(log.has(
        "NoiseGateNativeCommandHandler::SetParameter, UploadDspParameterSession failed, index = 0, value = 0.500000"));
    // A refused upload is only logged; the model still holds 0.5.
    EXPECT_EQ(noiseGate->noiseGate->paramValueForIndex(0), 0.5f);
}

// With the model pointer cleared, each of the four commands answers null and logs one line.
TEST_F(Fixture, AnUnboundNoiseGateAnswersNothing)
{
    // The pointer is kept aside so the gate can still be examined after the calls.
    NoiseGateModel* bound = std::exchange(noiseGate->noiseGate, nullptr);
    for (const char* command :
         {"NoiseGate.GetParameters", "NoiseGate.IsActive", "NoiseGate.SetActive", "NoiseGate.SetParameter"})
        EXPECT_TRUE(call(command, params("isActive", false)).isNull()) << command;
    EXPECT_EQ(log.count("ptr is null."), 4);
    // SetActive was called with false, so a gate that is still on shows the command did not reach
    // it.
    EXPECT_TRUE(bound->isActive());
}
} // namespace sig_path_commands_test
