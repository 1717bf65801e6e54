/*
 * Checks how the noise gate model passes settings between JSON and an engine block, using a fake
 * block that records the calls it receives. With a block attached, settings go to the engine and
 * are read back from it; without one, the model keeps the settings of the document itself.
 */
#include "VlmModel/NoiseGateModel.h"

#include "FakeEngine.h"
#include "JsonTestSupport.h"
#include "TestModels.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct BoundGate
{
    NoiseGateModel model;
    std::unique_ptr<FakeEngineBlock> engine = std::make_unique<FakeEngineBlock>("mivo.noisegate", 3);

    BoundGate()
    {
        model.init();
        // The model gets a plain pointer while the unique_ptr keeps ownership. init() comes before
        // the block is attached.
        model.setCore(engine.get());
    }
};
} // namespace

TEST(NoiseGateModel, DefaultGateIsOnWithItsThreeSettings)
{
    BoundGate gate;
    gate.model.set_default();
    EXPECT_FLOAT_EQ(gate.engine->paramValue(0), 0.06f);
    EXPECT_FLOAT_EQ(gate.engine->paramValue(1), 0.16f);
    EXPECT_FLOAT_EQ(gate.engine->paramValue(2), 1.0f);
    EXPECT_TRUE(gate.engine->isActive());
    EXPECT_EQ(gate.model.getStr("id"), "mivo.noisegate");
    // The values read back are floats widened to double, so 0.06 returns as 0.059999998658895493.
    EXPECT_EQ(gate.model.getParam(), parseJson(R"([{"id": 0, "value": 0.059999998658895493},
        {"id": 1, "value": 0.15999999642372131}, {"id": 2, "value": 1.0}])"));
    EXPECT_EQ(NoiseGateModel::CreateDefaultParameter()["selected"], Json::Value("false"));
}

TEST(NoiseGateModel, ReReadingTheCurrentSettingsFiresOnlyThePlainProperties)
{
    BoundGate gate;
    gate.model.set_default();
    EventRecorder any;
    gate.model.onPropertyChange(&any, any.callback());
    // Clearing drops the calls made by set_default, so the checks below see only what the re-read
    // causes.
    gate.engine->setParamCalls.clear();
    EXPECT_TRUE(gate.model.deserializeJson(gate.model.serializeToJson()));
    EXPECT_TRUE(gate.engine->setParamCalls.empty());
    EXPECT_EQ(any.events(),
              (std::vector<std::string>{"change:isActive", "change:selected", "change:id", "change:name"}));
    gate.model.setParam(1, 0.5f);
    // A value that really differs reaches the engine, and exactly once.
    EXPECT_EQ(gate.engine->setParamCalls.size(), 1u);
    gate.model.setActive(false);
    EXPECT_FALSE(gate.engine->isActive());
}

TEST(NoiseGateModel, NeverDeletesTheEnginesGate)
{
    bool firstDeleted = false, secondDeleted = false;
    auto first = std::make_unique<FakeEngineBlock>("mivo.noisegate", 3);
    auto second = std::make_unique<FakeEngineBlock>("mivo.noisegate", 3);
    first->deletedFlag = &firstDeleted;
    second->deletedFlag = &secondDeleted;
    {
        NoiseGateModel model;
        model.init();
        model.setCore(first.get());
        // Attaching a second block covers the replaced one, and leaving the scope covers the one
        // still attached.
        model.setCore(second.get());
    }
    EXPECT_FALSE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
}

TEST(NoiseGateModel, WithoutAnEngineGateItKeepsTheDocumentsSettings)
{
    NoiseGateModel model;
    model.init();
    model.set_default(); // nothing to set without a gate
    EXPECT_EQ(model.paramCount(), 0);
    const Json::Value stored = parseJson(R"({"id": "mivo.noisegate", "isActive": true, "name": "Untitled",
        "params": [{"id": 0, "value": 0.25}, {"id": 1, "value": 0.5}, {"id": 2, "value": 0.75}], "selected": "false"})");
    EXPECT_TRUE(model.deserializeJson(stored));
    // The count follows the document here: it was 0 before the read and is 3 after it.
    EXPECT_EQ(model.paramCount(), 3);
    EXPECT_EQ(model.serializeToJson(), stored);
    EXPECT_EQ(model.description(), "NoiseGateModel");
}
