// The editor registers the chain, noise-gate, block, cabinet and
// tone-matching handlers and ends their workers before its page goes.
#include "EditorFixture.h"

#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"

namespace chain_commands_registration_test
{
using ChainCommands = EditorFixture;

TEST_F(ChainCommands, EveryPrefixReachesTheCurrentAmp)
{
    SigPathModel& chain = processor.getSigPathModel();
    EXPECT_EQ(call("SigPath.CountOfFxOnPath"), chain.blockCount());
    EXPECT_EQ(call("NoiseGate.IsActive"), chain.noisegate() != nullptr &&
                                              dynamic_cast<NoiseGateModel*>(chain.noisegate())->isActive());
    Json::Value knob(Json::objectValue);
    knob["id"] = "no.such.block";
    EXPECT_EQ(call("Fx.SetParameter", knob), false);
    EXPECT_EQ(call("AmpMatch.Finish"), true);
    Json::Value status(Json::objectValue);
    status["open"] = true;
    call("Cab.SetCabStatus", status);
    EXPECT_EQ(call("Cab.GetCabStatus"), status);
    EXPECT_FALSE(log.has("error. cmd ="));
}

TEST_F(ChainCommands, APendingCabinetQueryEndsWithTheEditor)
{
    Json::Value request(Json::objectValue);
    request["promiseId"] = "p1";
    for (int i = 0; i < 200; ++i)
        request["ids"].append("DEAD0000-0000-0000-0000-" + std::to_string(100000000000 + i));
    EXPECT_EQ(call("Cab.GetCabInfosAsync", request), true);
    editor.reset(); // joins the worker before the page goes
    SUCCEED();
}
} // namespace chain_commands_registration_test
