// The first-order section in its four roles: low-pass, high-pass, DC blocker
// and smoother.
#include "DspTestSupport.h"
#include "Filters/FiltOnePole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using dsptest::RateScope;

// Checks a recursive filter through its pass-through start, designed coefficients, settled
// response to steady input, bounded behaviour and reset. Expected coefficients are recomputed from
// the exponential pole formula, while the signal tests run buffers long enough for transients to
// die out. Designs read the process-wide sample rate, so a test must set that rate before it sets
// a corner. The last test ties the per-sample calls to the block calls, which carry state from one
// call to the next.
TEST(FiltOnePole, FreshLowPassPassesTheInput)
{
    FiltOnePole f;
    const std::vector<float> in = {0.5f, -1.0f, 0.25f, 3.0f};
    std::vector<float> out(4);
    f.process(in.data(), out.data(), 4);
    EXPECT_EQ(out, in);
}

TEST(FiltOnePole, LowPassCoefficientsFollowTheCornerAndTheRate)
{
    RateScope rate(44100.0f);
    FiltOnePole f;
    f.setLPF(200.0f);
    // The pole is about 0.9719 here, so B0 is about 0.0281. A1 holds the pole negated, and B0 / (1
    // + A1) = 1 gives unity gain at DC.
    const double p = std::exp(-2.0 * LibCommon::pi * 200.0 / 44100.0);
    EXPECT_FLOAT_EQ(f.getB0(), static_cast<float>(1.0 - p));
    EXPECT_FLOAT_EQ(f.getA1(), static_cast<float>(-p));

    // setSampleRate re-designs the stored corner at the new process-wide rate.
    LibCommon::sampleRate = 96000.0f;
    // The argument has no effect on the result: the expected value uses 96000, not 12345.
    f.setSampleRate(12345.0f);
    EXPECT_FLOAT_EQ(f.getB0(), static_cast<float>(1.0 - std::exp(-2.0 * LibCommon::pi * 200.0 / 96000.0)));
}

TEST(FiltOnePole, LowPassHasUnityDcGain)
{
    FiltOnePole f;
    f.setLPF(50.0f);
    // At 44.1 kHz the 50 Hz pole leaves a start-up error of exp(-314) after this many samples, so
    // the last one shows the settled gain.
    std::vector<float> buf(44100, 1.0f);
    f.LPF_Process(buf.data(), buf.data(), 44100);
    EXPECT_NEAR(buf.back(), 1.0f, 1e-4f);
}

TEST(FiltOnePole, HighPassAndDcBlockerRemoveDc)
{
    FiltOnePole hp, dc;
    hp.setHPF(244.0f);
    dc.DCBlockSetFc(20.0f);
    EXPECT_FLOAT_EQ(dc.getR(), std::exp(-LibCommon::twoPi * 20.0f / 44100.0f));
    std::vector<float> a(44100, 0.5f), b(44100, 0.5f);
    hp.HPF_Process(a.data(), a.data(), 44100);
    dc.DCBlockProcess(b.data(), b.data(), 44100);
    EXPECT_NEAR(a.back(), 0.0f, 1e-5f);
    EXPECT_NEAR(b.back(), 0.0f, 1e-4f);

    // DCBlockSet takes the pole radius as given: 0.997 sits near 21 Hz at 44.1 kHz.
    dc.DCBlockSet(0.997f);
    EXPECT_EQ(dc.getR(), 0.997f);
}

TEST(FiltOnePole, SmootherReachesOneMinusPowerOfTheStep)
{
    FiltOnePole s;
    s.setSmoothCoeff(0.05f);
    s.setSmoothState(0.0f);
    for (int k = 1; k <= 60; ++k)
    {
        // Each step closes 5% of the remaining gap: 0.05, then 0.0975, and so on to 1 - 0.95^k.
        const float y = s.processSmooth(1.0f);
        ASSERT_NEAR(y, 1.0 - std::pow(0.95, k), 1e-5) << k;
    }
}

// Put into exp(-2 pi fc / fs) unchanged, -500 Hz would give a pole near 1.07 at 44.1 kHz, and the
// output would grow far past the unit input within 4096 samples. The bound also fails on NaN.
TEST(FiltOnePole, NegativeCornersStayStable)
{
    FiltOnePole lp, hp, dc;
    lp.setLPF(-500.0f);
    hp.setHPF(-500.0f);
    dc.DCBlockSetFc(-500.0f);
    std::vector<float> a(4096, 1.0f), b(4096, 1.0f), c(4096, 1.0f);
    lp.process(a.data(), a.data(), 4096);
    hp.HPF_Process(b.data(), b.data(), 4096);
    dc.DCBlockProcess(c.data(), c.data(), 4096);
    for (int i = 0; i < 4096; ++i)
    {
        ASSERT_LE(std::fabs(a[static_cast<size_t>(i)]), 1.0f);
        ASSERT_LE(std::fabs(b[static_cast<size_t>(i)]), 1.0f);
        ASSERT_LE(std::fabs(c[static_cast<size_t>(i)]), 1.0f);
    }
}

TEST(FiltOnePole, ResetToConstructionRestoresTheConstructionValues)
{
    FiltOnePole f;
    f.setLPF(1000.0f);
    f.setHPF(100.0f);
    f.DCBlockSet(0.99f);
    f.setSmoothState(3.0f);
    f.resetToConstruction();
    // The coefficients must be read before setSampleRate below, which redesigns B0 from the stored
    // corner.
    EXPECT_EQ(f.getB0(), 1.0f);
    EXPECT_EQ(f.getA1(), 0.0f);
    EXPECT_EQ(f.getR(), 0.0f);
    EXPECT_EQ(f.getC(), 0.0f);
    EXPECT_EQ(f.state(), 0.0f);
    // The stored corner is back at 100 Hz.
    f.setSampleRate(0.0f);
    EXPECT_FLOAT_EQ(f.getB0(),
                    static_cast<float>(1.0 - std::exp(-2.0 * LibCommon::pi * 100.0 / LibCommon::sampleRate)));
}

TEST(FiltOnePole, TicksAreOneSampleOfTheBlockForms)
{
    // The feedback loops run the low- and high-pass a sample at a time; they
    // must give the block forms' samples to the bit, state carried between.
    RateScope rate(48000.0f);
    FiltOnePole lowBlock, lowTick, highBlock, highTick;
    for (FiltOnePole* f : {&lowBlock, &lowTick})
        f->setLPF(1500.0f);
    for (FiltOnePole* f : {&highBlock, &highTick})
        f->setHPF(100.0f);
    std::vector<float> in(300);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.05f * static_cast<float>(i)) + (i % 7 == 0 ? 0.5f : -0.1f);
    std::vector<float> low(in.size()), high(in.size());
    // The uneven splits, and the switch from process to LPF_Process, must not show in the output:
    // the ticks run all 300 samples unbroken.
    lowBlock.process(in.data(), low.data(), 100);
    lowBlock.LPF_Process(in.data() + 100, low.data() + 100, 200);
    highBlock.HPF_Process(in.data(), high.data(), 120);
    highBlock.HPF_Process(in.data() + 120, high.data() + 120, 180);
    for (size_t i = 0; i < in.size(); ++i)
    {
        ASSERT_EQ(lowTick.lowPassTick(in[i]), low[i]) << i;
        ASSERT_EQ(highTick.highPassTick(in[i]), high[i]) << i;
    }
    EXPECT_EQ(lowTick.state(), lowBlock.state());
}
