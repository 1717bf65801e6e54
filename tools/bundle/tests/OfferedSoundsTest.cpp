// Each sound is offered once: no two blocks the pedal browser offers play
// alike, to the last bit, at their defaults and at both ends and the middle
// of every control of the one that the other shows too, each control over
// its own range as the page's knob travels it. And what a pedal shows in the
// chain acts: each knob of a parametric EQ's face is heard with the face
// alone.
#include "BuiltBlockDocuments.h"
#include "Bundle/FactoryAmps.h"
#include "Lib/FxRegistry.h"
#include "Renderer/ChainRenderer.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace offered_sounds_test
{
namespace fs = std::filesystem;
using namespace bundle;

using namespace built_block_documents;
constexpr int kRate = 48000;

using Pair = std::pair<std::string, std::string>;

// Offered pairs that play alike on what both show and are still two
// offerings, with why.
const std::map<Pair, std::string> kIntended = {
    // The short measurement (four frets, no level check) against the full
    // one (seven frets and a level check): the guitars they correct differ,
    // and a render of knob values measures nothing, so both pass the input.
    {{"TRV.GuitarModeling", "TRV.GuitarModelingSimple"}, "a shorter measurement"},
    // A chain runs "mivo.eq5" as the eight-band EQ (a numbered EQ id); it
    // shows five of its bands, for a player who wants fewer.
    {{"mivo.eq", "mivo.eq5"}, "five bands of the eight"},
};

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

// A control the page shows, with the values a player reaches: a knob's two
// ends and middle (as js/knob.js travels its range), a switch's or choice's
// first, middle and last stop.
struct Control
{
    std::string name;
    std::vector<float> values;
};

std::map<int, Control> shownControls(const std::string& id)
{
    std::map<int, Control> controls;
    const Json::Value document = parseJsonFile(kBlocks / (id + ".json"));
    for (const Json::Value& control : document["data"]["controls"])
    {
        if (control["hidden"].asBool())
            continue;
        Control shown{control["name"].asString(), {}};
        const Json::Value& range = control["range"];
        const Json::Value& stops = control["choices"];
        if (control["kind"].asString() != "knob" && !stops.empty())
            for (const Json::ArrayIndex i : {0u, stops.size() / 2, stops.size() - 1})
                shown.values.push_back(stops[i]["value"].asFloat());
        else if (!range.isObject())
            shown.values = {0.0f, 0.5f, 1.0f};
        else
        {
            const double low = range["low"].asDouble(), high = range["high"].asDouble();
            const double middle =
                range["travel"].asString() == "log" && low > 0.0 ? std::sqrt(low * high) : (low + high) / 2.0;
            shown.values = {static_cast<float>(low), static_cast<float>(middle), static_cast<float>(high)};
        }
        controls[control["pid"].asInt()] = shown;
    }
    return controls;
}

// The pairs of `ids` that are one sound: they play alike at their defaults,
// every control of one (or of both) is a control of the other by index and
// name, and each of those turns both alike.
std::vector<Pair> soundsOfferedTwice(std::vector<std::string> ids)
{
    std::sort(ids.begin(), ids.end());
    const juce::AudioBuffer<float> input = notes();
    std::map<size_t, std::vector<std::string>> byDefaults;
    for (const std::string& id : ids)
    {
        const std::vector<float> sound = play(id, {}, input);
        byDefaults[std::hash<std::string_view>{}(
                       std::string_view(reinterpret_cast<const char*>(sound.data()), sound.size() * sizeof(float)))]
            .push_back(id);
    }
    std::vector<Pair> alike;
    for (const auto& [hash, group] : byDefaults)
        for (size_t a = 0; a < group.size(); ++a)
            for (size_t b = a + 1; b < group.size(); ++b)
            {
                const std::map<int, Control> first = shownControls(group[a]), second = shownControls(group[b]);
                std::vector<int> shared;
                for (const auto& [index, control] : first)
                    if (second.contains(index) && second.at(index).name == control.name)
                        shared.push_back(index);
                if (shared.size() < std::min(first.size(), second.size()))
                    continue;
                bool same = play(group[a], {}, input) == play(group[b], {}, input);
                for (const int index : shared)
                    for (const float value : first.at(index).values)
                        same =
                            same && play(group[a], {{index, value}}, input) == play(group[b], {{index, value}}, input);
                if (same)
                    alike.emplace_back(group[a], group[b]);
            }
    return alike;
}

using OfferedSounds = OfferedBlockTest;

TEST_F(OfferedSounds, NoTwoOfferedBlocksPlayAlike)
{
    const std::vector<std::string> offered = offeredIds();
    ASSERT_GT(offered.size(), 200u);

    std::set<Pair> intendedFound;
    for (const Pair& pair : soundsOfferedTwice(offered))
    {
        if (kIntended.contains(pair))
            intendedFound.insert(pair);
        else
            ADD_FAILURE() << pair.first << " and " << pair.second << " play alike: one sound offered twice";
    }
    // The list of exceptions holds only pairs that still play alike.
    for (const auto& [pair, why] : kIntended)
        EXPECT_TRUE(intendedFound.contains(pair))
            << pair.first << " and " << pair.second << " (" << why << ") no longer play alike: leave them off the list";
}

// A pedal's face in the chain is all a player may touch: every knob on it,
// turned from one end of its travel to the other with the face's switches
// on (as the player sets them from the face), changes what the pedal plays.
// The parametric EQs' bands start switched off: a band's gain on the face is
// heard only with its switch beside it.
TEST_F(OfferedSounds, EveryFaceKnobOfTheParametricEqsIsHeardWithTheFaceAlone)
{
    const juce::AudioBuffer<float> input = notes();
    for (const std::string id : {"mivo.eq", "mivo.eq5", "ZR.GEQ"})
    {
        const Json::Value data = parseJsonFile(kBlocks / (id + ".json"))["data"];
        const std::map<int, Control> shown = shownControls(id);
        std::vector<std::pair<int, float>> switchesOn;
        std::vector<int> knobs;
        for (const Json::Value& pid : data["face"])
            for (const Json::Value& control : data["controls"])
                if (control["pid"] == pid && control["kind"].asString() == "switch")
                    switchesOn.emplace_back(pid.asInt(), control["choices"][1]["value"].asFloat());
                else if (control["pid"] == pid)
                    knobs.push_back(pid.asInt());
        EXPECT_FALSE(knobs.empty()) << id;
        for (const int pid : knobs)
        {
            auto at = [&](float value) {
                std::vector<std::pair<int, float>> values = switchesOn;
                values.emplace_back(pid, value);
                return play(id, values, input);
            };
            const Control& knob = shown.at(pid);
            EXPECT_TRUE(at(knob.values.front()) != at(knob.values.back()))
                << id << " " << knob.name << ": turned end to end on the face, nothing changes";
        }
    }
}

// The comparison finds one effect offered under two ids (a second id the
// data hides, planted beside its first) and tells two sounds apart.
TEST_F(OfferedSounds, FindsAPlantedDuplicate)
{
    EXPECT_EQ(soundsOfferedTwice({"TRV.TS9", "ORBA.TS9", "ORBA.Booster"}),
              (std::vector<Pair>{{"ORBA.TS9", "TRV.TS9"}}));
}
} // namespace offered_sounds_test
