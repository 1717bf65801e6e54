#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/DenormalGuard.h"
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"
#include "MivoDelay/DelayModule/fxMivoDelayTape.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pedal_delay_tape_test
{
using P = PedalDelayFrame;
using fxdrive::ChannelPointerDriver;

constexpr uint64_t kSeed = 4321;

// The shared generator's k-th value after kSeed (k from 1).
float uniformAt(int k)
{
    sharedrandom::seed(kSeed);
    float u = 0.0f;
    for (int i = 0; i < k; ++i)
        u = sharedrandom::uniform();
    return u;
}

// The wander the engine makes of that value; the generator is left at kSeed.
float wanderOfDraw(int k)
{
    const float u = uniformAt(k);
    sharedrandom::seed(kSeed);
    return fxMivoDelayTape::kLeastWander + (fxMivoDelayTape::kMostWander - fxMivoDelayTape::kLeastWander) * u;
}

class PedalDelayTape : public ::testing::Test
{
protected:
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }

    testsupport::RateScope rate{44100.0f};
    DenormalGuard noDenormals;
};

TEST_F(PedalDelayTape, TempoChangeJumpsToTheTimeThenWandersAboveIt)
{
    fxMivoDelayTape fx;
    fx.setParameter(P::Time, 0.0f); // 1 ms: 44.1 samples, fine enough for float glide steps
    fxdrive::switchOn(fx, 1);
    fx.setBpm(60.0f);
    const float t = fx.targetDelay();
    ASSERT_NEAR(t, 44.1f, 1e-3f);
    EXPECT_EQ(fx.currentDelay(0), t);

    // One mono block of 20000 samples: one draw, one time constant of the glide.
    const float j = wanderOfDraw(1);
    const int n = 20000;
    ChannelPointerDriver drive(1, n);
    drive.run(fx);
    EXPECT_EQ(fx.wander(0), j);
    const double expected = j * (1.0 - std::pow(1.0 - 5e-5, n));
    // Tolerance: each of the 20000 float glide steps rounds by up to half an ulp of ~50 (2e-6).
    EXPECT_NEAR(fx.currentDelay(0) - t, expected, 0.04);
    EXPECT_NEAR(expected / j, 1.0 - std::exp(-1.0), 1e-3);
    // The mono block drew once: the generator's next value is the second.
    const float next = sharedrandom::uniform();
    EXPECT_EQ(next, uniformAt(2));

    // Many blocks later the delay sits inside the band above the set time.
    ChannelPointerDriver block(1, 4410);
    for (int b = 0; b < 120; ++b)
    {
        block.run(fx);
        if (b >= 30)
        {
            const float above = fx.currentDelay(0) - t;
            ASSERT_GE(above, fxMivoDelayTape::kLeastWander - 1e-3f) << b;
            ASSERT_LT(above, fxMivoDelayTape::kMostWander) << b;
        }
    }
}

TEST_F(PedalDelayTape, EachLineDrawsItsOwnWanderPerBlock)
{
    fxMivoDelayTape fx;
    fxdrive::switchOn(fx, 2);
    const float first = wanderOfDraw(1);
    const float second = wanderOfDraw(2);
    const float third = wanderOfDraw(3);
    // A block longer than the frame's pieces still draws once per line.
    ChannelPointerDriver drive(2, 3000);
    drive.run(fx);
    EXPECT_EQ(fx.wander(0), first);
    EXPECT_EQ(fx.wander(1), second);
    drive.run(fx);
    EXPECT_EQ(fx.wander(0), third);
}

// With mix 0 only the dry path sounds, and that is the standard engine's.
TEST_F(PedalDelayTape, MixZeroSoundsAsTheStandardEngine)
{
    for (float driveSwitch : {0.0f, 1.0f})
    {
        fxMivoDelayTape tape;
        fxMivoDelayStandard standard;
        for (P* fx : {static_cast<P*>(&tape), static_cast<P*>(&standard)})
        {
            fx->setParameter(P::Mix, 0.0f);
            fx->setParameter(P::DriveSwitch, driveSwitch);
            fx->setParameter(P::Drive, 0.7f);
            fxdrive::switchOn(*fx, 2);
        }
        ChannelPointerDriver a(2, 3000), b(2, 3000);
        a.in[0] = b.in[0] = testsupport::noise(3000, 1);
        a.in[1] = b.in[1] = testsupport::noise(3000, 2);
        a.run(tape);
        b.run(standard);
        EXPECT_EQ(a.out, b.out) << driveSwitch;
    }
}

// The voice chain's 80 Hz high-pass sits on the echoes: a held level echoes
// through the standard engine but dies away through the tape engine, at every rate.
TEST_F(PedalDelayTape, VoiceChainShapesTheEchoes)
{
    for (float r : {44100.0f, 96000.0f})
    {
        testsupport::RateScope scope(r);
        fxMivoDelayTape tape;
        fxMivoDelayStandard standard;
        for (P* fx : {static_cast<P*>(&tape), static_cast<P*>(&standard)})
        {
            fx->fxOnSampleRateChanged();
            fx->setParameter(P::Feedback, 0.0f);
            fx->setParameter(P::Mix, 1.0f);
            fx->setParameter(P::Time, 0.0f);
            fxdrive::switchOn(*fx, 1);
        }
        const int n = static_cast<int>(r); // one second
        ChannelPointerDriver a(1, n), b(1, n);
        a.in[0] = b.in[0] = fxdrive::step(n, 0.5f);
        a.run(tape);
        b.run(standard);
        // Tolerance: the shelves are flat and the hi-cut passes DC, so the standard echo holds 0.5.
        EXPECT_NEAR(b.out[0].back(), 0.5f, 1e-4f) << r;
        // A second after the step the 80 Hz high-pass has let it fall by more than 60 dB.
        EXPECT_LT(std::fabs(a.out[0].back()), 5e-4f) << r;
    }
}
} // namespace pedal_delay_tape_test
