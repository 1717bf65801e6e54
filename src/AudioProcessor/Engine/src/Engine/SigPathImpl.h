#pragma once

#include "Engine/ISigPath.h"
#include "ProcessorGraph/SerialAudioProcessorGroup.h"

namespace vlm::mivo
{
class BlockImpl;

// The player's chain of blocks: a serial group whose children are BlockImpls.
// It refers to its blocks without owning them. Edits hold the engine's lock
// (and the group's own lock inside it), so a block is never inserted, moved or
// taken out while a block of audio runs through the chain.
class SigPathImpl final : public ISigPath, public vlm::audioprocessor::SerialAudioProcessorGroup
{
public:
    SigPathImpl(); // constructed active
    ~SigPathImpl() override;

    int blockCount() override;
    IBlock* getBlock(int index) override;
    void addBlock(IBlock* block, int index) override;
    void removeBlock(int index) override;
    void exchangeBlock(int a, int b) override;

    bool Process(ProcessParam* param) override;

    // Takes every occurrence of the block out of the chain (a block being
    // deleted). Engine lock held by the caller.
    void detach(BlockImpl* block);

private:
    BlockImpl* blockAt(int index) const;
    bool contains(const BlockImpl* block) const;
};
} // namespace vlm::mivo
