// Every factory chain makes finite, audible sound through the engine, the
// amps play at about one level and stay below full scale with a firm
// instrument at the input, and the tone-matching block that ends each chain
// passes the sound unchanged.
#include "Bundle/FactoryAmps.h"
#include "Lib/FxRegistry.h"
#include "Renderer/ChainRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// Single notes plucked one after another, as an instrument's DI records
// them: each note its harmonics (a pluck a seventh of the string from the
// bridge), the upper ones dying faster, their phases scattered as a stiff
// string scatters them (the same every run), the next note cutting the last;
// the whole at its peak of `peakDb` dBFS.
juce::AudioBuffer<float> pluckedNotes(const std::vector<double>& notes, double stringDecay, float peakDb)
{
    constexpr double kPi = juce::MathConstants<double>::pi;
    const int noteLength = kRate * 6 / 10;
    juce::AudioBuffer<float> input(1, noteLength * static_cast<int>(notes.size()));
    float peak = 0.0f;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const double f = notes[static_cast<size_t>(i / noteLength)];
        const double t = static_cast<double>(i % noteLength) / kRate;
        double sum = 0.0;
        for (int h = 1; f * h < 6000.0; ++h)
        {
            uint32_t hash = static_cast<uint32_t>(h) * 2654435761u;
            hash ^= hash >> 15;
            const double phase = 2.0 * kPi * static_cast<double>(hash & 0xffffu) / 65536.0;
            sum += std::sin(kPi * h / 7.0) / h * std::sin(2.0 * kPi * f * h * t + phase)
                   * std::exp(-t * (stringDecay + 0.4 * h));
        }
        // A millisecond's rise, as the pick leaves the string.
        sum *= std::min(1.0, t * 1000.0);
        input.setSample(0, i, static_cast<float>(sum));
        peak = std::max(peak, std::abs(static_cast<float>(sum)));
    }
    input.applyGain(juce::Decibels::decibelsToGain(peakDb) / peak);
    return input;
}

// A guitar's single notes over its range (E2 to E4), and a bass's (E1 to G2),
// whose strings ring longer.
juce::AudioBuffer<float> guitarNotes(float peakDb)
{
    return pluckedNotes({82.41, 110.0, 146.83, 196.0, 246.94, 329.63}, 2.0, peakDb);
}

juce::AudioBuffer<float> bassNotes(float peakDb)
{
    return pluckedNotes({41.2, 55.0, 73.42, 98.0}, 1.0, peakDb);
}

