#include "ChainCommands/AmpMatchNativeCommandHandler.h"

#include "ChainCommands/ChainNames.h"
#include "Helper/MivoAmp2Helper.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/OutsidePathPolicy.h"
#include "NativeCommandHandler/PageScript.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/DocumentText.h"
#include "VlmModel/PanelModel.h"
#include "VlmModel/SigPathModel.h"
#include "VlmModel/VlmCollection.h"
#include "Webview/IWebview.h"

#include <chrono>
#include <memory>

namespace
{
// Command codes of the matching block, written as code / 1000.
constexpr float kPreviewCode = 0.202f;
constexpr float kSourceChosenCode = 0.102f;
constexpr float kApplyCode = 0.4f;
// Parameter 9: the rate the block's matching filter was made at.
constexpr int kFilterRateParam = 9;
// Entries of the block's JSON: the command, the captured spectra.
constexpr int kCommandEntry = 100;
constexpr int kSourceSpectrumEntry = 103;
constexpr int kTargetSpectrumEntry = 104;
constexpr auto kPlaybackPoll = std::chrono::milliseconds(200);
const std::string kDataUrlPrefix = "data:image/png;base64,";

const std::string& matchingBlockId()
{
    return vlm::commands::blockIdAt(BlockModel::TONE_MATCHING);
}

BlockModel* matchingBlock(VlmAudioProcessor& processor)
{
    return processor.getSigPathModel().block(matchingBlockId());
}

Amp2Model& currentAmpOf(VlmAudioProcessor& processor)
{
    return *processor.GetAppModel().project()->amp2();
}

bool parseJsonFile(const std::string& path, Json::Value& value)
{
    return parseDocumentFile(path, value) && value.isObject();
}

// The processor of a command; null (logged) in a context without one.
VlmAudioProcessor* processorOf(const NativeContext& context)
{
    if (context.processor == nullptr)
        VLM_LOG(kVlmLogLog, "[Error] pAudioPrcssr == nullptr");
    return context.processor;
}

BlockModel* matchingBlockOrLog(VlmAudioProcessor& processor)
{
    BlockModel* block = matchingBlock(processor);
    if (block == nullptr)
        VLM_LOG(kVlmLogLog, "[Error] pAmpMatchBlock == nullptr");
    return block;
}

// The run works on every amp: one without the block gets it at the end of
// its chain, where stored amps carry it, as any edit adds a block.
BlockModel* matchingBlockAddedIfMissing(VlmAudioProcessor& processor)
{
    if (BlockModel* block = matchingBlock(processor))
        return block;
    SigPathModel& chain = processor.getSigPathModel();
    std::unique_ptr<BlockModel> made(BlockModel::createBlockWithId(matchingBlockId()));
    if (made != nullptr && chain.blocks() != nullptr)
        chain.blocks()->add(std::make_shared<VlmVariant>(static_cast<VlmModel*>(made.release())), chain.blockCount());
    return matchingBlockOrLog(processor);
}

// What a matched amp takes from its source besides the chain.
struct SourceLook
{
    Json::Value meta;
    Json::Value panelTemplate;
    std::string iconBase64;
};

// A factory amp's folder in the bundle.
std::string factoryFolderOf(VlmAudioProcessor& processor, const std::string& ampId)
{
    return ProductHelper::pathConcat(MivoAmp2HelperInstance().bundleFactoryDefaultAmps(),
                                     std::vector<std::string>{processor.getCategoryPath(ampId), ampId});
}

// A factory source: the files of its bundle folder. The log text of what is
// missing, or null.
const char* lookOfFactoryAmp(VlmAudioProcessor& processor, const std::string& ampId, SourceLook& look)
{
    const std::string folder = factoryFolderOf(processor, ampId);
    if (!ProductHelper::fileExistsAtPath(ProductHelper::pathConcat(folder, "meta.json")))
        return "[Error] no bundle meta file!";
    if (!parseJsonFile(ProductHelper::pathConcat(folder, "meta.json"), look.meta))
        return "[Error] can't parse bundle meta.json";
    if (!ProductHelper::fileExistsAtPath(ProductHelper::pathConcat(folder, "template.json")))
        return "[Error] no bundle template file!";
    if (!parseJsonFile(ProductHelper::pathConcat(folder, "template.json"), look.panelTemplate))
        return "[Error] can't parse bundle template.json";
    const std::string icon = Amp2Model::iconOfAmpWithPack(folder);
    if (icon.size() <= kDataUrlPrefix.size())
        return "[Error] no bundle icon file!";
    look.iconBase64 = icon.substr(kDataUrlPrefix.size());
    return nullptr;
}

// The current amp as it is open, whether the library lists it or not: its
// meta and face as the library answers them for the open amp, and the icon
// it shows, as "Save as" keeps it (none when it shows none).
const char* lookOfOpenAmp(VlmAudioProcessor& processor, SourceLook& look)
{
    const Json::Value open = processor.getPresetManager().getAmpData();
    if (!open["meta"].isObject() || !open["template"].isObject())
        return "[Error] the current amp has no meta or template";
    look.meta = open["meta"];
    look.panelTemplate = open["template"];
    const std::string icon = currentAmpOf(processor).panel()->getStr("iconImage");
    if (icon.rfind(kDataUrlPrefix, 0) == 0)
        look.iconBase64 = icon.substr(kDataUrlPrefix.size());
    return nullptr;
}

} // namespace

