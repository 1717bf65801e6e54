#pragma once

// An audio thread for tests: plays blocks of a stereo tone through an engine,
// one after another as fast as it can, until it goes (link
// audio-engine-testsupport).
#include "Core/AutoBuffer.h"
#include "Engine/IAudioProcessorManager.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace enginetest
{
// A stereo block as the audio processor hands it to the engine: the input,
// and the output buffer holding the host's input, filled with a tone.
class ToneBlock
{
public:
    explicit ToneBlock(int samples) : samples(samples)
    {
        param.channels = 2;
        param.inputs = inputs;
        param.outputs = outputs;
        for (int c = 0; c < 2; ++c)
        {
            inputs[c].resizeTo(samples);
            outputs[c].resizeTo(samples);
        }
    }

    // The block's samples of a tone that began `at` samples ago.
    void fill(long at)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < samples; ++i)
                inputs[c].data[i] = outputs[c].data[i] =
                    0.5f * std::sin(0.08f * static_cast<float>(at + i) + static_cast<float>(c));
    }

    vlm::mivo::IAudioProcessorManager::ProcessParam param;

private:
    const int samples;
    AutoBuffer inputs[2], outputs[2];
};

class PlayingAudioThread
{
public:
    // Longer than any stall of a working audio thread on a busy machine.
    static constexpr std::chrono::seconds kStalled{20};

    PlayingAudioThread(vlm::mivo::IAudioProcessorManager& engine, int samples)
        : thread([this, &engine, samples] { run(engine, samples); })
    {
    }
    ~PlayingAudioThread()
    {
        stopping.store(true);
        thread.join();
    }
    PlayingAudioThread(const PlayingAudioThread&) = delete;
    PlayingAudioThread& operator=(const PlayingAudioThread&) = delete;

    // Returns once it has played `more` blocks after those played on the
    // call; false only when it stalled (a fault) for kStalled.
    bool playsOn(long more = 1) const
    {
        const long target = played.load() + more;
        const auto giveUp = std::chrono::steady_clock::now() + kStalled;
        while (played.load() < target)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

private:
    void run(vlm::mivo::IAudioProcessorManager& engine, int samples)
    {
        ToneBlock block(samples);
        for (long at = 0; !stopping.load(); at += samples)
        {
            block.fill(at);
            engine.Process(&block.param);
            played.fetch_add(1);
        }
    }

    std::atomic<bool> stopping{false};
    std::atomic<long> played{0};
    std::thread thread;
};
} // namespace enginetest
