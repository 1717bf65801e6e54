#include "ChainCommands/FxNativeCommandHandler.h"

#include "ChainCommands/ChainNames.h"
#include "ChainCommands/FloatArrays.h"
#include "ChainCommands/PageSender.h"
#include "Core/AutoBuffer.h"
#include "Log/VlmLog.h"
#include "NativeCommandHandler/CommandParams.h"
#include "NativeCommandHandler/MessageThread.h"
#include "Processor/VlmAudioProcessor.h"
#include "VlmModel/Amp2Model.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/SigPathModel.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using vlm::commands::blockIdAt;

// A knob of the blues power amp that also drives the first transformer.
constexpr int kBluesPowerAmpLinkedParam = 13;
constexpr int kTransformerLinkedParam = 9;

bool isBluesPowerAmp(const std::string& id)
{
    return juce::String(id).equalsIgnoreCase(juce::String(blockIdAt(BlockModel::BLUES_POWERAMP)));
}
} // namespace

FxNativeCommandHandler::FxNativeCommandHandler()
{
    // Every command but "Id" and "SetParameter" leaves the result untouched
    // when the chain has no block with the id.
    const auto withBlock = [this](std::function<void(BlockModel&, NativeContext&)> body) {
        return [this, body](NativeContext& c) {
            if (BlockModel* block = blockOf(c))
                body(*block, c);
        };
    };
    // A command whose "index" is missing, null or no whole number leaves the
    // result untouched, as for an index no block has.
    const auto withIndex = [withBlock](std::function<void(BlockModel&, int, NativeContext&)> body) {
        return withBlock([body](BlockModel& b, NativeContext& c) {
            if (const auto index = vlm::commands::indexParam(*c.params, "index"))
                body(b, *index, c);
        });
    };
    functions.append({
        {"IsActive", withBlock([](BlockModel& b, NativeContext& c) { *c.result = b.isActive(); })},
        {"Activate", withBlock([](BlockModel& b, NativeContext&) {
             b.set("isActive", __VlmValue__<bool>(true), vlm::commands::pageSenderFlags());
         })},
        {"Deactivate", withBlock([](BlockModel& b, NativeContext&) {
             b.set("isActive", __VlmValue__<bool>(false), vlm::commands::pageSenderFlags());
         })},
        {"IsSelected", withBlock([](BlockModel& b, NativeContext& c) { *c.result = b.isSelected(); })},
        {"Select", withBlock([this](BlockModel& b, NativeContext&) {
             b.select();
             chain().set("selBlock", b.get("id"), nullptr);
         })},
        {"Unselect", withBlock([this](BlockModel& b, NativeContext&) {
             b.unselect();
             chain().set("selBlock", __VlmValue__<std::string>(""), nullptr);
         })},
        {"Name", withBlock([](BlockModel& b, NativeContext& c) { *c.result = b.getStr("name"); })},
        {"GetNumParameters", withBlock([](BlockModel& b, NativeContext& c) { *c.result = b.paramCount(); })},
        {"GetParameter", withIndex([](BlockModel& b, int index, NativeContext& c) {
             *c.result = static_cast<double>(b.paramValueForIndex(index));
         })},
        {"GetParameters", withBlock([](BlockModel& b, NativeContext& c) {
             Json::Value values(Json::arrayValue);
             for (int i = 0; i < b.paramCount(); ++i)
                 values.append(static_cast<double>(b.paramValueForIndex(i)));
             *c.result = values;
         })},
        {"SetParameter", [this](NativeContext& c) { setParameter(c); }},
        {"GetParameterText",
         withIndex([](BlockModel& b, int index, NativeContext& c) { *c.result = b.paramValueString(index); })},
        {"GetRealtimeFloatDataOfIndex", withIndex([this](BlockModel& b, int id, NativeContext& c) {
             if (id == kSpectrumDataId)
             {
                 const Json::Value spectrum = spectrumOf(b);
                 *c.result = spectrum.empty() ? Json::Value(0.0) : spectrum[0];
                 return;
             }
             // One float per output channel (two), zero when the block writes nothing.
             float values[2] = {0.0f, 0.0f};
             b.realtimeDataOfIndex(id, values, static_cast<int>(sizeof(values)));
             *c.result = vlm::commands::realtimeFloatsAsJson(values, 1)[0];
         })},
        {"GetFFTData", withBlock([this](BlockModel& b, NativeContext& c) { *c.result = spectrumOf(b); })},
        {"GetRealtimeData",
         withIndex([this](BlockModel& b, int index, NativeContext& c) { *c.result = realtimeDataOf(b, index); })},
        {"GetBinaryData",
         withIndex([this](BlockModel& b, int index, NativeContext& c) { *c.result = binaryDataOf(b, index); })},
        {"Id",
         [this](NativeContext& c) {
             const auto at = vlm::commands::indexParam(*c.params, "index");
             if (at && *at >= 0 && *at < chain().blockCount())
                 *c.result = chain().nthBlock(*at)->getStr("id");
         }},
    });
}

