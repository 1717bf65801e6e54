// The preamp and power-amp blocks at 48 kHz, stereo, 512-sample blocks:
// once at their defaults and once with every gain, drive and stage control
// at its top, where the tube curves work hardest. "rtf" is the real-time factor.
#include "BenchSupport.h"
#include "Lib/MultiChannelFx.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 512;

using Settings = std::vector<std::pair<int, float>>;

struct AmpBlockCase
{
    const char* id;
    Settings fullGain;
};

const AmpBlockCase kCases[] = {
    {"mivo.preamp", {{13, 1.0f}, {14, 1.0f}, {15, 1.0f}}},
    {"mivo.bluespreamp", {{0, 1.0f}, {7, 1.0f}, {8, 1.0f}}},
    {"mivo.basspreamp", {{6, 0.003f}, {8, 1.0f}, {9, 1.0f}}},
    {"mivo.crunchpreamp", {{3, 1.0f}, {4, 1.0f}, {7, 1.0f}, {8, 1.0f}, {11, 1.0f}}},
    {"mivo.glassypreamp", {{4, 1.0f}, {5, 0.0f}, {6, 0.0f}}},
    {"mivo.metalpreamp", {{2, 1.0f}, {5, 1.0f}, {6, 1.0f}}},
    {"mivo.poweramp", {{2, 1.0f}, {5, 1.0f}, {6, 1.0f}, {7, 1.0f}}},
    {"mivo.bluespoweramp", {{4, 1.0f}, {5, 1.0f}, {12, 0.0f}}},
    {"mivo.basspoweramp", {{2, 1.0f}, {3, 0.0f}}},
    {"mivo.crunchpoweramp", {{2, 1.0f}, {3, 0.0f}}},
    {"mivo.glassypoweramp", {{2, 1.0f}, {3, 0.0f}}},
    {"mivo.metalpoweramp", {{3, 1.0f}, {4, 1.0f}}},
};

void runAmpBlock(benchmark::State& state, const std::string& id, const Settings& settings)
{
    bench::RateScope rate(kRate);
    auto fx = std::make_unique<DSPLib::MultiChannelFx>(id);
    fx->setChannels(2);
    fx->setSampleRate(kRate);
    for (const auto& [index, value] : settings)
        fx->setParameter(index, value);
    fx->powerOn(true);
    const auto noiseL = bench::noiseBlock(kBlock, 1), noiseR = bench::noiseBlock(kBlock, 2);
    std::vector<float> left(noiseL), right(noiseR), outL(kBlock), outR(kBlock);
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outL.data(), outR.data()};
    IFxCommon::ProcessParam param{2, kBlock, ins, outs, ins};
    for (int i = 0; i < 8; ++i) // past the power fade and the first gain glides
        fx->process(param);
    for (auto _ : state)
    {
        // Some voicings filter their input in place: start every block from the same noise.
        std::copy(noiseL.begin(), noiseL.end(), left.begin());
        std::copy(noiseR.begin(), noiseR.end(), right.begin());
        fx->process(param);
        benchmark::DoNotOptimize(outL.data());
    }
    bench::reportRealTime(state, kBlock, kRate);
}

const bool registered = [] {
    for (const auto& c : kCases)
    {
        const std::string id = c.id;
        benchmark::RegisterBenchmark(("AmpBlock/" + id + "/defaults").c_str(), runAmpBlock, id, Settings{});
        benchmark::RegisterBenchmark(("AmpBlock/" + id + "/fullGain").c_str(), runAmpBlock, id, c.fullGain);
    }
    return true;
}();
} // namespace
