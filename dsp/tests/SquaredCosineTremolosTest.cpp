#include "Common/Modulation/SquaredCosineSweep.h"
#include "Fx/Modulation/FxTremolo.h"
#include "Fx/Modulation/FxTremoloTremulator.h"
#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxDemeterTremulatorTremolo.h"
#include "ORBA/Modulation/FxTremoloStereo.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace squared_cosine_tremolos_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;

TEST(FirstGenTremolo, MixZeroPassesAndFullMixDipsToSilenceTwicePerPeriod)
{
    testsupport::RateScope rate(44100.0f);
    FxTremolo fx;
    // A new tremolo starts at 5 Hz and depth 0.5 and glides to its knobs.
    EXPECT_EQ(fx.gainSweep().rateNow(), 5.0f);
    EXPECT_EQ(fx.gainSweep().depthNow(), 0.5f);
    fx.setParameter(FxTremolo::Mix, 0.0f);
    fxdrive::switchOn(fx, 1);
    const auto x = testsupport::noise(1024, 4);
    EXPECT_EQ(runMono(fx, x), x);

    fx.setParameter(FxTremolo::Mix, 1.0f);
    fx.setParameter(FxTremolo::Depth, 1.0f);
    runMono(fx, std::vector<float>(4096, 0.0f)); // the glides settle
    // 2.75 Hz: a period is ceil(44100 / 2.75) = 16037 samples; ten periods give twenty dips.
    const auto y = runMono(fx, std::vector<float>(10 * 16037, 1.0f));
    int dips = 0;
    bool high = y[0] > 0.5f;
    for (float v : y)
    {
        if (high && v < 1e-6f)
        {
            ++dips;
            high = false;
        }
        else if (v > 0.5f)
        {
            high = true;
        }
    }
    EXPECT_NEAR(dips, 20, 1);
}

TEST(FirstGenTremolator, SyncedRateFollowsTheTempo)
{
    testsupport::RateScope rate(44100.0f);
    FxTremoloTremulator fx;
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Sync)), "OFF");
    fx.setParameter(SyncedTremoloFrame::Sync, 1.0f);
    fx.setParameter(SyncedTremoloFrame::Rate, 0.4f);
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Rate)), "1/4");
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 1.0f, 1e-6f); // 60 BPM, the default tempo
    fx.setBpm(120.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 2.0f, 1e-6f);
    // A tempo of 0 or less is ignored.
    fx.setBpm(0.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 2.0f, 1e-6f);
    fx.setBpm(-30.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 2.0f, 1e-6f);
}

TEST(FirstGenTremolator, SyncThresholdAndNoteRows)
{
    testsupport::RateScope rate(44100.0f);
    FxTremoloTremulator fx;
    fx.setParameter(SyncedTremoloFrame::Rate, 0.4f);
    // Exactly 0.5 is synced while the texts still read as free.
    fx.setParameter(SyncedTremoloFrame::Sync, 0.5f);
    EXPECT_TRUE(fx.synced());
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Sync)), "OFF");
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Rate)), "4.0");
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 1.0f, 1e-6f);
    fx.setParameter(SyncedTremoloFrame::Sync, 0.501f);
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Sync)), "ON");
    struct Case
    {
        float knob;
        const char* row;
        float hz; // at 60 BPM
    };
    for (const Case c : {Case{0.0f, "1/1", 0.25f}, Case{0.4f, "1/4", 1.0f}, Case{1.0f, "1/32", 8.0f}})
    {
        fx.setParameter(SyncedTremoloFrame::Rate, c.knob);
        EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Rate)), c.row) << c.knob;
        EXPECT_NEAR(fx.gainSweep().rateTarget(), c.hz, 1e-5f) << c.knob;
    }
    // Free again at knob 1: the top of the audio-taper law, about 6 Hz.
    fx.setParameter(SyncedTremoloFrame::Sync, 0.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 5.5f * 0.99881105f + 0.5f, 1e-5f);
}

TEST(SecondGenTremulator, SyncedAndFreeRates)
{
    testsupport::RateScope rate(44100.0f);
    FxDemeterTremulatorTremolo fx;
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 2.06f, 1e-6f);
    fx.setParameter(SyncedTremoloFrame::Rate, 0.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 0.1f, 1e-7f);
    fx.setParameter(SyncedTremoloFrame::Rate, 1.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 5.0f, 1e-6f);

    fx.setParameter(SyncedTremoloFrame::Rate, 0.0f);
    fx.setParameter(SyncedTremoloFrame::Sync, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Sync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Rate)), "1/1");
    fx.setBpm(120.0f);
    EXPECT_NEAR(fx.gainSweep().rateTarget(), 0.5f, 1e-6f);
    // Texts of proposed values follow the rows; the sync switch is a two-way choice.
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Rate, 1.0f)), "1/32");
    EXPECT_EQ(narrow(fx.getParameterText(SyncedTremoloFrame::Sync, 0.49f)), "OFF");
    EXPECT_EQ(fx.getParameterTypeAndValueList(SyncedTremoloFrame::Sync).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(SyncedTremoloFrame::Depth).first, 0);
}

