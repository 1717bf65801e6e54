#include "VlmModel/BlockModel.h"

#include "EffectStandIns.h"
#include "LogCapture.h"

#include "Engine/IBlock.h"

#include <gtest/gtest.h>

#include <memory>

// Blocks made through the engine and the effect registry.

TEST(BlockCreation, NumberedEqInstancesRunTheEqEffect)
{
    registerStandInEffects({"mivo.eq", "mivo.peaveyeq"});
    struct Case
    {
        const char* blockId;
        const char* engineId;
    };
    const Case cases[] = {
        {"mivo.eq1", "mivo.eq"},
        {"mivo.eq2", "mivo.eq"},
        {"mivo.peaveyeq1", "mivo.peaveyeq"},
        {"mivo.eq", "mivo.eq"},
        {"mivo.peaveyeq", "mivo.peaveyeq"},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<BlockModel> block(BlockModel::createBlockWithId(c.blockId));
        ASSERT_NE(block, nullptr) << c.blockId;
        EXPECT_EQ(block->getStr("id"), c.blockId);
        EXPECT_EQ(block->core()->getId(), c.engineId);
        EXPECT_FALSE(block->isActive());
    }
}

TEST(BlockCreation, AnIdWithoutEffectGivesNoBlockAndOneLogLine)
{
    LogCapture log;
    EXPECT_EQ(BlockModel::createBlockWithId("mivo.noSuchEffect"), nullptr);
    EXPECT_EQ(log.count("*** invalid argument of block: "), 1);
}

TEST(BlockCreation, ImpulseResponseLoaderStartsWithEmptyFileFacts)
{
    registerStandInEffects({"mivo.IRLoader"});
    std::unique_ptr<BlockModel> block(BlockModel::createBlockWithId("mivo.IRLoader"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->get("wavFileName")->type(), VlmVariant::String);
    EXPECT_EQ(block->getStr("wavFileName"), "");
    EXPECT_EQ(block->get("wavSampleRate")->type(), VlmVariant::Float);
    EXPECT_EQ(block->get("wavBitDepth")->type(), VlmVariant::UInt);
    EXPECT_EQ(block->getUInt32("wavBitDepth"), 0u);
}

TEST(BlockCreation, ParametersReachTheEffect)
{
    std::unique_ptr<BlockModel> block(BlockModel::createBlockWithId("Dummy"));
    ASSERT_NE(block, nullptr);
    block->setParamValueTo(0.625f, 5, nullptr);
    EXPECT_FLOAT_EQ(block->core()->paramValue(5), 0.625f);
    block->activate();
    EXPECT_TRUE(block->core()->isActive());
}
