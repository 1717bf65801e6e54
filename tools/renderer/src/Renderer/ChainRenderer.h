#pragma once

#include "Core/AutoBuffer.h"
#include "Engine/IAudioProcessorManager.h"
#include "VlmModel/SigPathModel.h"

#include <json/json.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>

struct RenderResult
{
    juce::AudioBuffer<float> output; // two channels
    double processingSeconds = 0.0;  // wall-clock time spent in the engine
};

// The engine with its fixed chain (input level, noise gate, signal path,
// output level, then the engine's -12 dB output gain) at one rate and block
// length, its signal path and noise gate read from a chain document through
// the signal-chain model, as the application binds them.
class ChainRenderer
{
public:
    ChainRenderer(int sampleRate, int blockLength);
    ~ChainRenderer();
    ChainRenderer(const ChainRenderer&) = delete;
    ChainRenderer& operator=(const ChainRenderer&) = delete;

    // Reads a chain document ({"blocks": {"items": [...]}, "noisegate": {...}}).
    // False, with the reason in `error`, when it is no chain or names a block
    // the engine cannot make; the engine then keeps the chain it had.
    bool loadChain(const Json::Value& document, std::string& error);

    void setLevels(float inputDb, float outputDb);

    // Runs silence through the chain and drops it, so that the power fades of
    // the blocks the document switched on or off, and the glides of their
    // settings, are over before the first sample that counts. It runs in
    // blocks of its own length (settleBlockLength), whatever the render's:
    // the chain leaves it in the same state at every --block, and the glides
    // that step once per block get their thousand steps in few frames.
    void settle();

    // One block: `frames` (at most the block length) of the input's
    // `channels` (one or two; a mono input feeds both engine channels; null
    // for silence), padded with silence to the block length. Answers the
    // engine's two output channels, which hold the block until the next call.
    const float* const* processBlock(const float* const* input, int channels, int frames);

    // One or two input channels followed by `tailFrames` of silence, block by
    // block into one buffer; the last block is padded with silence and cut
    // back afterwards. For short clips (tests); the program streams its files
    // through processBlock.
    RenderResult render(const juce::AudioBuffer<float>& input, int tailFrames);

    // Wall-clock time spent in the engine so far.
    double processingSeconds() const { return engineSeconds; }

private:
    // One engine block of what the engine's buffers hold.
    void runEngine();

    const int sampleRate;
    const int blockLength;
    std::unique_ptr<vlm::mivo::IAudioProcessorManager> engine;
    SigPathModel chain; // declared after the engine, so it lets go of its blocks first
    AutoBuffer inputs[2], outputs[2];
    float* outputPointers[2] = {nullptr, nullptr};
    double engineSeconds = 0.0;
};

// What the settle covers: the blocks' 6 ms power switch and their per-sample
// glides, which move with time...
inline constexpr double kSettleSeconds = 0.1;
// ...the glides stepped once per 32-sample chunk of the running count, which
// move with the samples at any rate (the slowest, a power amp's bias, moves
// 0.2 % a step: 5400 steps leave 0.004 % of a change)...
inline constexpr int kSettleSamples = 5400 * 32;
// ...and the glides that step once per block (the slowest move 1 % of the
// way per block: 1000 blocks leave 0.004 % of a change).
inline constexpr int kSettleBlocks = 1000;

// The settle's block length at a rate: the shortest with which kSettleBlocks
// blocks cover both kSettleSeconds and kSettleSamples.
int settleBlockLength(double sampleRate);
// Its frames: kSettleBlocks blocks of settleBlockLength.
int settleFrames(double sampleRate);

// Audio seconds rendered per second of processing.
double realTimeFactor(double audioSeconds, double processingSeconds);
double realTimeFactor(const RenderResult& result, double sampleRate);
