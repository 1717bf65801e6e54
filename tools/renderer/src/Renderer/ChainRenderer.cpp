/*
 * Runs audio through the engine outside a live device and measures the time the engine takes. The
 * constructor sets the engine's rate and block length and connects the chain model to its signal
 * path and noise gate; loadChain then fills that model from a JSON document. settle feeds silence,
 * processBlock feeds one block, and render cuts a whole buffer into such blocks. They all reach
 * the engine through runEngine, which works on the shared input and output buffers and adds to one
 * running time, so a caller measures a stretch by taking a difference.
 */
#include "Renderer/ChainRenderer.h"

#include "Core/DenormalGuard.h"
#include "Core/VectorOps.h"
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
    // Static, so the returned reference outlives the call. Lookups can be nested: a missing or
    // misshapen outer value gives null, and the inner lookup gives null again.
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
    // The binary search below needs these ids in ascending order.
    const auto registered = DSPLib::GetFxIds();
    std::string unknown;
    for (const auto& item : items)
    {
        const Json::Value& id = memberOf(item, "id");
        const std::string text = id.isString() ? id.asString() : id.toStyledString();
        // The lookup uses the engine's form of the id, while the message keeps the document's own
        // text. An id that is not a string counts as unknown.
        if (!id.isString()
            || !std::binary_search(registered.begin(), registered.end(), BlockModel::engineIdForBlockId(text)))
            unknown += (unknown.empty() ? "" : ", ") + text;
    }
    return unknown;
}
} // namespace

ChainRenderer::ChainRenderer(int rate, int length)
    : sampleRate(rate), blockLength(length), engine(vlm::mivo::IAudioProcessorManager::create())
{
    vlm::mivo::IAudioProcessorManager::SystemParam system;
    system.sampleRate = rate;
    system.bufferSize = length;
    engine->setSystemParam(system);
    chain.init();
    chain.setCore(engine->sigPath());
    // The cast is unchecked and relies on noisegate() returning a NoiseGateModel.
    static_cast<NoiseGateModel*>(chain.noisegate())->setCore(engine->noiseGate());
}

ChainRenderer::~ChainRenderer() = default;

// Leaves error untouched on success. The shape and the block ids are examined only after the model
// has refused the document, to find the most specific message; they do not decide whether it
// loads.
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
    // The shape has passed by now, so the items are known to be an array of objects.
    const std::string unknown = unknownBlockIds(document);
    error = unknown.empty() ? "not a chain document the signal chain can read (the log line above says why)"
                            : "no effect registered for block id " + unknown;
    return false;
}

// Splits the settling over a fixed number of blocks, long enough for both the minimum time and the
// minimum sample count. Both divisions round up: 10 samples over 4 blocks would make 3 each.
int settleBlockLength(double sampleRate)
{
    const int byTime = static_cast<int>(std::ceil(kSettleSeconds * sampleRate / kSettleBlocks));
    const int bySamples = (kSettleSamples + kSettleBlocks - 1) / kSettleBlocks;
    return std::max({1, byTime, bySamples});
}

// What settle really runs, which rounding can push above the minimum: 12 frames in that example.
int settleFrames(double sampleRate)
{
    return kSettleBlocks * settleBlockLength(sampleRate);
}

void ChainRenderer::setLevels(float inputDb, float outputDb)
{
    engine->input()->setLevel(inputDb);
    engine->output()->setLevel(outputDb);
}

void ChainRenderer::settle()
{
    // The engine runs the length its buffers have; the render's own length
    // comes back with the first processBlock.
    const int length = settleBlockLength(sampleRate);
    // Both buffers are cleared on each pass, because the outputs still hold what the engine wrote
    // in the pass before.
    for (int block = 0; block < kSettleBlocks; ++block)
    {
        for (int c = 0; c < 2; ++c)
        {
            vops::clear(inputs[c].resizeTo(length), length);
            vops::clear(outputs[c].resizeTo(length), length);
        }
        runEngine();
    }
}

// Both channels of inputs and outputs must be sized and filled beforehand. Only the Process call
// is timed, so copying and clearing stay out of the figure, but settling counts towards the total.
void ChainRenderer::runEngine()
{
    const DenormalGuard denormals; // as on the audio thread
    vlm::mivo::IAudioProcessorManager::ProcessParam param;
    param.channels = 2;
    param.inputs = inputs;
    param.outputs = outputs;
    const auto begin = std::chrono::steady_clock::now();
    engine->Process(&param);
    engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Returns pointers into the shared outputs, whose contents last only until the next processBlock
// or settle. A null input or no channels runs a block of silence, as the tail needs.
const float* const* ChainRenderer::processBlock(const float* const* input, int channels, int frames)
{
    // The host's way: the engine's inputs are a copy of the block, and its
    // outputs hold the block too, so a pass-through leaves the input there.
    const int available = input != nullptr && channels > 0 ? std::clamp(frames, 0, blockLength) : 0;
    for (int c = 0; c < 2; ++c)
    {
        float* in = inputs[c].resizeTo(blockLength);
        // A mono input feeds both engine channels, as min(1, 0) is 0; of more than two channels
        // the first two are used.
        if (available > 0)
            vops::copy(input[std::min(c, channels - 1)], in, available);
        // Pads a short block with silence: 100 frames in a block of 512 leave 412 to clear.
        vops::clear(in + available, blockLength - available);
        vops::copy(in, outputs[c].resizeTo(blockLength), blockLength);
        outputPointers[c] = outputs[c].data;
    }
    runEngine();
    return outputPointers;
}

// Does not settle the engine first, so what earlier blocks left in it carries into this render.
RenderResult ChainRenderer::render(const juce::AudioBuffer<float>& input, int tailFrames)
{
    RenderResult result;
    const int frames = input.getNumSamples() + tailFrames;
    result.output.setSize(2, frames);
    const double before = engineSeconds;
    const float* pointers[2] = {nullptr, nullptr};
    const int channels = std::min(input.getNumChannels(), 2);
    // With 1000 input samples, a tail of 200 and blocks of 512, the available frames are 512, 488
    // and 0, and the frames kept are 512, 512 and 176.
    for (int start = 0; start < frames; start += blockLength)
    {
        const int available = std::clamp(input.getNumSamples() - start, 0, blockLength);
        // No read pointer is taken once the input has run out, as start would lie past its end.
        for (int c = 0; available > 0 && c < channels; ++c)
            pointers[c] = input.getReadPointer(c, start);
        const float* const* out = processBlock(available > 0 ? pointers : nullptr, channels, available);
        const int wanted = std::min(blockLength, frames - start);
        for (int c = 0; c < 2; ++c)
            result.output.copyFrom(c, start, out[c], wanted);
    }
    result.processingSeconds = engineSeconds - before;
    return result;
}

// Above 1 is faster than real time: 10 s of audio in 0.5 s gives 20. With no measured time the
// result is 0 and not a division by zero.
double realTimeFactor(double audioSeconds, double processingSeconds)
{
    return processingSeconds > 0.0 ? audioSeconds / processingSeconds : 0.0;
}

double realTimeFactor(const RenderResult& result, double sampleRate)
{
    return realTimeFactor(result.output.getNumSamples() / sampleRate, result.processingSeconds);
}