// The bass amp is played with a bass, the others with a guitar.
bool playsBass(const bundle::FactoryAmp& amp)
{
    return std::any_of(amp.blocks.begin(), amp.blocks.end(),
                       [](const bundle::BlockSetting& block) { return std::string(block.blockId) == "mivo.basspreamp"; });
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

double peakDb(const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = std::max(peak, buffer.getMagnitude(ch, 0, buffer.getNumSamples()));
    return juce::Decibels::gainToDecibels(static_cast<double>(peak), -200.0);
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}

// One figure (dB) of every factory amp's output.
using AmpFigures = std::map<std::string, double>;

std::string listed(const AmpFigures& figures, const char* unit)
{
    std::string all;
    for (const auto& [name, db] : figures)
        all += name + ": " + std::to_string(db) + unit + "\n";
    return all;
}

// The loudest and the quietest amp lie within `bound` dB, each audible.
::testing::AssertionResult withinDb(const AmpFigures& levels, double bound)
{
    const auto [quietest, loudest] = std::minmax_element(
        levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // -80 dBFS RMS: well above the engine's silence, far below any amp.
    if (loudest->second - quietest->second > bound || quietest->second < -80.0)
        return ::testing::AssertionFailure() << "not within " << bound << " dB:\n" << listed(levels, " dB RMS");
    return ::testing::AssertionSuccess();
}

// The factory amps' levels (dB RMS) on the struck chord, on a guitar's
// single notes, and on single notes of each amp's own instrument (the bass
// on the bass amp), each at input peaks of `peakDb` dBFS.
struct LevelFigures
{
    AmpFigures onChord, onNotes, onOwnNotes;
};

::testing::AssertionResult levelsAt(float peakDb, LevelFigures& figures)
{
    const juce::AudioBuffer<float> chord = guitar(peakDb), notes = guitarNotes(peakDb), bass = bassNotes(peakDb);
    for (const auto& amp : bundle::factoryAmps())
    {
        const Json::Value chain = bundle::chainDocument(amp)["sigPath"];
        juce::AudioBuffer<float> output;
        for (const auto& [input, level] : {std::pair{&chord, &figures.onChord}, std::pair{&notes, &figures.onNotes}})
        {
            if (!render(chain, *input, output) || !allFinite(output))
                return ::testing::AssertionFailure() << amp.name << " does not load or plays a sample that is no number";
            (*level)[amp.name] = rmsDb(output);
        }
        figures.onOwnNotes[amp.name] = figures.onNotes[amp.name];
        if (playsBass(amp))
        {
            if (!render(chain, bass, output) || !allFinite(output))
                return ::testing::AssertionFailure() << amp.name << " does not load or plays a sample that is no number";
            figures.onOwnNotes[amp.name] = rmsDb(output);
        }
    }
    return ::testing::AssertionSuccess();
}

// Loading one factory amp after another must not jump the level (the
// player's own amps are theirs to set). A clean amp follows the input's
// level and a high-gain amp holds its own, so no one gain per amp matches
// every kind of playing. At peaks of -12 dBFS, firm playing with the
// interface's gain set right, the amps play the struck chord within 3 dB
// of each other (a step a player hears as a little louder, never as a jump)
// and single notes within 6 dB; softer, at -18 dBFS, where the clean amps
// have followed the guitar down, chord and notes stay within 6 dB.
TEST(FactoryChainSound, EveryFactoryAmpPlaysFiniteSoundAtAboutOneLevel)
{
    DSPLib::initFactories();
    for (const auto& [peakDb, chordBound] : {std::pair{-12.0f, 3.0}, std::pair{-18.0f, 6.0}})
    {
        LevelFigures figures;
        ASSERT_TRUE(levelsAt(peakDb, figures));
        EXPECT_TRUE(withinDb(figures.onChord, chordBound)) << "the struck chord at " << peakDb << " dBFS";
        EXPECT_TRUE(withinDb(figures.onNotes, 6.0)) << "a guitar's single notes at " << peakDb << " dBFS";
        EXPECT_TRUE(withinDb(figures.onOwnNotes, 6.0)) << "each amp's own instrument at " << peakDb << " dBFS";
    }
}

// A firm instrument through an interface peaks at -6 dBFS; at its stored
// settings no factory amp answers it past -1 dBFS, the headroom a sound
// card's converter and a player's next pedal need: the guitar amps with the
// guitar's chord and single notes, the bass amp with the bass.
TEST(FactoryChainSound, NoFactoryAmpPassesMinusOneDbfsWithItsOwnInstrumentPeakingAtMinusSix)
{
    DSPLib::initFactories();
    const std::vector<std::pair<const char*, juce::AudioBuffer<float>>> guitarInputs = {
        {"the chord", guitar(-6.0f)}, {"single notes", guitarNotes(-6.0f)}};
    const std::vector<std::pair<const char*, juce::AudioBuffer<float>>> bassInputs = {{"bass notes", bassNotes(-6.0f)}};
    AmpFigures peaks;
    for (const auto& amp : bundle::factoryAmps())
        for (const auto& [what, input] : playsBass(amp) ? bassInputs : guitarInputs)
        {
            juce::AudioBuffer<float> output;
            ASSERT_TRUE(render(bundle::chainDocument(amp)["sigPath"], input, output)) << amp.name;
            const std::string key = std::string(amp.name) + " (" + what + ")";
            peaks[key] = peakDb(output);
        }
    for (const auto& [key, peak] : peaks)
        EXPECT_LE(peak, -1.0) << key << "\n" << listed(peaks, " dBFS peak");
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
