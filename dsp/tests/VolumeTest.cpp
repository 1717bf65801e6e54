// The volume pedal: its taper, its start at unity gain, the glide and the
// one channel it serves.
#include "DesignBlockTestSupport.h"
#include "ORBA/Filter/FxVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace volume_test
{
using Volume = AmpBlockTest;

TEST_F(Volume, TargetFollowsTheAudioTaper)
{
    const struct
    {
        float knob, target;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.29624f}, {1.0f, 0.99881106f}};
    for (const auto& c : cases)
    {
        FxVolume fx;
        fx.setParameter(FxVolume::Volume, c.knob);
        // The reference values are printed to five and eight digits.
        EXPECT_NEAR(fx.targetGain(), c.target, 5e-6f) << c.knob;
    }
    FxVolume fx;
    EXPECT_EQ(fx.getNumParameters(), 1);
    EXPECT_EQ(fx.getParameter(0), 1.0f);
    EXPECT_EQ(fx.getParameterText(0), L"10.0");
}

TEST_F(Volume, NewInstanceStartsAtUnityAndGlidesToTheTarget)
{
    FxVolume fx;
    EXPECT_EQ(fx.currentGain(), 1.0f);
    EXPECT_FLOAT_EQ(fx.targetGain(), 0.99881106f);

    blocktest::switchOn(fx);
    const float start = fx.currentGain();
    fx.setParameter(FxVolume::Volume, 0.0f);
    blocktest::run(fx, std::vector<float>(1000, 0.1f));
    // 0.999^1000 = 0.368; float steps drift by far less than 1e-3.
    EXPECT_NEAR(fx.currentGain() / start, 0.368, 1e-3);
    blocktest::run(fx, std::vector<float>(4000, 0.1f));
    EXPECT_LT(fx.currentGain() / start, 0.007f);
}

TEST_F(Volume, OnlyChannelZeroOfABlockIsProcessed)
{
    FxVolume fx;
    fx.setParameter(FxVolume::Volume, 0.5f);
    blocktest::switchOn(fx);
    std::vector<float> in0(256, 0.5f), in1(256, 0.5f), out0(256, 0.0f), out1(256, 3.0f);
    float* ins[2] = {in0.data(), in1.data()};
    float* outs[2] = {out0.data(), out1.data()};
    IFxCommon::ProcessParam p{2, 256, ins, outs, ins};
    fx.process(p);
    for (float v : out1)
        ASSERT_EQ(v, 3.0f);
    EXPECT_LT(out0[255], 0.5f);
    EXPECT_GT(out0[255], 0.0f);
}
} // namespace volume_test
