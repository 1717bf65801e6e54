// What the engine relies on when the audio thread sets a parameter itself and
// the editing side reads the effect beside it, for every registered effect
// (and the test-only ones):
// - each parameter the effect names light, set at a handful of values as the
//   audio thread sets it (both channel instances, between two blocks),
//   allocates and frees nothing, leaves the output finite and changes no
//   answer of isLightParameter (the editing side asks it while the audio
//   thread sets values);
// - no stored value or text follows what processing writes (one text reads
//   what the audio thread publishes for it): the same before and after the
//   effect plays a while.
#include "Core/DenormalGuard.h"
#include "Core/LibCommon.h"
#include "Lib/MultiChannelFx.h"
#include "ORBA2/Compressor/FxAdvComp.h"
#include "TestSupport/AllocationCounter.h"
#include "example/TestOnlyEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace light_parameter_test
{
constexpr float kRate = 48000.0f;
constexpr int kBlock = 64;

// Switch and choice codes near 0, values across the knob, and two outside it
// (documents carry those; the page does not).
constexpr float kValues[] = {-0.5f, 0.0f, 0.001f, 0.002f, 0.005f, 0.3f, 0.5f, 0.7f, 1.0f, 1.5f};

class Player
{
public:
    explicit Player(const std::string& id) : fx(id), rng(7)
    {
        fx.setChannels(2);
        fx.setSampleRate(kRate);
        fx.prepareForBlocks(kBlock);
        fx.powerOn(true);
        for (int b = 0; b < 8; ++b)
            play(); // past the power-on fade
    }

    // One block of noise; false when an output sample is not finite.
    bool play(int samples = kBlock)
    {
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (auto& channel : in)
            for (int i = 0; i < samples; ++i)
                channel[static_cast<size_t>(i)] = noise(rng);
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        const DenormalGuard noDenormals;
        fx.process(IFxCommon::ProcessParam{2, samples, ins, outs, ins});
        for (const auto& channel : out)
            for (int i = 0; i < samples; ++i)
                if (!std::isfinite(channel[static_cast<size_t>(i)]))
                    return false;
        return true;
    }

    std::vector<float> values()
    {
        std::vector<float> all;
        for (int i = 0; i < fx.getNumParameters(); ++i)
            all.push_back(fx.getParameter(i));
        return all;
    }

    std::vector<std::wstring> texts()
    {
        std::vector<std::wstring> all;
        for (int i = 0; i < fx.getNumParameters(); ++i)
            all.push_back(fx.getParameterText(i));
        return all;
    }

    std::vector<bool> lightOnes()
    {
        std::vector<bool> all;
        for (int i = 0; i < fx.getNumParameters(); ++i)
            all.push_back(fx.isLightParameter(i));
        return all;
    }

    static constexpr int kLongest = 256;
    DSPLib::MultiChannelFx fx;
    std::mt19937 rng;
    std::vector<float> in[2] = {std::vector<float>(kLongest), std::vector<float>(kLongest)};
    std::vector<float> out[2] = {std::vector<float>(kLongest), std::vector<float>(kLongest)};
};

// The one text that shows a state processing writes: the advanced
// compressor's mix says where the mix has glided to, a value its audio
// thread publishes through an atomic once a block.
bool textShowsProcessing(const std::string& id, int index)
{
    return id == "TRV.AdvComp" && index == FxAdvComp::Mix;
}

bool same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// What is wrong with setting the effect's light parameters as the audio
// thread sets them; empty when nothing is.
std::string lightFaultsOf(const std::string& id)
{
    Player player(id);
    const std::vector<bool> light = player.lightOnes();
    std::ostringstream faults;
    for (int index = 0; index < static_cast<int>(light.size()); ++index)
    {
        if (!light[static_cast<size_t>(index)])
            continue;
        const float kept = player.fx.getParameter(index);
        std::vector<float> values(std::begin(kValues), std::end(kValues));
        const auto listed = player.fx.getParameterTypeAndValueList(index);
        if (listed.first == 1)
            values.insert(values.end(), listed.second.begin(), listed.second.end());
        // The first fault of each parameter says enough; the rest would repeat it.
        const auto before = faults.tellp();
        for (float value : values)
        {
            if (faults.tellp() != before)
                break;
            alloc_counter::arm();
            player.fx.setParameter(index, value);
            const long frees = alloc_counter::frees();
            const long allocations = alloc_counter::disarm();
            const std::string what = " setting light parameter " + std::to_string(index) + " to " + std::to_string(value);
            if (allocations != 0 || frees != 0)
                faults << what << ": " << allocations << " allocations, " << frees << " frees;";
            if (player.lightOnes() != light)
                faults << what << " changed which are light;";
            if (!player.play())
                faults << what << " made the output not finite;";
        }
        player.fx.setParameter(index, kept);
    }
    return faults.str();
}

// The values and texts of the effect that move while it plays; empty when none does.
std::string movingOf(const std::string& id)
{
    Player player(id);
    const std::vector<float> values = player.values();
    const std::vector<std::wstring> texts = player.texts();
    for (int b = 0; b < 64; ++b)
        player.play(Player::kLongest);
    const std::vector<float> valuesAfter = player.values();
    const std::vector<std::wstring> textsAfter = player.texts();
    std::ostringstream moving;
    for (size_t i = 0; i < values.size() && i < valuesAfter.size(); ++i)
    {
        if (!same(valuesAfter[i], values[i]))
            moving << " the value of parameter " << i << ";";
        if (textsAfter[i] != texts[i] && !textShowsProcessing(id, static_cast<int>(i)))
            moving << " the text of parameter " << i << ";";
    }
    return moving.str();
}

// Every id in one test: a process for each few ids would cost more than the
// checks themselves.
template <typename Check>
std::string faultsOfEveryId(Check check)
{
    LibCommon::sampleRate = kRate;
    std::ostringstream faults;
    for (const std::string& id : testonlyfx::idsUnderTest())
    {
        const auto registration = testonlyfx::registerIfTestOnly(id);
        const std::string found = check(id);
        if (!found.empty())
            faults << "\n" << id << ":" << found;
    }
    LibCommon::sampleRate = 44100.0f;
    return faults.str();
}

TEST(LightParameters, SettingOneAllocatesNothingAndKeepsWhatIsLight)
{
    const std::string faults = faultsOfEveryId(lightFaultsOf);
    EXPECT_TRUE(faults.empty()) << faults;
}

TEST(LightParameters, NoValueOrTextFollowsWhatProcessingWrites)
{
    const std::string faults = faultsOfEveryId(movingOf);
    EXPECT_TRUE(faults.empty()) << "moved while the effect played:" << faults;
}
} // namespace light_parameter_test
