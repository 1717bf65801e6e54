// The processor's document models: the amp's panel gives the host
// parameters, the bottom bar's levels are the engine's level stages.
#include "Processor/VlmAudioProcessor.h"
#include "ProcessorTestHome.h"

#include "Engine/ILevelControl.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/BottomBarModel.h"
#include "VlmModel/LevelControlModel.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/VlmCollection.h"

#include <gtest/gtest.h>

namespace processor_app_model_test
{
Json::Value panelOf(const std::vector<std::pair<std::string, int>>& controls)
{
    Json::Value panel(Json::objectValue);
    panel["elements"]["items"] = Json::Value(Json::arrayValue);
    for (const auto& [block, param] : controls)
    {
        Json::Value control(Json::objectValue);
        control["indexID"] = block;
        control["paramID"] = std::to_string(param);
        panel["elements"]["items"].append(control);
    }
    return panel;
}

TEST(ProcessorAppModel, HostParametersAreTheAmpsPanelControls)
{
    VlmAudioProcessor processor;
    BlockModel* eq = BlockModel::createBlockWithId("mivo.eq");
    ASSERT_NE(eq, nullptr);
    eq->setParamValueTo(0.25f, 1, nullptr);
    VlmCollection* blocks = processor.getSigPathModel().blocks();
    blocks->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(eq)), 0);
    Amp2Model& amp = *processor.GetAppModel().project()->amp2();
    amp.panel()->deserializeJson(panelOf({{"mivo.eq", 1}, {"mivo.eq", 0}}));

    EXPECT_EQ(processor.getNumParameters(), 2);
    EXPECT_FLOAT_EQ(processor.getParameter(0), 0.25f);
    EXPECT_EQ(processor.getParameterText(0).toStdString(), eq->paramValueString(1));
    processor.setParameter(0, 0.75f);
    EXPECT_FLOAT_EQ(eq->paramValueForIndex(1), 0.75f);
    EXPECT_EQ(processor.getParameter(5), 0.0f);
    EXPECT_EQ(processor.getParameterName(1), "Bass");
}

TEST(ProcessorAppModel, TheBottomBarReadsAndWritesTheEngineLevels)
{
    VlmAudioProcessor processor;
    BottomBarModel& bar = *processor.GetAppModel().bottomBar();
    processor.getEngine().output()->setLevel(-6.0f);
    EXPECT_NEAR(bar.outputLevel()->serializeToJson()["level"].asFloat(), 0.7f, 1e-6f);
    Json::Value level(Json::objectValue);
    level["level"] = 1.0;
    bar.inputLevel()->deserializeJson(level);
    EXPECT_FLOAT_EQ(processor.getEngine().input()->level(), 6.0f);
}
} // namespace processor_app_model_test
