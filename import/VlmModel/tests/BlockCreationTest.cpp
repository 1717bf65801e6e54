#include "VlmModel/BlockModel.h"

#include "EffectStandIns.h"
#include "LogCapture.h"

#include "Engine/IBlock.h"

#include <gtest/gtest.h>

#include <memory>

// Blocks made through the engine and the effect registry.

TEST(BlockCreation, NumberedEqInstancesRunTheEqEffectAndThePlainIdsTheirOwn)
{
    registerStandInEffects({"mivo.eq", "mivo.peaveyeq"});
    std::unique_ptr<BlockModel> second(BlockModel::createBlockWithId("mivo.eq1"));
    ASSERT_NE(second, nullptr);
    // The model keeps the numbered id while its core reports the plain one, so the two ids may
    // differ.
    EXPECT_EQ(second->getStr("id"), "mivo.eq1");
    EXPECT_EQ(second->core()->getId(), "mivo.eq");
    EXPECT_FALSE(second->isActive());
    // "mivo.peaveyeq" also ends in "eq" but must not be mapped to the EQ effect.
    for (const char* id : {"mivo.eq", "mivo.peaveyeq"})
    {
        std::unique_ptr<BlockModel> plain(BlockModel::createBlockWithId(id));
        ASSERT_NE(plain, nullptr) << id;
        EXPECT_EQ(plain->core()->getId(), id);
    }
}

TEST(BlockCreation, AnIdWithoutEffectGivesNoBlockAndOneLogLine)
{
    // Created before the call so that its log line is collected.
    LogCapture log;
    EXPECT_EQ(BlockModel::createBlockWithId("mivo.noSuchEffect"), nullptr);
    EXPECT_EQ(log.count("*** invalid argument of block: "), 1);
}

TEST(BlockCreation, ImpulseResponseLoaderStartsWithEmptyFileFacts)
{
    registerStandInEffects({"mivo.IRLoader"});
    std::unique_ptr<BlockModel> block(BlockModel::createBlockWithId("mivo.IRLoader"));
    ASSERT_NE(block, nullptr);
    // The types are checked as well as the values, since a block must hold typed entries before
    // any file is loaded.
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
    // 0.625 is exact in binary, so no rounding enters the comparison.
    EXPECT_FLOAT_EQ(block->core()->paramValue(5), 0.625f);
    block->activate();
    EXPECT_TRUE(block->core()->isActive());
}
