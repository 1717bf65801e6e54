#pragma once

#include "ChainCommands/AmpMatchNativeCommandHandler.h"
#include "ChainCommands/CabNativeCommandHandler.h"
#include "ChainCommands/FxNativeCommandHandler.h"
#include "ChainCommands/NoiseGateNativeCommandHandler.h"
#include "ChainCommands/SigPathNativeCommandHandler.h"
#include "LogLines.h"
#include "MessagePump.h"
#include "NativeCommandHandler/CommandRouter.h"
#include "NativeCommandHandler/OutsidePathPolicy.h"
#include "Processor/VlmAudioProcessor.h"
#include "RecordingWebview.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <filesystem>
#include <memory>
#include <string>

// The program's temporary home (ChainCommandsTestHome.cpp): HOME and the XDG
// folders, the product's documents with an amp library of the categories
// "Clean" (folder "Clean") and "custom" (folder "Custom"), and a bundle
// with the cabinet list below and one factory amp.
const std::filesystem::path& chainCommandsTestHome();
std::filesystem::path testBundle();

// Factory amp "Clean"/kFactoryAmpId: a chain of "mivo.toneMatching" and
// "mivo.eq" with a meta, a template and an icon.
inline constexpr const char* kFactoryAmpId = "FACA0000-1111-2222-3333-444444444444";

// A processor with the five handlers on a router and a recording page, set
// up as the editor sets them up. The chain starts empty.
struct ChainCommandsFixture : ::testing::Test
{
    void SetUp() override
    {
        router.setContext(&processor, nullptr, [this]() -> IWebview* { return withPage ? &page : nullptr; });
        sigPath = router.add("SigPath", std::make_unique<SigPathNativeCommandHandler>());
        sigPath->sigPath = &processor.getSigPathModel();
        noiseGate = router.add("NoiseGate", std::make_unique<NoiseGateNativeCommandHandler>());
        noiseGate->noiseGate = dynamic_cast<NoiseGateModel*>(processor.getSigPathModel().noisegate());
        fx = router.add("Fx", std::make_unique<FxNativeCommandHandler>());
        fx->processor = &processor;
        cab = router.add("Cab", std::make_unique<CabNativeCommandHandler>());
        cab->processor = &processor;
        ampMatch = router.add("AmpMatch", std::make_unique<AmpMatchNativeCommandHandler>());
        ampMatch->paths = &paths;
        clearChain();
    }
    void TearDown() override
    {
        cab->endWorkers();
        ampMatch->endWorkers();
    }

    Json::Value call(const std::string& command, const Json::Value& params = Json::Value())
    {
        Json::Value result;
        router.executeNativeCommand(command, params, result);
        return result;
    }
    static Json::Value params(const std::string& key, const Json::Value& value)
    {
        Json::Value made(Json::objectValue);
        made[key] = value;
        return made;
    }

    SigPathModel& chain() { return processor.getSigPathModel(); }
    void clearChain()
    {
        while (chain().blocks()->length() > 0)
            chain().blocks()->removeAt(0);
        chain().set("selBlock", __VlmValue__<std::string>(""), nullptr);
    }
    // Appends a new block of the id to the chain.
    BlockModel& addBlock(const std::string& id)
    {
        BlockModel* block = BlockModel::createBlockWithId(id);
        if (block == nullptr)
            throw std::runtime_error("no block " + id);
        chain().blocks()->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(block)), chain().blockCount());
        return *block;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    VlmAudioProcessor processor;
    // After the processor, which installs its own log writer.
    LogLines log;
    RecordingWebview page;
    bool withPage = true;
    OutsidePathPolicy paths = OutsidePathPolicy::forThisProduct();
    CommandRouter router;
    SigPathNativeCommandHandler* sigPath = nullptr;
    NoiseGateNativeCommandHandler* noiseGate = nullptr;
    FxNativeCommandHandler* fx = nullptr;
    CabNativeCommandHandler* cab = nullptr;
    AmpMatchNativeCommandHandler* ampMatch = nullptr;
};