SigPathModel& FxNativeCommandHandler::chain() const
{
    return processor->getSigPathModel();
}

BlockModel* FxNativeCommandHandler::blockOf(const NativeContext& context) const
{
    return chain().block((*context.params)["id"].asString());
}

void FxNativeCommandHandler::setParameter(NativeContext& context)
{
    // A caller on another thread waits while the message thread runs it.
    vlm::commands::callOnMessageThread([&] { setParameterHere(*context.params, *context.result); });
}

void FxNativeCommandHandler::setParameterHere(const Json::Value& params, Json::Value& result)
{
    const std::optional<int> index = vlm::commands::indexParam(params, "index");
    BlockModel* block = chain().block(params["id"].asString());
    if (block == nullptr || !index || *index < 0 || *index >= block->paramCount())
    {
        result = false;
        return;
    }
    // A missing value, or a boolean or text, is no knob position: 0 or 1
    // would be set in its place.
    const Json::Value& given = vlm::commands::member(params, "value");
    if (!given.isDouble())
    {
        VLM_LOG(kVlmLogError, "Fx.SetParameter refused: \"value\" is %s, not a number",
                given.isNull() ? "missing" : given.toStyledString().c_str());
        result = false;
        return;
    }
    // Unrounded, but held to the knob's range (0..1, or the physical range
    // of a value kept in Hz, ms, dB; NaN as its lower end): the socket sends
    // what it likes, and the stored value is what the page and the saved amp see.
    const auto [low, high] = block->paramRange(*index);
    const double sent = given.asDouble();
    const auto value = static_cast<float>(std::isnan(sent) ? low : std::clamp(sent, double{low}, double{high}));
    const std::string id = block->getStr("id");
    block->setParamValueTo(value, *index, vlm::commands::pageSenderFlags());
    if (isBluesPowerAmp(id) && *index == kBluesPowerAmpLinkedParam)
        if (BlockModel* transformer = chain().block(vlm::commands::blockIdAt(BlockModel::TRANSFORMER)))
            transformer->setParamValueTo(value, kTransformerLinkedParam, vlm::commands::pageSenderFlags());
    const int hostIndex = processor->GetAppModel().project()->amp2()->indexOfParameter(id, *index);
    if (hostIndex >= 0)
        processor->notifyHostParameterChanged(hostIndex, value);
    result = true;
}

Json::Value FxNativeCommandHandler::spectrumOf(const BlockModel& block) const
{
    AutoBuffer spectrum; // the engine sizes and fills it; freed here
    if (!block.realtimeDataOfIndex(kSpectrumDataId, &spectrum, 0) || spectrum.data == nullptr)
        return Json::Value(Json::arrayValue);
    return vlm::commands::realtimeFloatsAsJson(spectrum.data, static_cast<std::size_t>(spectrum.count));
}

Json::Value FxNativeCommandHandler::realtimeDataOf(const BlockModel& block, int index) const
{
    // The spectrum's size counts floats and its buffer is an AutoBuffer:
    // it has its own road.
    if (index == kSpectrumDataId)
        return spectrumOf(block);
    const int bytes = block.realtimeDataSizeOfIndex(index);
    if (bytes < static_cast<int>(sizeof(float)))
        return Json::Value(Json::arrayValue);
    std::vector<float> values(static_cast<std::size_t>(bytes) / sizeof(float), 0.0f);
    block.realtimeDataOfIndex(index, values.data(), static_cast<int>(values.size() * sizeof(float)));
    return vlm::commands::realtimeFloatsAsJson(values.data(), values.size());
}

Json::Value FxNativeCommandHandler::binaryDataOf(const BlockModel& block, int index) const
{
    const int bytes = block.binaryDataSizeOfIndex(index, 0);
    VLM_LOG(kVlmLogLog, "Fx.GetBinaryData, float Array Size= %d", bytes / 4);
    if (bytes < static_cast<int>(sizeof(float)))
        return Json::Value(Json::arrayValue);
    std::vector<float> values(static_cast<std::size_t>(bytes) / sizeof(float), 0.0f);
    block.binaryDataOfIndex(index, values.data(), static_cast<int>(values.size() * sizeof(float)), 0);
    return vlm::commands::binaryFloatsAsJson(values.data(), values.size());
}
