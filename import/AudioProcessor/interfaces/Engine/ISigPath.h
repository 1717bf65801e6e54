#pragma once

namespace vlm::mivo
{
class IBlock;

// The player's serial chain of blocks. It refers to its blocks; their owners
// (the block models) keep them alive. Edits wait for the block being processed.
class ISigPath
{
public:
    virtual ~ISigPath() = default;
    virtual int blockCount() = 0;
    // The block at the index, or null for an index outside 0..blockCount()-1.
    virtual IBlock* getBlock(int index) = 0;
    // Inserts at 0..blockCount(); the block takes the path's sample rate and channels first.
    virtual void addBlock(IBlock* block, int index) = 0;
    // Takes the block out of the chain; the block itself is not deleted.
    virtual void removeBlock(int index) = 0;
    virtual void exchangeBlock(int a, int b) = 0;
};
} // namespace vlm::mivo
