#pragma once

#include "Core/AutoBuffer.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"

#include <memory>
#include <string>
#include <vector>

// The engine with its fixed chain (input level, noise gate, signal path,
// output level), stereo at one rate and block length, fed the same two blocks
// of noise every time the way the audio processor feeds it: the inputs are a
// copy of the host's input and the outputs alias a buffer that holds it too.
namespace bench
{
class EngineRig
{
public:
    EngineRig(int rate, int block);
    ~EngineRig();
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    // Appends a switched-on block with default parameters to the signal path.
    void appendBlock(const std::string& id);

    // One block through the engine, the host's copies included.
    void processBlock();
    // Enough blocks for every power fade to finish.
    void settle();

    const float* leftOutput() const { return outputs[0].data; }

private:
    int block;
    std::unique_ptr<vlm::mivo::IAudioProcessorManager> engine;
    std::vector<std::unique_ptr<vlm::mivo::IBlock>> blocks;
    std::vector<float> left, right;
    AutoBuffer inputs[2], outputs[2];
    vlm::mivo::IAudioProcessorManager::ProcessParam param;
};
} // namespace bench
