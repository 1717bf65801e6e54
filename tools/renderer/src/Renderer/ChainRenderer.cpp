#include "Renderer/ChainRenderer.h"

#include "Core/DenormalGuard.h"
#include "Engine/ILevelControl.h"
#include "Lib/FxRegistry.h"
#include "VlmModel/BlockModel.h"
#include "VlmModel/NoiseGateModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Block ids of the document whose effects are not registered, for a message
// that says which block failed (the model only says that one did).
// The member of an object; null for any other value (the document may be any shape).
const Json::Value& memberOf(const Json::Value& value, const char* name)
{
    static const Json::Value none;
    return value.isObject() ? value[name] : none;
}

// What in the document's shape keeps it from being a chain; empty when the
// shape holds.
std::string shapeProblem(const Json::Value& document)
{
    const Json::Value& blocks = memberOf(document, "blocks");
    if (!blocks.isObject())
        return "\"blocks\" is not an object";
    const Json::Value& items = memberOf(blocks, "items");
    if (!items.isArray())
        return "\"blocks\"/\"items\" is not an array";
    for (const auto& item : items)
        if (!item.isObject())
            return "a block in \"blocks\"/\"items\" is not an object";
    return {};
}

std::string unknownBlockIds(const Json::Value& document)
{
    const Json::Value& items = memberOf(memberOf(document, "blocks"), "items");
    if (!items.isArray())
        return {};
    const auto registered = DSPLib::GetFxIds();
    std::string unknown;
    for (const auto& item : items)
    {
        const Json::Value& id = memberOf(item, "id");
        const std::string text = id.isString() ? id.asString() : id.toStyledString();
        if (!id.isString()
            || !std::binary_search(registered.begin(), registered.end(), BlockModel::engineIdForBlockId(text)))
            unknown += (unknown.empty() ? "" : ", ") + text;
    }
    return unknown;
}
} // namespace

ChainRenderer::ChainRenderer(int sampleRate, int length)
    : blockLength(length), engine(vlm::mivo::IAudioProcessorManager::create())
{
    vlm::mivo::IAudioProcessorManager::SystemParam system;
    system.sampleRate = sampleRate;
    system.bufferSize = length;
    engine->setSystemParam(system);
    chain.init();
    chain.setCore(engine->sigPath());
    static_cast<NoiseGateModel*>(chain.noisegate())->setCore(engine->noiseGate());
}

ChainRenderer::~ChainRenderer() = default;

bool ChainRenderer::loadChain(const Json::Value& document, std::string& error)
{
    if (!document.isObject())
    {
        error = "the chain document is not a JSON object";
        return false;
    }
    try
    {
        if (chain.deserializeJson(document))
            return true;
    }
    catch (const std::exception& e) // a document without "blocks"
    {
        error = std::string("not a chain document: ") + e.what();
        return false;
    }
    if (const std::string problem = shapeProblem(document); !problem.empty())
    {
        error = "not a chain document: " + problem;
        return false;
    }
    const std::string unknown = unknownBlockIds(document);
    error = unknown.empty() ? "not a chain document the signal chain can read (the log line above says why)"
                            : "no effect registered for block id " + unknown;
    return false;
}

int settleFrames(double sampleRate, int blockLength)
{
    const auto byTime = static_cast<long long>(std::ceil(kSettleSeconds * sampleRate));
    const long long byBlocks = static_cast<long long>(kSettleBlocks) * blockLength;
    const long long frames = std::max(byTime, byBlocks);
    // Whole blocks, so that rendering starts at a block boundary.
    const long long blocks = (frames + blockLength - 1) / blockLength;
    return static_cast<int>(std::min<long long>(blocks * blockLength, std::numeric_limits<int>::max()));
}

void ChainRenderer::setLevels(float inputDb, float outputDb)
{
    engine->input()->setLevel(inputDb);
    engine->output()->setLevel(outputDb);
}

void ChainRenderer::settle(int frames)
{
    const juce::AudioBuffer<float> silence(1, 0);
    render(silence, frames);
}

RenderResult ChainRenderer::render(const juce::AudioBuffer<float>& input, int tailFrames)
{
    const DenormalGuard denormals; // as on the audio thread
    RenderResult result;
    const int frames = input.getNumSamples() + tailFrames;
    result.output.setSize(2, frames);
    vlm::mivo::IAudioProcessorManager::ProcessParam param;
    param.channels = 2;
    param.inputs = inputs;
    param.outputs = outputs;
    for (int start = 0; start < frames; start += blockLength)
    {
        feedBlock(input, start);
        const auto begin = std::chrono::steady_clock::now();
        engine->Process(&param);
        result.processingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const int wanted = std::min(blockLength, frames - start);
        for (int c = 0; c < 2; ++c)
            result.output.copyFrom(c, start, outputs[c].data, std::min(wanted, static_cast<int>(outputs[c].count)));
    }
    return result;
}

void ChainRenderer::feedBlock(const juce::AudioBuffer<float>& input, int start)
{
    // The host's way: the engine's inputs are a copy of the block, and its
    // outputs hold the block too, so a pass-through leaves the input there.
    const int available = std::clamp(input.getNumSamples() - start, 0, blockLength);
    for (int c = 0; c < 2; ++c)
    {
        float* in = inputs[c].resizeTo(blockLength);
        std::fill(in, in + blockLength, 0.0f);
        if (available > 0)
            std::copy_n(input.getReadPointer(std::min(c, input.getNumChannels() - 1), start), available, in);
        std::memcpy(outputs[c].resizeTo(blockLength), in, sizeof(float) * static_cast<size_t>(blockLength));
    }
}

double realTimeFactor(const RenderResult& result, double sampleRate)
{
    const double audioSeconds = result.output.getNumSamples() / sampleRate;
    return result.processingSeconds > 0.0 ? audioSeconds / result.processingSeconds : 0.0;
}
