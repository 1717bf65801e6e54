// Every factory chain makes finite, audible sound through the engine, the
// amps play at about one level and stay below full scale with a firm
// instrument at the input, and the tone-matching block that ends each chain
// passes the sound unchanged.
#include "Bundle/FactoryAmps.h"
#include "Lib/FxRegistry.h"
#include "PluckedDi.h"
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

// The bass amp is played with a bass, the others with a guitar.
bool playsBass(const bundle::FactoryAmp& amp)
{
    return std::any_of(amp.blocks.begin(), amp.blocks.end(),
                       [](const bundle::BlockSetting& block) { return std::string(block.blockId) == "mivo.basspreamp"; });
}

// An instrument's DI, its peak at 0 dBFS; played at a level by gain.
struct Di
{
    std::string name;
    juce::AudioBuffer<float> signal;

    juce::AudioBuffer<float> at(float peakDb) const
    {
        juce::AudioBuffer<float> scaled(signal);
        scaled.applyGain(juce::Decibels::decibelsToGain(peakDb));
        return scaled;
    }
};

std::vector<Di> made(const std::vector<plucked_di::Playing>& playings)
{
    std::vector<Di> dis;
    for (const auto& playing : playings)
        dis.push_back({playing.name, plucked_di::play(playing, kRate)});
    return dis;
}

// Each kind of guitar and bass the tests play (made once: they take a while).
const std::vector<Di>& guitarDis()
{
    static const std::vector<Di> dis = made(plucked_di::guitars());
    return dis;
}

const std::vector<Di>& bassDis()
{
    static const std::vector<Di> dis = made(plucked_di::basses());
    return dis;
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

double spreadDb(const AmpFigures& levels)
{
    const auto [quietest, loudest] = std::minmax_element(
        levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return loudest->second - quietest->second;
}

// What an amp plays for one input: its level (dB RMS) and its peak (dBFS).
struct Answer
{
    double rms, peak;
};

// Every factory amp's answers, by amp and by input, at one input peak: the
// struck chord and every guitar from each amp, every bass from the bass amp.
using Answers = std::map<std::string, std::map<std::string, Answer>>;

constexpr const char* kChord = "the struck chord";

::testing::AssertionResult answersAt(float peakDb, Answers& answers)
{
    std::vector<std::pair<std::string, juce::AudioBuffer<float>>> guitarInputs = {{kChord, guitar(peakDb)}}, bassInputs;
    for (const auto& di : guitarDis())
        guitarInputs.emplace_back(di.name, di.at(peakDb));
    for (const auto& di : bassDis())
        bassInputs.emplace_back(di.name, di.at(peakDb));
    for (const auto& amp : bundle::factoryAmps())
    {
        const Json::Value chain = bundle::chainDocument(amp)["sigPath"];
        for (const auto* inputs : {&guitarInputs, &bassInputs})
        {
            if (inputs == &bassInputs && !playsBass(amp))
                continue;
            for (const auto& [what, input] : *inputs)
            {
                juce::AudioBuffer<float> output;
                if (!render(chain, input, output) || !allFinite(output))
                    return ::testing::AssertionFailure() << amp.name << " does not load or plays a sample that is no number";
                answers[amp.name][what] = {rmsDb(output), factory_chain_sound_test::peakDb(output)};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The amps' levels on the inputs chosen for each: `guitarInput` for the
// guitar amps, `bassInput` for the bass amp.
AmpFigures levelsOf(const Answers& answers, const std::string& guitarInput, const std::string& bassInput)
{
    AmpFigures levels;
    for (const auto& amp : bundle::factoryAmps())
        levels[amp.name] = answers.at(amp.name).at(playsBass(amp) ? bassInput : guitarInput).rms;
    return levels;
}

// Loading one factory amp after another must not jump the level (the
// player's own amps are theirs to set). A clean amp follows the input's
// level and a high-gain amp holds its own, so no one gain per amp matches
// every kind of playing. At peaks of -12 dBFS, firm playing with the
// interface's gain set right, the amps play the struck chord within 3 dB
// of each other (a step a player hears as a little louder, never as a jump)
// and single notes within 6 dB, whatever the guitar: every amp on the plain
// string (the bass amp too, as a guitarist tries it), the guitar amps on
// every guitar, and each amp on its own instrument, every guitar beside the
// bass of a like hand. Softer, at -18 dBFS, where the clean amps have
// followed the guitar down, the chord and the plain strings stay within 6 dB.
TEST(FactoryChainSound, EveryFactoryAmpPlaysFiniteSoundAtAboutOneLevel)
{
    DSPLib::initFactories();
    for (const auto& [peakDb, chordBound] : {std::pair{-12.0f, 3.0}, std::pair{-18.0f, 6.0}})
    {
        Answers answers;
        ASSERT_TRUE(answersAt(peakDb, answers));
        const std::string at = " at " + std::to_string(static_cast<int>(peakDb)) + " dBFS";
        for (const auto& [amp, byInput] : answers)
            for (const auto& [what, answer] : byInput)
                ::testing::Test::RecordProperty(amp + " (" + what + ")" + at, std::to_string(answer.rms));
        const auto held = [&](const AmpFigures& levels, double bound, const std::string& what) {
            ::testing::Test::RecordProperty(what + at, std::to_string(spreadDb(levels)));
            EXPECT_TRUE(withinDb(levels, bound)) << what << at;
        };
        const std::string& plain = guitarDis().front().name;
        held(levelsOf(answers, kChord, kChord), chordBound, kChord);
        held(levelsOf(answers, plain, plain), 6.0, "every amp on " + plain);
        const size_t hands = peakDb == -12.0f ? plucked_di::likeHands().size() : 1;
        for (size_t i = 0; i < hands; ++i)
        {
            const Di& guitarDi = guitarDis()[plucked_di::likeHands()[i].guitar];
            const Di& bassDi = bassDis()[plucked_di::likeHands()[i].bass];
            AmpFigures guitarAmps = levelsOf(answers, guitarDi.name, bassDi.name);
            held(guitarAmps, 6.0, guitarDi.name + " / " + bassDi.name);
            for (const auto& amp : bundle::factoryAmps())
                if (playsBass(amp))
                    guitarAmps.erase(amp.name);
            held(guitarAmps, 6.0, "the guitar amps on " + guitarDi.name);
        }
    }
}

// A firm instrument through an interface peaks at -6 dBFS; at its stored
// settings no factory amp answers it past -1 dBFS, the headroom a sound
// card's converter and a player's next pedal need: every amp with the
// guitar's chord and every guitar's single notes (the bass amp too, which a
// guitarist may try), the bass amp with every bass.
TEST(FactoryChainSound, NoFactoryAmpPassesMinusOneDbfsWithAnInstrumentPeakingAtMinusSix)
{
    DSPLib::initFactories();
    Answers answers;
    ASSERT_TRUE(answersAt(-6.0f, answers));
    AmpFigures peaks;
    for (const auto& [amp, byInput] : answers)
        for (const auto& [what, answer] : byInput)
        {
            peaks[amp + " (" + what + ")"] = answer.peak;
            ::testing::Test::RecordProperty(amp + " (" + what + ") peak", std::to_string(answer.peak));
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
