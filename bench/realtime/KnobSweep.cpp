// Knobs turned while the engine plays in real time: an audio thread runs the
// typical designed amplifier at 48 kHz in blocks of 64 frames, one block per
// period as a sound card asks for them, while this thread turns every knob of
// each block in turn, 60 edits a second for 10 s a block, each edit read back
// as the page reads it (value, text, count). It prints how many blocks the
// engine skipped because an edit held it, how many missed their period, and
// the longest block. The choices whose setting is heavy (a cabinet, the
// tonestack's type) are not knobs; --with-choices turns them too.
//
//   mivo_knob_sweep [--seconds 10] [--edits-per-second 60] [--block 64] [--with-choices]
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"
#include "Lib/MultiChannelFx.h"
#include "PlayingAudioThread.h"
#include "TypicalAmp.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using vlm::mivo::IAudioProcessorManager;
using vlm::mivo::IBlock;

constexpr int kRate = 48000;

struct Options
{
    double seconds = 10.0;
    double editsPerSecond = 60.0;
    int block = 64;
    bool withChoices = false;
};

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue)
            o.seconds = std::atof(argv[++i]);
        else if (a == "--edits-per-second" && hasValue)
            o.editsPerSecond = std::atof(argv[++i]);
        else if (a == "--block" && hasValue)
            o.block = std::atoi(argv[++i]);
        else if (a == "--with-choices")
            o.withChoices = true;
        else
        {
            std::fprintf(stderr, "usage: %s [--seconds s] [--edits-per-second n] [--block frames] [--with-choices]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    if (o.seconds <= 0.0 || o.editsPerSecond <= 0.0 || o.block < 1 || o.block > 4096)
    {
        std::fprintf(stderr, "knob sweep: seconds and edits must be positive, the block 1 to 4096 frames\n");
        std::exit(2);
    }
    return o;
}

timespec plus(timespec t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1'000'000'000)
    {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
    return t;
}

long long nanos(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The device's side: one block each period, on a real-time thread when the
// system allows one.
class AudioDevice
{
public:
    AudioDevice(IAudioProcessorManager& engine, int block) : engine(engine), block(block)
    {
        thread = std::thread([this] { run(); });
    }
    ~AudioDevice()
    {
        stopping.store(true);
        thread.join();
    }

    std::atomic<long> played{0};
    std::atomic<long> late{0};
    std::atomic<long long> longestNs{0};
    std::atomic<bool> realTime{false};

private:
    void run()
    {
        sched_param priority{};
        priority.sched_priority = 70;
        realTime.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0);
        enginetest::ToneBlock tone(block);
        const long period = static_cast<long>(1e9 * block / kRate);
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        long at = 0;
        while (!stopping.load())
        {
            next = plus(next, period);
            tone.fill(at);
            at += block;
            timespec start{};
            clock_gettime(CLOCK_MONOTONIC, &start);
            engine.Process(&tone.param);
            timespec end{};
            clock_gettime(CLOCK_MONOTONIC, &end);
            longestNs.store(std::max(longestNs.load(), nanos(end) - nanos(start)));
            played.fetch_add(1);
            if (nanos(end) > nanos(next))
            {
                late.fetch_add(1);
                clock_gettime(CLOCK_MONOTONIC, &next); // a late device starts its periods again
                continue;
            }
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
    }

    IAudioProcessorManager& engine;
    const int block;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

// The parameters of a block a player turns: every one the audio thread sets
// itself, and with --with-choices the rest too.
std::vector<int> knobsOf(IBlock& block, bool withChoices)
{
    DSPLib::MultiChannelFx effect(block.getId());
    effect.setChannels(2);
    std::vector<int> knobs;
    for (int i = 0; i < block.paramCount(); ++i)
        if (withChoices || effect.isLightParameter(i))
            knobs.push_back(i);
    return knobs;
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    auto engine = IAudioProcessorManager::create();
    IAudioProcessorManager::SystemParam system;
    system.sampleRate = kRate;
    system.bufferSize = options.block;
    engine->setSystemParam(system);
    engine->prepareForBlocks(options.block);
    std::vector<std::unique_ptr<IBlock>> amp;
    for (const char* id : enginetest::kTypicalAmp)
    {
        amp.push_back(IBlock::createWithId(id, nullptr));
        amp.back()->activate();
        engine->sigPath()->addBlock(amp.back().get(), engine->sigPath()->blockCount());
    }
    std::vector<IBlock*> blocks{engine->noiseGate()};
    for (const auto& block : amp)
        blocks.push_back(block.get());

    long skippedInAll = 0;
    long editsInAll = 0;
    {
        AudioDevice device(*engine, options.block);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past the power fades
        std::printf("typical amp at %d Hz, %d frames a block, %.0f edits a second for %.1f s a block%s\n", kRate,
                    options.block, options.editsPerSecond, options.seconds,
                    device.realTime.load() ? ", audio thread SCHED_FIFO" : ", audio thread not real-time (no permission)");
        const auto gap = std::chrono::duration<double>(1.0 / options.editsPerSecond);
        for (IBlock* block : blocks)
        {
            const std::vector<int> knobs = knobsOf(*block, options.withChoices);
            if (knobs.empty())
                continue;
            const long skippedBefore = engine->blocksPlayedAgain();
            const long playedBefore = device.played.load();
            const long lateBefore = device.late.load();
            const int edits = static_cast<int>(options.seconds * options.editsPerSecond);
            auto next = std::chrono::steady_clock::now();
            for (int e = 0; e < edits; ++e)
            {
                // Each knob in turn, swept up and down once a second.
                const int index = knobs[static_cast<size_t>(e) % knobs.size()];
                const double phase = std::fmod(e / options.editsPerSecond, 1.0);
                const float value = static_cast<float>(phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
                block->setParam(index, value);
                (void)block->paramCount();
                (void)block->paramValue(index);
                (void)block->paramValueString(index);
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(gap);
                std::this_thread::sleep_until(next);
            }
            const long skipped = engine->blocksPlayedAgain() - skippedBefore;
            skippedInAll += skipped;
            editsInAll += edits;
            std::printf("  %-18s %2zu knobs, %4d edits: %5ld blocks played, %ld skipped, %ld late\n",
                        block->getId().c_str(), knobs.size(), edits, device.played.load() - playedBefore, skipped,
                        device.late.load() - lateBefore);
        }
        std::printf("in all: %ld edits, %ld blocks skipped, %ld late of %ld, longest block %.3f ms (period %.3f ms)\n",
                    editsInAll, skippedInAll, device.late.load(), device.played.load(),
                    static_cast<double>(device.longestNs.load()) / 1e6, 1e3 * options.block / kRate);
    }
    while (engine->sigPath()->blockCount() > 0)
        engine->sigPath()->removeBlock(0);
    return 0;
}
