/*
 * Checks what swapping one block for another does to the open amp's chain. Each test starts from a
 * loaded amp whose chain is preamp, blues power amp and transformer, calls the exchange, then
 * reads the answer, the block ids and the parameter values left behind. Parameter 9 of the
 * transformer is the value to watch, because leaving the blues power amp for a different block
 * sets it to zero. With a device connected, the requests sent to it are checked as well.
 */
#include "AmpCommandsFixture.h"

#include "VlmModel/BlockModel.h"

#include <gtest/gtest.h>

namespace block_exchange_test
{
struct BlockExchangeTest : AmpCommandsFixture
{
    void SetUp() override
    {
        AmpCommandsFixture::SetUp();
        // The power amp at position 1 starts switched off between two active blocks, so a
        // replacement that merely came up with its own switch on would be noticed.
        addAmp("Clean", "Clean", kAmpA, "Amp A",
               chainOf({block("mivo.preamp", true, {}), block("mivo.bluespoweramp", false, {{0, 0.7}}),
                        block("mivo.transformer", true, {{9, 0.8}})}));
        Json::Value params(Json::objectValue);
        params["id"] = kAmpA;
        ASSERT_EQ(call("LoadPreset", params)["response"], 0);
    }
    std::vector<std::string> chainIds()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < chain().blockCount(); ++i)
            ids.push_back(chain().nthBlock(i)->getStr("id"));
        return ids;
    }
    float transformerKnob() { return chain().block("mivo.transformer")->paramValueForIndex(9); }
};

TEST_F(BlockExchangeTest, AnUnknownFromIdAnswersMinusOneAndLeavesTheChain)
{
    const Json::Value before = chain().serializeToJson();
    EXPECT_EQ(exchange("mivo.nothere", "mivo.poweramp"), -1);
    EXPECT_EQ(chain().serializeToJson(), before);
    EXPECT_TRUE(log.has("device is not connected"));
}

TEST_F(BlockExchangeTest, LeavingTheBluesPowerAmpZeroesTheTransformerKnobFirst)
{
    ASSERT_FLOAT_EQ(transformerKnob(), 0.8f);
    const std::vector<std::string> before = chainIds();
    EXPECT_EQ(exchange("mivo.bluespoweramp", "mivo.bluespoweramp"), 1) << "the same id is a fresh block";
    EXPECT_FLOAT_EQ(transformerKnob(), 0.8f) << "not when both ids are equal";

    EXPECT_EQ(exchange("mivo.bluespoweramp", "mivo.poweramp"), 1);
    EXPECT_EQ(chainIds()[1], "mivo.poweramp");
    EXPECT_EQ(chainIds().size(), before.size());
    EXPECT_FLOAT_EQ(transformerKnob(), 0.0f);
    EXPECT_FALSE(chain().nthBlock(1)->isActive()) << "the new block takes the old one's switch";
}

TEST_F(BlockExchangeTest, SwitchingBackRestoresTheEarlierSettings)
{
    const float blues = chain().block("mivo.bluespoweramp")->paramValueForIndex(0);
    ASSERT_EQ(exchange("mivo.bluespoweramp", "mivo.poweramp"), 1);
    // The new block gets a value of its own, so the last exchange can show that settings are
    // remembered in both directions, not just for the block left first.
    chain().block("mivo.poweramp")->setParamValueTo(0.1f, 0, nullptr);

    ASSERT_EQ(exchange("mivo.poweramp", "mivo.bluespoweramp"), 1);
    EXPECT_FLOAT_EQ(chain().block("mivo.bluespoweramp")->paramValueForIndex(0), blues);
    ASSERT_EQ(exchange("mivo.bluespoweramp", "mivo.poweramp"), 1);
    EXPECT_FLOAT_EQ(chain().block("mivo.poweramp")->paramValueForIndex(0), 0.1f);
}

TEST_F(BlockExchangeTest, WithADeviceTheExchangeAndEveryParameterAreUploaded)
{
    auto device = connectDevice();
    ASSERT_EQ(exchange("mivo.bluespoweramp", "mivo.poweramp"), 1);

    // The transformer's reset is a document change: the editor's relay
    // uploads it before the exchange.
    const std::vector<std::string> requests = device->performedRequests();
    // Stops the test before requests[0] and requests[1] are read, which would be out of range on a
    // shorter list.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_NE(requests[0].find("UploadDspParameterSession"), std::string::npos);
    EXPECT_NE(requests[1].find("UploadExchangeSession"), std::string::npos);
    const Json::Value params = chain().block("mivo.poweramp")->serializeToJson()["params"];
    // One request for the transformer's reset, one for the exchange, then one for each parameter
    // of the new block: three parameters would make five requests.
    EXPECT_EQ(requests.size(), 2 + params.size());

    device->performAnswer = false;
    exchange("mivo.poweramp", "mivo.bluespoweramp");
    EXPECT_TRUE(log.has("UploadExchangeSession failed, from=mivo.poweramp, to=mivo.bluespoweramp"));
    EXPECT_EQ(chainIds()[1], "mivo.bluespoweramp") << "the document change stays";
}
} // namespace block_exchange_test