AmpMatchNativeCommandHandler::AmpMatchNativeCommandHandler()
{
    using namespace std::placeholders;
    functions.append({
        {"Start", std::bind(&AmpMatchNativeCommandHandler::start, this, _1)},
        {"Finish", std::bind(&AmpMatchNativeCommandHandler::finish, this, _1)},
        {"SetSourceType", std::bind(&AmpMatchNativeCommandHandler::setSourceType, this, _1)},
        {"GenerateMatchedPreset", std::bind(&AmpMatchNativeCommandHandler::generateMatchedPreset, this, _1)},
        {"PlayAudioFile", std::bind(&AmpMatchNativeCommandHandler::playAudioFile, this, _1)},
        {"CaptureAudioFile", std::bind(&AmpMatchNativeCommandHandler::captureAudioFile, this, _1)},
        {"GetAmpMatchingResultStatus", std::bind(&AmpMatchNativeCommandHandler::getResultStatus, this, _1)},
        {"IsRunOpen", std::bind(&AmpMatchNativeCommandHandler::isRunOpen, this, _1)},
    });
}

bool AmpMatchNativeCommandHandler::runOpen() const
{
    return runAmp != nullptr && runAmp->trialKind() == AmpTrialKind::run;
}

std::string AmpMatchNativeCommandHandler::rememberedAmpId() const
{
    const PlayersAmp* kept = runOpen() ? runAmp->keptPlayersAmp() : nullptr;
    return kept != nullptr && !runAmp->trialChainIsPlayers() ? kept->record.id : std::string();
}

bool AmpMatchNativeCommandHandler::runIsOpen(VlmAudioProcessor& processor, const char* command)
{
    Amp2Model& amp = currentAmpOf(processor);
    if (runAmp != &amp && amp.trialKind() == AmpTrialKind::run)
    {
        // The run began before this handler was made: its source is the amp
        // it plays, the player's own or the factory amp chosen.
        runAmp = &amp;
        currentSource = amp.trialChainIsPlayers();
        sourceAmp = processor.getAmpId();
    }
    if (!runOpen())
        VLM_LOG(kVlmLogError, "AmpMatch.%s refused: no tone-matching run is open", command);
    return runOpen();
}

void AmpMatchNativeCommandHandler::start(NativeContext& context)
{
    VlmAudioProcessor* processor = processorOf(context);
    if (processor == nullptr)
    {
        *context.result = false;
        return;
    }
    Amp2Model& amp = currentAmpOf(*processor);
    runAmp = &amp;
    // The player's amp is kept before a block is added, so a cancel leaves it
    // as it was; a second "Start" keeps the first. What ends the run, however
    // it ends: the reference no longer fed in, the output sounding again.
    const bool fresh = amp.trialKind() != AmpTrialKind::run;
    const auto ended = [processor] {
        processor->playFileAsInput("", false);
        processor->ToggleAutoMuteOutputChannel(false);
    };
    if (!amp.beginTrial(AmpTrialKind::run, ended))
    {
        VLM_LOG(kVlmLogError, "AmpMatch.Start refused: a preset preview is open");
        *context.result = false;
        return;
    }
    if (fresh)
    {
        amp.setTrialOwnBlock(matchingBlockId());
        sourceAmp.clear();
    }
    // Without the block (none could be made) there is no run: the output
    // keeps sounding and nothing is kept.
    BlockModel* block = matchingBlockAddedIfMissing(*processor);
    if (block == nullptr)
    {
        if (fresh)
            amp.endTrial(false);
        *context.result = false;
        return;
    }
    processor->ToggleAutoMuteOutputChannel(true);
    // Until the page chooses, the source is the amp the run starts on.
    if (sourceAmp.empty())
    {
        currentSource = true;
        sourceAmp = processor->getAmpId();
    }
    block->setParamValueTo(kPreviewCode, 0, nullptr);
    *context.result = true;
}

