// Every factory chain makes finite, audible sound through the engine, the
// amps play at about one level, and the tone-matching block that ends each
// chain passes the sound unchanged.
#include "Bundle/FactoryAmps.h"
#include "Lib/FxRegistry.h"
#include "Renderer/ChainRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace factory_chain_sound_test
{
constexpr int kRate = 48000;

// A guitar at the input: an E minor chord struck four times a second, each
// string a decaying set of harmonics, darker up the series, its peaks at
// `peakDb` dBFS.
juce::AudioBuffer<float> guitar(float peakDb)
{
    const float strings[] = {82.41f, 123.47f, 164.81f, 196.0f, 246.94f, 329.63f};
    const int strike = kRate / 4;
    juce::AudioBuffer<float> input(1, kRate / 2);
    float peak = 0.0f;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const double t = static_cast<double>(i % strike) / kRate;
        double sum = 0.0;
        for (float f : strings)
            for (int h = 1; h <= 12; ++h)
                sum += std::sin(2.0 * juce::MathConstants<double>::pi * f * h * t) * std::exp(-t * (3 + h)) / (h * h);
        input.setSample(0, i, static_cast<float>(sum));
        peak = std::max(peak, std::abs(static_cast<float>(sum)));
    }
    input.applyGain(juce::Decibels::decibelsToGain(peakDb) / peak);
    return input;
}

// The chain's output for the input, after the settle; false with a failure
// when the chain does not load.
::testing::AssertionResult render(const Json::Value& chain, const juce::AudioBuffer<float>& input,
                                  juce::AudioBuffer<float>& output)
{
    ChainRenderer renderer(kRate, 256);
    std::string error;
    if (!renderer.loadChain(chain, error))
        return ::testing::AssertionFailure() << error;
    renderer.settle();
    output = renderer.render(input, 0).output;
    return ::testing::AssertionSuccess();
}

double rmsDb(const juce::AudioBuffer<float>& buffer)
{
    double energy = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            energy += static_cast<double>(buffer.getSample(ch, i)) * buffer.getSample(ch, i);
    return 10.0 * std::log10(energy / (buffer.getNumChannels() * buffer.getNumSamples()) + 1e-30);
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}

// Loading one factory amp after another must not jump the level: on the
// same guitar, each plays within a few dB of the others (the player's own
// amps are theirs to set). A clean amp follows the guitar's level and a
// high-gain amp holds its own, so the balance holds over a range of playing:
// peaks from -18 to -12 dBFS, softly to firmly with the interface's gain set
// right. The amps' cabinet levels set it.
TEST(FactoryChainSound, EveryFactoryAmpPlaysFiniteSoundAtAboutOneLevel)
{
    DSPLib::initFactories();
    for (const float peakDb : {-18.0f, -12.0f})
    {
        const juce::AudioBuffer<float> input = guitar(peakDb);
        std::map<std::string, double> levels;
        for (const auto& amp : bundle::factoryAmps())
        {
            juce::AudioBuffer<float> output;
            ASSERT_TRUE(render(bundle::chainDocument(amp)["sigPath"], input, output)) << amp.name;
            EXPECT_TRUE(allFinite(output)) << amp.name;
            levels[amp.name] = rmsDb(output);
        }
        const auto [quietest, loudest] = std::minmax_element(
            levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        std::string all;
        for (const auto& [name, db] : levels)
            all += name + ": " + std::to_string(db) + " dB RMS\n";
        // 3 dB: a step a player hears as a little louder, never as a jump.
        EXPECT_LE(loudest->second - quietest->second, 3.0) << "guitar peaks at " << peakDb << " dBFS\n" << all;
        // -80 dBFS RMS: well above the engine's silence, far below any amp.
        EXPECT_GT(quietest->second, -80.0) << quietest->first;
    }
}

// Each chain ends with the same tone-matching block, which holds no filter
// (no parameter entry 0, where documents keep it) and plays the sound
// through unchanged, to the last bit.
TEST(FactoryChainSound, EveryFactoryChainEndsWithATonematchingBlockThatChangesNothing)
{
    DSPLib::initFactories();
    Json::Value matching;
    for (const auto& amp : bundle::factoryAmps())
    {
        const Json::Value items = bundle::chainDocument(amp)["sigPath"]["blocks"]["items"];
        ASSERT_FALSE(items.empty()) << amp.name;
        const Json::Value& last = items[items.size() - 1];
        EXPECT_EQ(last["id"].asString(), "mivo.toneMatching") << amp.name;
        for (const auto& param : last["params"])
            EXPECT_NE(param["id"].asInt(), 0) << amp.name << ": a filter";
        if (matching.isNull())
            matching = last;
        EXPECT_EQ(last, matching) << amp.name;
    }

    const juce::AudioBuffer<float> input = guitar(-12.0f);
    Json::Value with = bundle::chainDocument(bundle::factoryAmps().front())["sigPath"];
    with["blocks"]["items"] = Json::Value(Json::arrayValue);
    Json::Value without = with;
    with["blocks"]["items"].append(matching);
    juce::AudioBuffer<float> through, plain;
    ASSERT_TRUE(render(with, input, through));
    ASSERT_TRUE(render(without, input, plain));
    ASSERT_EQ(through.getNumSamples(), plain.getNumSamples());
    for (int ch = 0; ch < plain.getNumChannels(); ++ch)
        for (int i = 0; i < plain.getNumSamples(); ++i)
            ASSERT_EQ(through.getSample(ch, i), plain.getSample(ch, i)) << ch << " " << i;
    EXPECT_GT(rmsDb(plain), -40.0); // the comparison saw sound
}
} // namespace factory_chain_sound_test
