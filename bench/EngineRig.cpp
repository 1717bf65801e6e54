#include "EngineRig.h"

#include "BenchSupport.h"
#include "Engine/ISigPath.h"

#include <cstring>

namespace bench
{
EngineRig::EngineRig(int rate, int blockLength)
    : block(blockLength), engine(vlm::mivo::IAudioProcessorManager::create()), left(noiseBlock(blockLength, 1)),
      right(noiseBlock(blockLength, 2))
{
    vlm::mivo::IAudioProcessorManager::SystemParam system;
    system.sampleRate = rate;
    system.bufferSize = blockLength;
    engine->setSystemParam(system);
    param.channels = 2;
    param.inputs = inputs;
    param.outputs = outputs;
}

EngineRig::~EngineRig()
{
    // The signal path only refers to its blocks: take them out before they go.
    while (engine->sigPath()->blockCount() > 0)
        engine->sigPath()->removeBlock(0);
}

void EngineRig::appendBlock(const std::string& id)
{
    blocks.push_back(vlm::mivo::IBlock::createWithId(id, nullptr));
    blocks.back()->activate();
    engine->sigPath()->addBlock(blocks.back().get(), engine->sigPath()->blockCount());
}

void EngineRig::processBlock()
{
    const auto bytes = sizeof(float) * static_cast<size_t>(block);
    std::memcpy(inputs[0].resizeTo(block), left.data(), bytes);
    std::memcpy(inputs[1].resizeTo(block), right.data(), bytes);
    std::memcpy(outputs[0].resizeTo(block), left.data(), bytes);
    std::memcpy(outputs[1].resizeTo(block), right.data(), bytes);
    engine->Process(&param);
}

void EngineRig::settle()
{
    // Power fades last one block; cabinets and tables may hand over a few later.
    for (int i = 0; i < 16; ++i)
        processBlock();
}
} // namespace bench