void AmpMatchNativeCommandHandler::finish(NativeContext& context)
{
    if (processorOf(context) == nullptr)
    {
        *context.result = false;
        return;
    }
    VlmAudioProcessor& processor = *context.processor;
    Amp2Model& amp = currentAmpOf(processor);
    // A cancel puts back only the amp the run is on: after another amp
    // opened there is nothing of the run to put anywhere.
    if (amp.trialKind() == AmpTrialKind::run)
        amp.endTrial((*context.params)["bCancel"].asBool());
    else
        processor.ToggleAutoMuteOutputChannel(false);
    sourceAmp.clear();
    *context.result = true;
}

void AmpMatchNativeCommandHandler::isRunOpen(NativeContext& context) const
{
    *context.result = processorOf(context) != nullptr && currentAmpOf(*context.processor).trialKind() == AmpTrialKind::run;
}

void AmpMatchNativeCommandHandler::setSourceType(NativeContext& context)
{
    if (context.processor == nullptr)
    {
        VLM_LOG(kVlmLogError, "pAudioPrcssr == nullptr");
        *context.result = false;
        return;
    }
    VlmAudioProcessor& processor = *context.processor;
    // Outside a run a source would replace the open amp for nothing.
    if (!runIsOpen(processor, "SetSourceType"))
    {
        *context.result = false;
        return;
    }
    const std::string type = (*context.params)["type"].asString();
    if (type == "current")
    {
        currentSource = true;
        if (!currentAmpOf(processor).trialChainIsPlayers())
            switchBackToUserAmp(processor);
        sourceAmp = processor.getAmpId();
    }
    else if (type == "genre")
    {
        currentSource = false;
        if (!switchToFactoryAmp(processor, (*context.params)["ampId"].asString()))
        {
            *context.result = false;
            return;
        }
    }
    else
    {
        VLM_LOG(kVlmLogError, "type is wrong !!!");
        *context.result = false;
        return;
    }
    BlockModel* block = matchingBlock(processor);
    if (block == nullptr)
    {
        VLM_LOG(kVlmLogError, "pAmpMatchBlock == nullptr");
        *context.result = false;
        return;
    }
    block->setParamValueTo(kSourceChosenCode, 0, nullptr);
    *context.result = true;
}

void AmpMatchNativeCommandHandler::switchBackToUserAmp(VlmAudioProcessor& processor)
{
    // The player's amp as the run found it: the matching block as it had it
    // (what the factory source captured is not carried back), or none.
    currentAmpOf(processor).returnToPlayersAmp();
    matchingBlockAddedIfMissing(processor);
}

bool AmpMatchNativeCommandHandler::switchToFactoryAmp(VlmAudioProcessor& processor, const std::string& ampId)
{
    if (!vlm::commands::isPlainAmpId(ampId) || processor.getCategoryPath(ampId).empty()
        || !ProductHelper::fileExistsAtPath(factoryFolderOf(processor, ampId)))
    {
        VLM_LOG(kVlmLogError, "amp id is unavailable !!!");
        return false;
    }
    sourceAmp = ampId;
    PresetManager& library = processor.getPresetManager();
    Amp2Model& amp = currentAmpOf(processor);
    library.keepBlockData(matchingBlockId());
    // The run's own load: the run goes on, its player's amp kept.
    amp.keepTrialThrough([&] { library.loadBundleAmpWithId(ampId); });
    amp.setTrialChainIsPlayers(false);
    matchingBlockAddedIfMissing(processor);
    library.revertOneBlockData(matchingBlockId());
    return true;
}

