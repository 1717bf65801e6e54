// The audio thread never waits for an edit: a block that comes while an edit
// holds the engine is skipped (SkippedBlockTest.cpp), and the lock is only
// ever tried, however heavy the edits running beside the audio thread.
#include "EngineTestSupport.h"

#include "Engine/EngineLock.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"
#include "Mastering/LinearPhaseFilterProcess.h"
#include "TestSupport/BlockingCallCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace vlm::mivo;
using enginetest::EditInProgress;
using enginetest::HostBlock;
using enginetest::kBlock;

namespace
{
class AudioThreadNeverWaits : public ::testing::Test
{
protected:
    void SetUp() override { engine = enginetest::transparentEngine(host); }

    void run(HostBlock& block)
    {
        block.fill(enginetest::stereoTone);
        engine->Process(&block.param);
    }

    // Processes `block` while an edit holds the engine; false when it waited,
    // or made a call on its way that could have (a blocking lock, a sleep).
    bool runDuringAnEdit(HostBlock& block)
    {
        EditInProgress edit;
        block.fill([](int, int) { return 0.25f; });
        long calls = 0;
        std::string first;
        const bool cameBack = edit.runsWithoutWaiting([&] {
            blocking_calls::arm();
            engine->Process(&block.param);
            calls = blocking_calls::disarm();
            first = blocking_calls::first();
        });
        EXPECT_EQ(calls, 0) << "the first call that could wait: " << first;
        return cameBack && calls == 0;
    }

    std::unique_ptr<IAudioProcessorManager> engine;
    HostBlock host{kBlock};
};
} // namespace

TEST_F(AudioThreadNeverWaits, MutesAndTheBypassStillHoldDuringAnEdit)
{
    engine->setOutputMuteState(true);
    ASSERT_TRUE(runDuringAnEdit(host));
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(host.out(c), std::vector<float>(kBlock, 0.0f));
    engine->setOutputMuteState(false);

    engine->bypassOutput(true);
    run(host); // the fade to the dry input
    ASSERT_TRUE(runDuringAnEdit(host));
    EXPECT_EQ(host.out(0), std::vector<float>(kBlock, 0.25f)) << "the host's input, untouched";
}

TEST_F(AudioThreadNeverWaits, ABlockBeforeAnyProcessedOnePlaysSilence)
{
    auto fresh = IAudioProcessorManager::create();
    HostBlock block(kBlock);
    EditInProgress edit;
    block.fill([](int, int) { return 0.25f; });
    ASSERT_TRUE(edit.runsWithoutWaiting([&] { fresh->Process(&block.param); }));
    EXPECT_EQ(block.out(0), std::vector<float>(kBlock, 0.0f));
}