// Depth 0: the level holds at the dry share 0.4 once the glides have settled.
TEST(SquaredCosineTremolos, DepthZeroHoldsFourTenths)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FxCommon>()> make;
    };
    const std::vector<Case> cases = {
        {"Tremolator",
         [] {
             auto fx = std::make_unique<FxTremoloTremulator>();
             fx->setParameter(SyncedTremoloFrame::Depth, 0.0f);
             return fx;
         }},
        {"Demeter",
         [] {
             auto fx = std::make_unique<FxDemeterTremulatorTremolo>();
             fx->setParameter(SyncedTremoloFrame::Depth, 0.0f);
             return fx;
         }},
        {"Stereo at level 0.5",
         [] {
             auto fx = std::make_unique<FxTremoloStereo>();
             fx->setParameter(FxTremoloStereo::Depth, 0.0f);
             fx->setParameter(FxTremoloStereo::Level, 0.5f);
             return fx;
         }},
    };
    for (const Case& c : cases)
    {
        auto fx = c.make();
        fxdrive::switchOn(*fx, 1);
        runMono(*fx, std::vector<float>(8192, 0.0f));
        const auto y = runMono(*fx, std::vector<float>(4096, 1.0f));
        for (size_t i = 0; i < y.size(); i += 13)
            // Tolerance: a float glide stops within a few ulps of its target.
            ASSERT_NEAR(y[i], 0.4f, 1e-5f) << c.name << " sample " << i;
    }
}

TEST(SecondGenStereoTremolo, LevelAndChannels)
{
    testsupport::RateScope rate(44100.0f);
    FxTremoloStereo fx;
    FxCapability cap = FxCapabilityPerChannel;
    fx.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
    // The level starts silent and glides to +3 dB.
    EXPECT_EQ(fx.levelNow(), 0.0f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver quiet(2, 4096);
    quiet.run(fx);
    EXPECT_NEAR(fx.levelNow(), 1.4125375f, 1e-5f);
    fx.setParameter(FxTremoloStereo::Level, 0.5f);
    quiet.run(fx);
    EXPECT_NEAR(fx.levelNow(), 1.0f, 1e-5f);

    // Stereo: both channels under the same gain.
    ChannelPointerDriver two(2, 256);
    two.in[0] = std::vector<float>(256, 1.0f);
    two.in[1] = std::vector<float>(256, -0.5f);
    two.run(fx);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_FLOAT_EQ(two.out[1][i], -0.5f * two.out[0][i]) << i;

    // One channel: output 0 only, whatever further pointers the arrays hold.
    float in0[64] = {}, in1[64] = {}, out0[64], out1[64];
    std::fill(out0, out0 + 64, 9.0f);
    std::fill(out1, out1 + 64, 9.0f);
    float* ins[2] = {in0, in1};
    float* outs[2] = {out0, out1};
    IFxCommon::ProcessParam one;
    one.iChannels = 1;
    one.iSamples = 64;
    one.ppInputs = ins;
    one.ppOutputs = outs;
    fx.process(one);
    EXPECT_EQ(out0[5], 0.0f);
    EXPECT_EQ(out1[5], 9.0f);
}

// With the triangle alone the varying term is largest at the start and the
// middle of each period and 0 at its quarters.
TEST(SecondGenStereoTremolo, TriangleShape)
{
    testsupport::RateScope rate(44100.0f);
    SquaredCosineSweep sweep; // starts at 5 Hz and depth 0.5: nothing to glide
    sweep.setRate(5.0f);
    sweep.setDepth(0.5f);
    std::vector<float> v;
    for (int i = 0; i < 8820; ++i)
        v.push_back(sweep.nextBlended(1.0f));
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_NEAR(v[2205], 0.0f, 1e-9f);
    EXPECT_FLOAT_EQ(v[4410], 0.5f);
    EXPECT_NEAR(v[6615], 0.0f, 1e-9f);
    // Between them it follows the squared triangle: a sixth of the way in, the triangle is at -2/3.
    EXPECT_NEAR(v[735], 0.5f * (2.0f / 3.0f) * (2.0f / 3.0f), 1e-5f);
}
} // namespace squared_cosine_tremolos_test