void AmpMatchNativeCommandHandler::generateMatchedPreset(NativeContext& context)
{
    if (processorOf(context) == nullptr)
    {
        *context.result = "";
        return;
    }
    VlmAudioProcessor& processor = *context.processor;
    // Only a run saves, and only from the amp it is on.
    if (!runIsOpen(processor, "GenerateMatchedPreset"))
    {
        *context.result = "";
        return;
    }
    BlockModel* block = matchingBlockOrLog(processor);
    if (block == nullptr)
    {
        *context.result = false;
        return;
    }
    block->setParamValueTo(kApplyCode, 0, nullptr);
    Json::Value document = currentAmpOf(processor).serializeToJson();
    Json::Value& items = document["sigPath"]["blocks"]["items"];
    if (items.isArray())
        for (Json::Value& item : items)
            if (item.isObject() && item.get("id", "") == matchingBlockId() && item["params"].isArray())
                for (Json::Value& param : item["params"])
                    if (param.isObject() && param.get("id", -1) == kFilterRateParam)
                        param["value"] = static_cast<double>(static_cast<float>(processor.getSampleRate()));

    const auto fail = [&context](const char* text) {
        VLM_LOG(kVlmLogLog, "%s", text);
        *context.result = "";
    };
    SourceLook look;
    const char* failure =
        currentSource ? lookOfOpenAmp(processor, look) : lookOfFactoryAmp(processor, sourceAmp, look);
    if (failure != nullptr)
        return fail(failure);
    const std::string name = (*context.params)["name"].asString();
    look.meta["displayName"] = name;
    look.meta["description"] = "description for " + name;

    SaveDataInfo info;
    info.data = document;
    info.meta = look.meta;
    info.templ = look.panelTemplate;
    info.downloaded = false;
    info.custom = true;
    info.icon = look.iconBase64;
    info.category = (*context.params)["category"].asString();
    info.position = -1;
    *context.result = processor.getPresetManager().saveAsWithData(info);
    if (context.webview != nullptr)
        context.webview->evaluateScript(vlm::page::notify("refreshCustomAmp"));
    else
        VLM_LOG(kVlmLogLog, "[Error] pWebview == nullptr");
}

bool AmpMatchNativeCommandHandler::mayPlay(const Json::Value& params) const
{
    // Stopping names no file.
    if (!params["bPlay"].asBool())
        return true;
    const std::string path = params["filePath"].asString();
    if (paths != nullptr && paths->mayRead(path))
        return true;
    VLM_LOG(kVlmLogError, "AmpMatch: the path is outside the product's folders: %s", path.c_str());
    return false;
}

void AmpMatchNativeCommandHandler::playAudioFile(NativeContext& context)
{
    VlmAudioProcessor* processor = processorOf(context);
    if (processor == nullptr || !mayPlay(*context.params))
    {
        *context.result = false;
        return;
    }
    const bool play = (*context.params)["bPlay"].asBool();
    const bool answer = processor->playFileAsOutput((*context.params)["filePath"].asString(), play);
    IWebview* page = context.webview;
    if (page == nullptr)
    {
        VLM_LOG(kVlmLogLog, "[Error] pWebview == nullptr");
        *context.result = false;
        return;
    }
    // Only a playback that started has an end to report.
    if (play && answer)
        workers.start("AmpMatch.PlayAudioFile", [this, processor, page] {
            while (workers.pause(kPlaybackPoll))
                if (processor->isPlayFileAsOutputDone())
                {
                    page->evaluateScript(vlm::page::notify("AmpMatch.playAudioFileDone"));
                    return;
                }
        });
    *context.result = answer;
}

void AmpMatchNativeCommandHandler::captureAudioFile(NativeContext& context)
{
    VlmAudioProcessor* processor = processorOf(context);
    *context.result = processor != nullptr && mayPlay(*context.params) &&
                      processor->playFileAsInput((*context.params)["filePath"].asString(),
                                                 (*context.params)["bPlay"].asBool());
}

void AmpMatchNativeCommandHandler::getResultStatus(NativeContext& context) const
{
    const BlockModel* block = context.processor ? matchingBlock(*context.processor) : nullptr;
    if (block == nullptr)
    {
        *context.result = 0;
        return;
    }
    bool applied = false;
    bool sourceCaptured = false;
    bool targetCaptured = false;
    const Json::Value params = block->serializeToJson()["params"];
    if (params.isArray())
        for (const Json::Value& entry : params)
        {
            const int id = entry["id"].isNumeric() ? entry["id"].asInt() : -1;
            if (id == kCommandEntry)
                applied = entry["value"].isNumeric() && entry["value"].asFloat() == kApplyCode;
            else if (id == kSourceSpectrumEntry)
                sourceCaptured = entry["value"].isArray();
            else if (id == kTargetSpectrumEntry)
                targetCaptured = entry["value"].isArray();
        }
    *context.result = applied ? (sourceCaptured && targetCaptured ? 2 : 1) : 0;
}
