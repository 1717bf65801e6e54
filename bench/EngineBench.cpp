// The engine's own cost per block: the fixed chain (input level, noise gate,
// signal path, output level) with the -12 dB gain, stereo at 48 kHz, with an
// empty signal path and with ten pass-through blocks, at 64 and 512 samples.
#include "BenchSupport.h"
#include "Core/AutoBuffer.h"
#include "Engine/IAudioProcessorManager.h"
#include "Engine/IBlock.h"
#include "Engine/ISigPath.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kRate = 48000;

void runEngine(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    const int dummies = static_cast<int>(state.range(1));
    bench::RateScope rate(static_cast<float>(kRate));
    auto engine = vlm::mivo::IAudioProcessorManager::create();
    vlm::mivo::IAudioProcessorManager::SystemParam system;
    system.sampleRate = kRate;
    engine->setSystemParam(system);
    std::vector<std::unique_ptr<vlm::mivo::IBlock>> blocks;
    for (int i = 0; i < dummies; ++i)
    {
        blocks.push_back(vlm::mivo::IBlock::createWithId("Dummy", nullptr));
        blocks.back()->activate();
        engine->sigPath()->addBlock(blocks.back().get(), i);
    }

    const auto left = bench::noiseBlock(block, 1), right = bench::noiseBlock(block, 2);
    AutoBuffer inputs[2], outputs[2];
    vlm::mivo::IAudioProcessorManager::ProcessParam param;
    param.channels = 2;
    param.inputs = inputs;
    param.outputs = outputs;
    auto refill = [&] {
        std::memcpy(inputs[0].resizeTo(block), left.data(), sizeof(float) * static_cast<size_t>(block));
        std::memcpy(inputs[1].resizeTo(block), right.data(), sizeof(float) * static_cast<size_t>(block));
        std::memcpy(outputs[0].resizeTo(block), left.data(), sizeof(float) * static_cast<size_t>(block));
        std::memcpy(outputs[1].resizeTo(block), right.data(), sizeof(float) * static_cast<size_t>(block));
    };
    for (int i = 0; i < 8; ++i) // past the gate's power fade
    {
        refill();
        engine->Process(&param);
    }
    for (auto _ : state)
    {
        refill(); // the host's copy of its input, as the audio processor makes it
        engine->Process(&param);
        benchmark::DoNotOptimize(outputs[0].data);
    }
    bench::reportRealTime(state, block, static_cast<float>(kRate));
    blocks.clear();
}
BENCHMARK(runEngine)->Name("Engine/FixedChain")->ArgNames({"block", "dummies"})->ArgsProduct({{64, 512}, {0, 10}});
} // namespace
