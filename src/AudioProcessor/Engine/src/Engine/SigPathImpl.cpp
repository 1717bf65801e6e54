/*
 * Edits the chain of blocks under the engine lock and runs it only when the processing guard holds
 * that lock. Each edit checks its indices inside the lock, so the size cannot change between check
 * and use. A block's owner is set on insertion and cleared once its last occurrence leaves, which
 * keeps a block within one path at a time.
 */
#include "Engine/SigPathImpl.h"

#include "Engine/BlockImpl.h"
#include "Engine/EngineLock.h"
#include "Log/VlmLog.h"

namespace vlm::mivo
{
SigPathImpl::SigPathImpl()
{
    Activate();
}

SigPathImpl::~SigPathImpl()
{
    const EngineGuard guard(engineLock());
    for (int i = 0; i < Size(); ++i)
        if (BlockImpl* block = blockAt(i); block != nullptr && block->owner == this)
            block->owner = nullptr;
}

BlockImpl* SigPathImpl::blockAt(int index) const
{
    // The unchecked cast relies on every child being a BlockImpl, which addBlock verifies before
    // it inserts.
    return static_cast<BlockImpl*>(At(index));
}

bool SigPathImpl::contains(const BlockImpl* block) const
{
    for (int i = 0; i < Size(); ++i)
        if (blockAt(i) == block)
            return true;
    return false;
}

int SigPathImpl::blockCount()
{
    const EngineGuard guard(engineLock());
    return Size();
}

IBlock* SigPathImpl::getBlock(int index)
{
    const EngineGuard guard(engineLock());
    if (index < 0 || index >= Size())
        return nullptr;
    return blockAt(index);
}

void SigPathImpl::addBlock(IBlock* block, int index)
{
    auto* engineBlock = dynamic_cast<BlockImpl*>(block);
    const EngineGuard guard(engineLock());
    // An index equal to Size() is accepted and appends; a null block fails the cast and is refused
    // here too.
    if (engineBlock == nullptr || index < 0 || index > Size())
    {
        VLM_LOG(kVlmLogError, "addBlock: no engine block or index %d out of range", index);
        return;
    }
    // A block this path already owns passes, so it can occur more than once in the chain.
    if (engineBlock->owner != nullptr && engineBlock->owner != this)
    {
        VLM_LOG(kVlmLogError, "addBlock: block %s belongs to another signal path", engineBlock->getId().c_str());
        return;
    }
    Insert(index, engineBlock);
    engineBlock->owner = this;
}

void SigPathImpl::removeBlock(int index)
{
    const EngineGuard guard(engineLock());
    if (index < 0 || index >= Size())
    {
        VLM_LOG(kVlmLogError, "removeBlock: index %d out of range", index);
        return;
    }
    BlockImpl* block = blockAt(index);
    Remove(index);
    // With another occurrence still in the chain the owner stays, or the block could be deleted
    // without detaching itself.
    if (block != nullptr && !contains(block))
        block->owner = nullptr;
}

void SigPathImpl::exchangeBlock(int a, int b)
{
    const EngineGuard guard(engineLock());
    if (a < 0 || b < 0 || a >= Size() || b >= Size())
    {
        VLM_LOG(kVlmLogError, "exchangeBlock: index %d or %d out of range", a, b);
        return;
    }
    Exchange(a, b);
}

bool SigPathImpl::Process(ProcessParam* param)
{
    const EngineProcessGuard guard;
    if (!guard.held())
        return false; // an edit is changing the chain: the output stays as it is
    return SerialAudioProcessorGroup::Process(param);
}

void SigPathImpl::detach(BlockImpl* block)
{
    // Runs from the end because a removal shifts later blocks down: in A B B, going forward,
    // removing index 1 would move the second B there and the loop would pass it.
    for (int i = Size() - 1; i >= 0; --i)
        if (blockAt(i) == block)
            Remove(i);
    block->owner = nullptr;
}
} // namespace vlm::mivo
