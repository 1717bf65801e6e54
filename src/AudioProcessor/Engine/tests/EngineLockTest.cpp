// The engine's lock for processing: nested processing guards on one thread
// take it once, and it stays held until the outermost one ends.
#include "EngineTestSupport.h"

#include "Engine/EngineLock.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

using namespace vlm::mivo;

namespace
{
// Whether another thread could take the lock now.
bool freeForAnotherThread()
{
    return std::async(std::launch::async, [] {
               if (!engineLock().try_lock())
                   return false;
               engineLock().unlock();
               return true;
           }).get();
}
} // namespace

TEST(EngineLock, ProcessingHoldsTheLockUntilTheOutermostGuardEnds)
{
    ASSERT_TRUE(freeForAnotherThread());
    {
        const EngineProcessGuard engine;
        EXPECT_FALSE(freeForAnotherThread());
        {
            const EngineProcessGuard path;
            {
                const EngineProcessGuard block;
                EXPECT_FALSE(freeForAnotherThread());
            }
            // An inner guard that ended must not have let go of the outer hold.
            EXPECT_FALSE(freeForAnotherThread()) << "after the block";
        }
        EXPECT_FALSE(freeForAnotherThread()) << "after the signal path";
    }
    EXPECT_TRUE(freeForAnotherThread()) << "after the engine";

    // The next block, processed on its own, takes the lock again.
    std::optional<EngineProcessGuard> alone;
    alone.emplace();
    EXPECT_FALSE(freeForAnotherThread());
    alone.reset();
    EXPECT_TRUE(freeForAnotherThread());
}

TEST(EngineLock, ProcessingInsideAnEditKeepsTheEditsHold)
{
    {
        const EngineGuard edit(engineLock());
        {
            const EngineProcessGuard block;
            EXPECT_FALSE(freeForAnotherThread());
        }
        EXPECT_FALSE(freeForAnotherThread()) << "the edit still holds the lock";
    }
    EXPECT_TRUE(freeForAnotherThread());
}

TEST(EngineLock, ProcessingDuringAnotherThreadsEditGoesOnWithoutTheLock)
{
    {
        enginetest::EditInProgress edit;
        bool engineHeld = true;
        bool blockHeld = true;
        // A guard that waited would come back only once the edit ended.
        ASSERT_TRUE(edit.runsWithoutWaiting([&] {
            const EngineProcessGuard engine;
            engineHeld = engine.held();
            const EngineProcessGuard block;
            blockHeld = block.held();
        })) << "a processing guard waited for the edit";
        EXPECT_FALSE(engineHeld);
        EXPECT_FALSE(blockHeld);
    }

    const EngineProcessGuard engine;
    EXPECT_TRUE(engine.held());
    const EngineProcessGuard block;
    EXPECT_TRUE(block.held());
}