namespace
{
// The audio thread's attempts on the engine lock: how many, and how many
// found it taken by an edit.
struct Attempts
{
    std::atomic<long> count{0};
    std::atomic<long> refused{0};
};
Attempts* attempts = nullptr;

bool countedAttempt(bool (*attempt)())
{
    const bool taken = attempt();
    attempts->count.fetch_add(1);
    if (!taken)
        attempts->refused.fetch_add(1);
    return taken;
}

class CountedAttempts
{
public:
    explicit CountedAttempts(Attempts& into)
    {
        attempts = &into;
        setLockAttemptProbe(countedAttempt);
    }
    ~CountedAttempts()
    {
        setLockAttemptProbe(nullptr);
        attempts = nullptr;
    }
    CountedAttempts(const CountedAttempts&) = delete;
    CountedAttempts& operator=(const CountedAttempts&) = delete;
};

// The audio thread: plays blocks until told to stop, counting every call on
// its way through the engine that could have made it wait (a blocking lock,
// a condition wait, a sleep), whether or not it did wait this time.
class AudioThread
{
public:
    explicit AudioThread(IAudioProcessorManager& engine)
        : thread([this, &engine] {
              HostBlock host(256);
              while (!stopping.load())
              {
                  host.fill(enginetest::stereoTone);
                  blocking_calls::arm();
                  engine.Process(&host.param);
                  const long calls = blocking_calls::disarm();
                  if (calls > 0 && blockingCalls.load() == 0)
                      firstBlockingCall.store(blocking_calls::first());
                  blockingCalls.fetch_add(calls);
                  played.fetch_add(1);
              }
          })
    {
    }
    ~AudioThread() { stop(); }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Waits until the thread has played `more` blocks after those it had
    // played on the call; false only when it stalled (a fault: it waits for
    // something), whatever the machine's load.
    bool playsOn(long more = 1) const
    {
        const long target = played.load() + more;
        const auto giveUp = std::chrono::steady_clock::now() + enginetest::EditInProgress::kHung;
        while (played.load() < target)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    void stop()
    {
        stopping.store(true);
        if (thread.joinable())
            thread.join();
    }

    std::atomic<long> played{0};
    std::atomic<long> blockingCalls{0};
    std::atomic<const char*> firstBlockingCall{""};

private:
    std::atomic<bool> stopping{false};
    std::thread thread;
};

constexpr const char* kEq = "mastering.linearPhaseEQ";
constexpr const char* kAmps[] = {"Plexi", "JCM800", "Twin", "Rectifier"};
} // namespace

// Amp swaps and every knob of the mastering EQ, edited while the audio thread
// plays: it plays blocks before the edits and between every two of them
// (waited for, however slow the machine), and on its way through the engine
// it makes no call that could wait, so no edit can hold it up.
TEST(AudioThreadWait, AmpSwapsAndEveryEqKnobNeverMakeTheAudioThreadWait)
{
    auto engine = IAudioProcessorManager::create();
    ISigPath& path = *engine->sigPath();
    std::unique_ptr<IBlock> amp = IBlock::createWithId(kAmps[0], nullptr);
    std::unique_ptr<IBlock> eq = IBlock::createWithId(kEq, nullptr);
    amp->activate();
    eq->activate();
    path.addBlock(amp.get(), 0);
    path.addBlock(eq.get(), 1);
    const int eqKnobs = eq->paramCount();
    ASSERT_EQ(eqKnobs, 40);

    Attempts seen;
    const long designsBefore = LinearPhaseFilterProcess::designsInSetters();
    long edits = 0;
    long blocks = 0;
    long blockingCalls = 0;
    {
        const CountedAttempts probe(seen);
        AudioThread audio(*engine);
        ASSERT_TRUE(audio.playsOn(2)) << "the audio thread played no block before the edits";
        for (int round = 0; round < 6; ++round)
        {
            // An amp swap as the chain commands make it: built aside, then exchanged.
            auto next = IBlock::createWithId(kAmps[(round + 1) % 4], nullptr);
            next->activate();
            path.addBlock(next.get(), 0);
            path.removeBlock(1);
            amp = std::move(next);
            ++edits;
            ASSERT_TRUE(audio.playsOn()) << "the audio thread stalled after amp swap " << round;
            // Every knob of every band: switches, types, frequencies, gains, Qs.
            for (int k = 0; k < eqKnobs; ++k)
            {
                const float values[] = {1.0f, 0.001f * static_cast<float>(round % 5), 200.0f + 900.0f * round,
                                        -6.0f + 2.0f * round, 0.5f + 0.3f * round};
                eq->setParam(k, values[k % 5]);
                ++edits;
                ASSERT_TRUE(audio.playsOn()) << "the audio thread stalled after knob " << k << " of round " << round;
            }
        }
        audio.stop();
        blocks = audio.played.load();
        blockingCalls = audio.blockingCalls.load();
        EXPECT_EQ(blockingCalls, 0) << "the audio thread's first call that could wait: " << audio.firstBlockingCall.load();
    }

    // Every band design was made before the edit took the engine lock.
    EXPECT_EQ(LinearPhaseFilterProcess::designsInSetters() - designsBefore, 0);
    // Every block tried the lock exactly once and went on, taken or not.
    EXPECT_EQ(seen.count.load(), blocks);
    EXPECT_GE(blocks, edits + 2);
    EXPECT_EQ(engine->blocksPlayedAgain(), seen.refused.load());
    std::printf("audio thread: %ld blocks beside %ld edits, %ld of them played again while an edit held the engine\n",
                blocks, edits, seen.refused.load());
}
