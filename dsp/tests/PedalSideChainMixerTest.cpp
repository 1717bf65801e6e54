#include "ChannelPointerDriver.h"
#include "Core/Decibels.h"
#include "MivoDelay/fxMivoPedalSideChainMixer.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace pedal_side_chain_mixer_test
{
using M = fxMivoPedalSideChainMixer;
using fxdrive::ChannelPointerDriver;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// Constant main and side-chain levels on every channel, different per channel.
void fillSteady(ChannelPointerDriver& d)
{
    for (size_t c = 0; c < d.in.size(); ++c)
    {
        std::fill(d.in[c].begin(), d.in[c].end(), 0.25f + 0.125f * static_cast<float>(c));
        if (!d.side.empty())
            std::fill(d.side[c].begin(), d.side[c].end(), 0.5f - 0.25f * static_cast<float>(c));
    }
}

// Switched on, and past the fades and the 1 %-per-sample glides of the gains
// (0.99^4096 leaves nothing a float can hold next to 1).
void settle(M& fx, int pointers)
{
    fxdrive::switchOn(fx, pointers);
    ChannelPointerDriver d(pointers, 4096, true);
    fillSteady(d);
    d.run(fx);
}

class PedalSideChainMixer : public ::testing::Test
{
protected:
    testsupport::RateScope rate{44100.0f};
};

TEST_F(PedalSideChainMixer, MixLawBlendsMainAndSideChain)
{
    struct Case
    {
        float mix;
        float main;
        float side;
    };
    for (const Case c : {Case{0.6f, 1.0f, 1.0f}, Case{0.3f, 0.5f, 1.0f}, Case{0.0f, 0.0f, 1.0f},
                         Case{1.0f, 1.0f, 0.0f}, Case{0.8f, 1.0f, 0.5f}})
    {
        M fx;
        fx.setParameter(M::Mix, c.mix);
        settle(fx, 2);
        ChannelPointerDriver d(2, 256, true);
        fillSteady(d);
        d.run(fx);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float expected = c.main * d.in[ch][0] + c.side * d.side[ch][0];
            // Tolerance: a float glide of 1 % per step stalls some 100 rounding steps short of its target.
            EXPECT_NEAR(d.out[ch][255], expected, 1e-5f * expected) << "mix " << c.mix << " channel " << ch;
        }
    }
}

TEST_F(PedalSideChainMixer, LevelIsImmediateFromMinus12ToPlus12Db)
{
    M fx;
    settle(fx, 2);
    for (const float level : {0.0f, 1.0f, 0.5f, 0.25f})
    {
        fx.setParameter(M::Level, level);
        const float gain = dbToGain(24.0f * level - 12.0f);
        ChannelPointerDriver d(2, 64, true);
        fillSteady(d);
        d.run(fx);
        // Default mix: main plus side chain at unity; the very first sample is already at the new level.
        for (int ch = 0; ch < 2; ++ch)
        {
            // Tolerance: the settled glides (see above).
            const float expected = (d.in[ch][0] + d.side[ch][0]) * gain;
            EXPECT_NEAR(d.out[ch][0], expected, 1e-5f * expected) << level;
        }
    }
    fx.setParameter(M::Level, 0.0f);
    EXPECT_NEAR(20.0f * std::log10(fx.outputGain()), -12.0f, 1e-4f);
    fx.setParameter(M::Level, 1.0f);
    EXPECT_NEAR(20.0f * std::log10(fx.outputGain()), 12.0f, 1e-4f);
}

TEST_F(PedalSideChainMixer, GainsGlideFromSilence)
{
    M fx;
    // A new mixer starts both gains at 0 and does not jump to its defaults.
    EXPECT_EQ(fx.mainGain(), 0.0f);
    EXPECT_EQ(fx.sideChainGain(), 0.0f);
    EXPECT_FLOAT_EQ(fx.mainTarget(), 1.0f);
    EXPECT_FLOAT_EQ(fx.sideChainTarget(), 1.0f);

    settle(fx, 1);
    fx.setParameter(M::Mix, 0.0f); // main 1 -> 0, side chain stays at 1
    ChannelPointerDriver d(1, 200, true);
    std::fill(d.in[0].begin(), d.in[0].end(), 1.0f);
    d.run(fx);
    for (const int i : {0, 99, 199})
    {
        // Tolerance: 200 float glide steps.
        EXPECT_NEAR(d.out[0][i], std::pow(0.99, i + 1), 1e-5) << i;
    }
}

TEST_F(PedalSideChainMixer, MissingSideChainIsSilence)
{
    for (const int pointers : {1, 2})
    {
        M fx;
        settle(fx, pointers);
        ChannelPointerDriver d(pointers, 128, false); // ppSideChainInputs is null
        fillSteady(d);
        d.run(fx);
        for (int ch = 0; ch < pointers; ++ch)
            EXPECT_NEAR(d.out[ch][127], d.in[ch][127], 1e-5f * d.in[ch][127]) << pointers;
    }
}

TEST_F(PedalSideChainMixer, SwitchedOffPassesTheMainInput)
{
    M fx; // a new effect is off
    ChannelPointerDriver d(2, 64, true);
    fillSteady(d);
    d.run(fx, 9.0f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(d.out[ch], d.in[ch]);
}

TEST_F(PedalSideChainMixer, ParametersPastTheLastReadAsErrors)
{
    M fx;
    EXPECT_EQ(fx.getNumParameters(), 2);
    EXPECT_FLOAT_EQ(fx.getParameter(M::Mix), 0.6f);
    EXPECT_FLOAT_EQ(fx.getParameter(M::Level), 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(M::Mix)), "6.0");
    EXPECT_EQ(narrow(fx.getParameterText(M::Level)), "5.0");
    for (const int index : {2, 3, 100})
    {
        EXPECT_EQ(fx.getParameter(index), -1.0f) << index;
        EXPECT_EQ(narrow(fx.getParameterText(index)), "error") << index;
    }
    fx.setParameter(2, 0.3f); // ignored
    EXPECT_FLOAT_EQ(fx.getParameter(M::Mix), 0.6f);
    EXPECT_EQ(fx.getParameter(2), -1.0f);
    IFxCommon& common = fx;
    FxCapability cap = FxCapabilityPerChannel;
    common.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
}
} // namespace pedal_side_chain_mixer_test
