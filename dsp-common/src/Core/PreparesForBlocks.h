#pragma once

#include "Core/IFxCommon.h"

// An effect with work buffers that depend on the block length: the engine
// tells it the longest block before processing starts (never on the audio
// thread), so that process() never allocates for them. Kept apart from
// IFxCommon, whose operations and their order are the effect contract.
class PreparesForBlocks
{
public:
    virtual void prepareForBlocks(int longestBlock) = 0;

protected:
    ~PreparesForBlocks() = default;
};

// Tells effects that can; nothing on the others.
inline void prepareForBlocksOf(IFxCommon& fx, int longestBlock)
{
    if (auto* preparing = dynamic_cast<PreparesForBlocks*>(&fx))
        preparing->prepareForBlocks(longestBlock);
}
