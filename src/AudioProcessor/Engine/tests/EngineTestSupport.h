#pragma once

// Helpers shared by the engine tests: a two-channel host block, test effects
// registered under ids of their own, and a temporary HOME for file tests.
#include "Core/AutoBuffer.h"
#include "Core/FxCommon.h"
#include "Engine/EngineLock.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Lib/FxRegistry.h"
#include "ProcessorGraph/AudioProcessor.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace enginetest
{
using ProcessParam = vlm::audioprocessor::AudioProcessor::ProcessParam;

// The host block length most engine tests play.
constexpr int kBlock = 512;

// An edit that holds the engine's lock on its own thread until it ends.
class EditInProgress
{
public:
    // Only a block that waited for the edit runs into this; a correct one
    // comes back at once. It fails such a fault in seconds, long before the
    // test program's time limit.
    static constexpr std::chrono::seconds kHung{20};

    EditInProgress()
    {
        std::promise<void> holding;
        auto held = holding.get_future();
        editor = std::thread([this, &holding] {
            const vlm::mivo::EngineGuard edit(vlm::mivo::engineLock());
            holding.set_value();
            release.get_future().wait();
        });
        held.wait();
    }
    ~EditInProgress() { end(); }
    EditInProgress(const EditInProgress&) = delete;
    EditInProgress& operator=(const EditInProgress&) = delete;

    // Runs `block` on a thread of its own during the edit; false when it had
    // not come back within kHung. The edit then ends, so that a block that
    // waits for the lock gets it and the test fails rather than hangs.
    template <typename Block>
    bool runsWithoutWaiting(Block block)
    {
        auto done = std::async(std::launch::async, block);
        if (done.wait_for(kHung) == std::future_status::ready)
            return true;
        end();
        done.wait();
        return false;
    }

    void end()
    {
        if (!editor.joinable())
            return;
        release.set_value();
        editor.join();
    }

private:
    std::promise<void> release;
    std::thread editor;
};

// A block seen as the processor-graph node it is.
inline vlm::audioprocessor::AudioProcessor& node(vlm::mivo::IBlock& block)
{
    return dynamic_cast<vlm::audioprocessor::AudioProcessor&>(block);
}

// What the audio processor hands the engine: owned input copies, and outputs
// that hold the host's input on entry.
struct HostBlock
{
    static constexpr int kChannels = 2;
    AutoBuffer inputs[kChannels];
    AutoBuffer outputs[kChannels];
    ProcessParam param;

    explicit HostBlock(int samples, int channels = kChannels)
    {
        for (int c = 0; c < kChannels; ++c)
        {
            inputs[c].resizeTo(samples);
            outputs[c].resizeTo(samples);
        }
        param.channels = channels;
        param.inputs = inputs;
        param.outputs = outputs;
    }

    // Fills input and output (the host buffer) with the same signal per channel.
    template <typename Signal>
    void fill(Signal signal)
    {
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < inputs[c].count; ++i)
                inputs[c].data[i] = outputs[c].data[i] = signal(c, i);
    }

    std::vector<float> out(int c) const { return {outputs[c].data, outputs[c].data + outputs[c].count}; }
};

inline float sine(int i, float cyclesPerSample, float amplitude = 0.5f)
{
    return amplitude * std::sin(6.2831853f * cyclesPerSample * static_cast<float>(i));
}

// A tone of another pitch on each channel.
inline float stereoTone(int c, int i)
{
    return sine(i, 0.013f + 0.004f * static_cast<float>(c), 0.6f);
}

// An engine whose noise gate is switched off (it then passes its input), run
// past the gate's switching fades so that the chain is exactly transparent.
inline std::unique_ptr<vlm::mivo::IAudioProcessorManager> transparentEngine(HostBlock& host)
{
    auto engine = vlm::mivo::IAudioProcessorManager::create();
    engine->noiseGate()->deactivate();
    for (int b = 0; b < 3; ++b)
    {
        host.fill(stereoTone);
        engine->Process(&host.param);
    }
    return engine;
}

// Registers class T under `id` until the returned registration goes; null
// when the id is taken already (a real class stands under it).
template <typename T>
std::unique_ptr<DSPLib::ScopedFxRegistration> registerTestEffect(const std::string& id)
{
    DSPLib::initFactories();
    if (DSPLib::factories().count(id) != 0)
        return nullptr;
    return DSPLib::ScopedFxRegistration::of<T>(id);
}

// Copies its input to its output, then scribbles over its input (several
// effects use their input as work space). Records what it was handed.
class InputScribblerFx : public FxCommon
{
public:
    static inline float* lastInput = nullptr;
    static inline float* lastOutput = nullptr;
    static inline float* lastSideChain = nullptr;

    int getNumParameters() override { return 1; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override
    {
        lastInput = p.ppInputs[0];
        lastOutput = p.ppOutputs[0];
        lastSideChain = p.ppSideChainInputs != nullptr ? p.ppSideChainInputs[0] : nullptr;
        for (int c = 0; c < p.iChannels; ++c)
            for (int i = 0; i < p.iSamples; ++i)
            {
                p.ppOutputs[c][i] = p.ppInputs[c][i];
                p.ppInputs[c][i] = 999.0f;
            }
    }
};

// Outputs its side-chain input (what entered the enclosing chain).
class SideChainEchoFx : public FxCommon
{
public:
    int getNumParameters() override { return 1; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override
    {
        for (int c = 0; c < p.iChannels; ++c)
            for (int i = 0; i < p.iSamples; ++i)
                p.ppOutputs[c][i] = p.ppSideChainInputs[c][i];
    }
};

// Ten stored parameters; passes its input through and then uses the input as
// work space. Stands in for the tone-matching effect where that is not registered.
class ToneMatchingStandInFx : public FxCommon
{
public:
    float params[10] = {};
    int getNumParameters() override { return 10; }
    void setParameter(int i, float v) override
    {
        if (i >= 0 && i < 10)
            params[i] = v;
    }
    float getParameter(int i) override { return (i >= 0 && i < 10) ? params[i] : 0.0f; }
    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& p) override
    {
        for (int c = 0; c < p.iChannels; ++c)
            for (int i = 0; i < p.iSamples; ++i)
            {
                p.ppOutputs[c][i] = p.ppInputs[c][i];
                p.ppInputs[c][i] = -999.0f;
            }
    }
};

// Points HOME and the XDG folders at a fresh temporary folder for its lifetime.
class TemporaryHome
{
public:
    TemporaryHome()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("mivo-engine-test", "", false))
    {
        folder.createDirectory();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        {
            const char* old = std::getenv(name);
            saved.push_back({name, old != nullptr ? std::string(old) : std::string(), old != nullptr});
            ::setenv(name, folder.getFullPathName().toRawUTF8(), 1);
        }
    }
    ~TemporaryHome()
    {
        for (const auto& s : saved)
        {
            if (s.had)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        folder.deleteRecursively();
    }

    juce::File file(const char* name) const { return folder.getChildFile(name); }

private:
    struct Saved
    {
        const char* name;
        std::string value;
        bool had;
    };
    juce::File folder;
    std::vector<Saved> saved;
};
} // namespace enginetest
