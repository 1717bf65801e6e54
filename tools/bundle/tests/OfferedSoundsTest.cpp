// Each sound is offered once: no two modules the pedal designers offer
// (built from shared stages, in three categories) play alike, to the last
// bit, at their defaults and near both ends of every control of the one that
// the other shows too.
#include "Bundle/BlockCatalog.h"
#include "Bundle/FactoryAmps.h"
#include "Lib/FxRegistry.h"
#include "Renderer/ChainRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace offered_sounds_test
{
using namespace bundle;

constexpr int kRate = 48000;

// Two plucked notes, the second over the first's ring, then a quarter
// second for tails; peaks near -12 dBFS.
juce::AudioBuffer<float> notes()
{
    juce::AudioBuffer<float> input(1, kRate * 3 / 4);
    input.clear();
    for (const auto& [start, hz] : {std::pair{0, 110.0}, std::pair{kRate / 4, 164.81}})
        for (int i = start; i < kRate / 2; ++i)
        {
            const double t = static_cast<double>(i - start) / kRate;
            double sum = 0.0;
            for (int h = 1; h <= 8; ++h)
                sum += std::sin(2.0 * juce::MathConstants<double>::pi * hz * h * t) / h * std::exp(-t * (2.0 + h));
            input.addSample(0, i, static_cast<float>(0.12 * sum));
        }
    return input;
}

// The block alone in a chain, its parameters at their initial values but
// for `values`; the output's samples.
std::vector<float> play(const std::string& id, const std::vector<std::pair<int, float>>& values,
                        const juce::AudioBuffer<float>& input)
{
    Json::Value chain;
    chain["blocks"]["items"].append(blockEntry(BlockSetting{id.c_str(), values}, "Untitled"));
    chain["noisegate"]["id"] = "mivo.noisegate";
    chain["noisegate"]["isActive"] = false;
    chain["noisegate"]["params"] = Json::Value(Json::arrayValue);
    ChainRenderer renderer(kRate, 256);
    std::string error;
    if (!renderer.loadChain(chain, error))
    {
        ADD_FAILURE() << id << ": " << error;
        return {};
    }
    renderer.settle();
    const juce::AudioBuffer<float> output = renderer.render(input, 0).output;
    std::vector<float> samples;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        samples.insert(samples.end(), output.getReadPointer(ch), output.getReadPointer(ch) + output.getNumSamples());
    return samples;
}

size_t shownControls(const BlockInfo& block)
{
    return static_cast<size_t>(std::count_if(block.params.begin(), block.params.end(),
                                             [](const auto& param) { return !param.second.hidden; }));
}

// The controls a player turns on both blocks: same index, same name.
std::vector<int> sharedControls(const BlockInfo& a, const BlockInfo& b)
{
    std::vector<int> shared;
    for (const auto& [index, param] : a.params)
    {
        const auto other = b.params.find(index);
        if (!param.hidden && other != b.params.end() && !other->second.hidden && other->second.name == param.name)
            shared.push_back(index);
    }
    return shared;
}

TEST(OfferedSounds, NoTwoOfferedDesignerModulesPlayAlike)
{
    DSPLib::initFactories();
    std::vector<std::string> problems;
    const auto data = readBlockData(MIVO_BLOCK_DATA_DIR, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    const juce::AudioBuffer<float> input = notes();

    // Offered modules grouped by what they play at their defaults.
    std::map<std::vector<float>, std::vector<std::string>> byDefaults;
    size_t modules = 0;
    for (const auto& [id, info] : data)
        if (info.offered && info.category.ends_with("-designer"))
        {
            byDefaults[play(id, {}, input)].push_back(id);
            ++modules;
        }
    // Every module of the three designers is among them (two are parts only).
    EXPECT_GE(modules, 21u);

    for (const auto& [sound, ids] : byDefaults)
        for (size_t a = 0; a < ids.size(); ++a)
            for (size_t b = a + 1; b < ids.size(); ++b)
            {
                // Blocks that play alike at their defaults (many pass the
                // input through) are one sound when every control of one
                // is a control of the other and turns it alike.
                const BlockInfo &first = data.at(ids[a]), &second = data.at(ids[b]);
                const std::vector<int> shared = sharedControls(first, second);
                if (shared.size() < std::min(shownControls(first), shownControls(second)))
                    continue;
                bool alike = true;
                for (const int index : shared)
                    for (const float value : {0.1f, 0.9f})
                        alike = alike && play(ids[a], {{index, value}}, input) == play(ids[b], {{index, value}}, input);
                EXPECT_FALSE(alike) << ids[a] << " and " << ids[b] << " play alike: one sound offered twice";
            }
}
} // namespace offered_sounds_test
