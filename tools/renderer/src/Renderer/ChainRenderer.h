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
    // settings, are over before the first sample that counts.
    void settle(int frames);

    // One or two input channels (a mono input feeds both engine channels),
    // followed by `tailFrames` of silence, block by block; the last block is
    // padded with silence and cut back afterwards.
    RenderResult render(const juce::AudioBuffer<float>& input, int tailFrames);

private:
    // Loads the engine's buffers with the block of the input at `start`.
    void feedBlock(const juce::AudioBuffer<float>& input, int start);

    const int blockLength;
    std::unique_ptr<vlm::mivo::IAudioProcessorManager> engine;
    SigPathModel chain; // declared after the engine, so it lets go of its blocks first
    AutoBuffer inputs[2], outputs[2];
};

// Silence run before the input: long enough for the blocks' 6 ms power
// switch and their per-sample glides...
inline constexpr double kSettleSeconds = 0.1;
// ...and enough blocks for the glides that step once per block (the slowest
// move 1 % of the way per block: 1000 blocks leave 0.004 % of a change).
inline constexpr int kSettleBlocks = 1000;

// Frames of silence to settle with at a rate and block length: whole blocks
// covering both of the above, so the steady output does not depend on the
// block length.
int settleFrames(double sampleRate, int blockLength);

// Audio seconds rendered per second of processing.
double realTimeFactor(const RenderResult& result, double sampleRate);
