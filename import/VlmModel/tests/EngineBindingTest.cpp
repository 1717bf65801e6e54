#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"

#include "EffectStandIns.h"
#include "JsonTestSupport.h"

#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"

#include <gtest/gtest.h>

#include <memory>

// A chain document bound to the real engine, as the audio processor binds it.
namespace
{
struct BoundToEngine : ::testing::Test
{
    std::unique_ptr<vlm::mivo::IAudioProcessorManager> engine = vlm::mivo::IAudioProcessorManager::create();
    SigPathModel chain; // goes before the engine it is bound to

    void SetUp() override
    {
        registerStandInEffects({"mivo.eq"});
        // The migration is set on the class, not on one chain, so one left by another test would
        // still apply here.
        SigPathModel::setMigration(nullptr);
        chain.init();
        chain.setCore(engine->sigPath());
        static_cast<NoiseGateModel*>(chain.noisegate())->setCore(engine->noiseGate());
    }
};
} // namespace

TEST_F(BoundToEngine, TheDefaultNoiseGateIsOnWithItsThreeSettings)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(R"({"blocks": {"items": []}, "noisegate": {}})")));
    vlm::mivo::IBlock* gate = engine->noiseGate();
    EXPECT_TRUE(gate->isActive());
    // The document's gate object is empty, so these three settings come from the model's defaults.
    EXPECT_FLOAT_EQ(gate->paramValue(0), 0.06f);
    EXPECT_FLOAT_EQ(gate->paramValue(1), 0.16f);
    EXPECT_FLOAT_EQ(gate->paramValue(2), 1.0f);
}

TEST_F(BoundToEngine, TheEngineChainFollowsTheDocument)
{
    ASSERT_TRUE(chain.deserializeJson(parseJson(R"({"blocks": {"items": [
        {"id": "mivo.eq1", "isActive": true, "params": []}, {"id": "Dummy", "params": []},
        {"id": "mivo.filter", "params": []}]}, "noisegate": {}})")));
    vlm::mivo::ISigPath* path = engine->sigPath();
    ASSERT_EQ(path->blockCount(), 3);
    // The document names mivo.eq1, and the engine block carries the id without its number.
    EXPECT_EQ(path->getBlock(0)->getId(), "mivo.eq");
    EXPECT_TRUE(path->getBlock(0)->isActive());
    chain.exchangeBlocks(0, 2);
    EXPECT_EQ(path->getBlock(0)->getId(), "mivo.filter");
    EXPECT_EQ(path->getBlock(2)->getId(), "mivo.eq");
    // Dummy kept index 1 through the exchange of the two ends, so removing it leaves the filter
    // followed by the eq.
    chain.blocks()->removeAt(1);
    EXPECT_EQ(path->blockCount(), 2);

    // A failed read leaves the engine running the previous chain.
    EXPECT_FALSE(chain.deserializeJson(parseJson(R"({"blocks": {"items": [{"id": "mivo.nothing"}]}})")));
    ASSERT_EQ(path->blockCount(), 2);
    EXPECT_EQ(path->getBlock(0)->getId(), "mivo.filter");
    // Comparing pointers shows that the model still refers to the very block the engine runs, not
    // to an equal one built again.
    EXPECT_EQ(path->getBlock(1), chain.nthBlock(1)->core());
}
