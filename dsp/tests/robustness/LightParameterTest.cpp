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
#include "IdTestName.h"
#include "example/TestOnlyEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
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

class LightParameters : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override { LibCommon::sampleRate = kRate; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

TEST_P(LightParameters, SettingOneAllocatesNothingAndKeepsWhatIsLight)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    Player player(id);
    const std::vector<bool> light = player.lightOnes();
    for (int index = 0; index < static_cast<int>(light.size()); ++index)
    {
        if (!light[static_cast<size_t>(index)])
            continue;
        const float kept = player.fx.getParameter(index);
        std::vector<float> values(std::begin(kValues), std::end(kValues));
        const auto listed = player.fx.getParameterTypeAndValueList(index);
        if (listed.first == 1)
            values.insert(values.end(), listed.second.begin(), listed.second.end());
        for (float value : values)
        {
            alloc_counter::arm();
            player.fx.setParameter(index, value);
            const long frees = alloc_counter::frees();
            const long allocations = alloc_counter::disarm();
            ASSERT_EQ(allocations, 0) << id << ": setting light parameter " << index << " to " << value
                                      << " allocated";
            ASSERT_EQ(frees, 0) << id << ": setting light parameter " << index << " to " << value << " freed";
            ASSERT_EQ(player.lightOnes(), light)
                << id << ": setting light parameter " << index << " to " << value << " changed which are light";
            ASSERT_TRUE(player.play()) << id << ": light parameter " << index << " = " << value;
        }
        player.fx.setParameter(index, kept);
    }
}

TEST_P(LightParameters, NoValueOrTextFollowsWhatProcessingWrites)
{
    const std::string id = GetParam();
    const auto registration = testonlyfx::registerIfTestOnly(id);
    Player player(id);
    const std::vector<float> values = player.values();
    const std::vector<std::wstring> texts = player.texts();
    for (int b = 0; b < 64; ++b)
        player.play(Player::kLongest);
    const std::vector<float> valuesAfter = player.values();
    const std::vector<std::wstring> textsAfter = player.texts();
    ASSERT_EQ(valuesAfter.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_TRUE(same(valuesAfter[i], values[i])) << id << ": the value of parameter " << i << " moved";
        if (!textShowsProcessing(id, static_cast<int>(i)))
        {
            EXPECT_EQ(textsAfter[i], texts[i]) << id << ": the text of parameter " << i << " moved while it played";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllRegisteredEffects, LightParameters, ::testing::ValuesIn(testonlyfx::idsUnderTest()),
                         idTestName);
} // namespace
