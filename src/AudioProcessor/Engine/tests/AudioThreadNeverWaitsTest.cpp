// The audio thread never waits for an edit: a block that comes while an edit
// holds the engine is skipped (SkippedBlockTest.cpp), and the lock is only
// ever tried, however heavy the edits running beside the audio thread.
#include "EngineTestSupport.h"

#include "Engine/EngineLock.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"
#include "Mastering/LinearPhaseFilterProcess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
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

    // Processes `block` while an edit holds the engine; false when it waited.
    bool runDuringAnEdit(HostBlock& block)
    {
        EditInProgress edit;
        block.fill([](int, int) { return 0.25f; });
        return edit.runsWithoutWaiting([&] { engine->Process(&block.param); });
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
// What the audio thread's attempts on the lock cost. An attempt that slept
// (a wait for the lock) shows as a voluntary switch of the thread. Attempts
// the thread was taken off the processor for (preempted, or its virtual
// processor stolen, on a loaded machine) are left out of the longest: that is
// no wait for the editor, and a wait that spins runs on the processor.
struct Attempts
{
    std::atomic<long> count{0};
    std::atomic<long> refused{0};
    std::atomic<long> slept{0};
    std::atomic<long> interrupted{0};
    std::atomic<long long> longestNs{0};
};
Attempts* attempts = nullptr;

// Time off the processor larger than this marks an interrupted attempt.
constexpr long long kOffProcessorNs = 20'000;

rusage threadUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage;
}

long long threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool measuredAttempt(bool (*attempt)())
{
    const rusage before = threadUsage();
    const long long cpuBefore = threadCpuNs();
    const auto start = std::chrono::steady_clock::now();
    const bool taken = attempt();
    const auto spent = std::chrono::steady_clock::now() - start;
    const long long cpu = threadCpuNs() - cpuBefore;
    const rusage after = threadUsage();
    const long long ns = std::chrono::nanoseconds(spent).count();
    attempts->count.fetch_add(1);
    if (!taken)
        attempts->refused.fetch_add(1);
    if (after.ru_nvcsw != before.ru_nvcsw)
        attempts->slept.fetch_add(1);
    if (after.ru_nivcsw != before.ru_nivcsw || ns - cpu > kOffProcessorNs)
        attempts->interrupted.fetch_add(1);
    else if (ns > attempts->longestNs.load())
        attempts->longestNs.store(ns);
    return taken;
}

class MeasuredAttempts
{
public:
    explicit MeasuredAttempts(Attempts& into)
    {
        attempts = &into;
        setLockAttemptProbe(measuredAttempt);
    }
    ~MeasuredAttempts()
    {
        setLockAttemptProbe(nullptr);
        attempts = nullptr;
    }
    MeasuredAttempts(const MeasuredAttempts&) = delete;
    MeasuredAttempts& operator=(const MeasuredAttempts&) = delete;
};

constexpr const char* kEq = "mastering.linearPhaseEQ";
constexpr const char* kAmps[] = {"Plexi", "JCM800", "Twin", "Rectifier"};
} // namespace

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
    long blocks = 0;
    const long designsBefore = LinearPhaseFilterProcess::designsInSetters();
    long duringKnobs = 0;
    {
        const MeasuredAttempts probe(seen);
        std::atomic<bool> editing{true};
        std::thread audio([&] {
            HostBlock host(256);
            while (editing.load())
            {
                host.fill(enginetest::stereoTone);
                engine->Process(&host.param);
                ++blocks;
            }
        });
        for (int round = 0; round < 6; ++round)
        {
            // An amp swap as the chain commands make it: built aside, then exchanged.
            auto next = IBlock::createWithId(kAmps[(round + 1) % 4], nullptr);
            next->activate();
            path.addBlock(next.get(), 0);
            path.removeBlock(1);
            amp = std::move(next);
            // Every knob of every band: switches, types, frequencies, gains, Qs.
            const long refusedBefore = seen.refused.load();
            for (int k = 0; k < eqKnobs; ++k)
            {
                const float values[] = {1.0f, 0.001f * static_cast<float>(round % 5), 200.0f + 900.0f * round,
                                        -6.0f + 2.0f * round, 0.5f + 0.3f * round};
                eq->setParam(k, values[k % 5]);
            }
            duringKnobs += seen.refused.load() - refusedBefore;
        }
        editing.store(false);
        audio.join();
    }

    // Every band design was made before the edit took the engine lock.
    EXPECT_EQ(LinearPhaseFilterProcess::designsInSetters() - designsBefore, 0);
    // Every block tried the lock once and went on, taken or not, never asleep.
    EXPECT_EQ(seen.count.load(), blocks);
    EXPECT_EQ(seen.slept.load(), 0);
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(engine->blocksPlayedAgain(), seen.refused.load());
    const double longestMs = static_cast<double>(seen.longestNs.load()) / 1e6;
    std::printf("audio thread: %ld blocks, %ld played again (%ld during the EQ knobs), longest wait for the lock"
                " %.4f ms (%ld attempts taken off the processor left out)\n",
                blocks, seen.refused.load(), duringKnobs, longestMs, seen.interrupted.load());
    ::testing::Test::RecordProperty("longestLockWaitNs", std::to_string(seen.longestNs.load()));
    EXPECT_LT(longestMs, 0.1);
}
