// The first-generation wahs "CryWah" and "AutoWah01": starting values and
// glides, the pedal's mapping and dry blend, the sweep's ends, the
// oscillator's period and the mix.
#include "Common/Modulation/FxCryWah.h"
#include "DspTestSupport.h"
#include "FilterPedalDriver.h"
#include "Fx/Modulation/FxAutoWah.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wah_test
{
namespace
{
using dsptest::RateScope;
using pedaltest::gainAt;
using pedaltest::run;
using pedaltest::switchOn;

// The wah's peak at its centre: +26 dB.
const double kPeakGain = std::pow(10.0, 26.0 / 20.0);

// Samples between two restarts of the auto-wah's oscillator (counter back at 0).
int oscillatorPeriod(FxAutoWah& wah)
{
    int restarts = 0, lastRestart = 0;
    for (int i = 1; i < 4000000; ++i)
    {
        run(wah, {0.0f}, 1);
        if (wah.oscillatorCounter() == 0)
        {
            if (++restarts == 2)
                return i - lastRestart;
            lastRestart = i;
        }
    }
    return -1;
}
} // namespace

TEST(FxCryWah, StartsAtTheToeAndGlidesToThePedal)
{
    FxCryWah wah;
    EXPECT_EQ(wah.getNumParameters(), 1);
    EXPECT_FLOAT_EQ(wah.getParameter(FxCryWah::Pedal), 0.3f);
    EXPECT_EQ(wah.getParameterText(FxCryWah::Pedal), L"3.0");
    EXPECT_FLOAT_EQ(wah.centreHz(), 400.0f);
    EXPECT_FLOAT_EQ(wah.resonance(), 1.24f);
    EXPECT_FLOAT_EQ(wah.centreTargetHz(), 880.0f);
    EXPECT_FLOAT_EQ(wah.resonanceTarget(), 1.912f);

    switchOn(wah);
    const double f0 = wah.centreHz(), q0 = wah.resonance();
    run(wah, pedaltest::dc(100, 0.0f));
    // 1 % per sample: after 100 samples 0.99^100 of the distance is left
    // (float rounding of 100 steps stays under 1e-3 Hz).
    const double left = std::pow(0.99, 100);
    EXPECT_NEAR(wah.centreHz(), 880.0 + (f0 - 880.0) * left, 1e-3);
    EXPECT_NEAR(wah.resonance(), 1.912 + (q0 - 1.912) * left, 1e-5);
}

TEST(FxCryWah, PedalSetsTheCentreAndNearTheToeBlendsHalfDry)
{
    const struct
    {
        float pedal;
        float centre, q;
        double gainAtCentre; // the peak's +26 dB, or half of it plus half the dry signal
    } cases[] = {
        {0.0f, 400.0f, 2.2f, kPeakGain},
        {0.65f, 1440.0f, 1.576f, kPeakGain},
        {1.0f, 2000.0f, 1.24f, 0.5 * kPeakGain + 0.5},
        {10.0f, 2000.0f, 1.24f, 0.5 * kPeakGain + 0.5}, // a stored 10 acts as 1
        {-1.0f, 400.0f, 2.2f, kPeakGain},
    };
    for (const auto& c : cases)
    {
        FxCryWah wah;
        wah.setParameter(FxCryWah::Pedal, c.pedal);
        EXPECT_EQ(wah.getParameter(FxCryWah::Pedal), c.pedal);
        EXPECT_FLOAT_EQ(wah.centreTargetHz(), c.centre);
        EXPECT_FLOAT_EQ(wah.resonanceTarget(), c.q);
        switchOn(wah);
        // The glides settle within the gain measurement's one second lead;
        // the peak's gain at its centre is exact up to float coefficients.
        EXPECT_NEAR(gainAt(wah, c.centre, 44100.0, 0.01f) / c.gainAtCentre, 1.0, 2e-3) << c.pedal;
    }
}

TEST(FxCryWah, StableAtTheToeAtEveryRate)
{
    for (float rate : dsptest::kSixRates)
    {
        RateScope scope(rate);
        FxCryWah wah;
        wah.setParameter(FxCryWah::Pedal, 10.0f);
        switchOn(wah);
        const auto out = run(wah, testsupport::uniformNoise(static_cast<int>(rate), 1.0f, 9));
        double peak = 0.0;
        for (float v : out)
            peak = std::fmax(peak, std::fabs(v));
        // Bounded by the peak's gain times the input's full scale and a little ringing.
        EXPECT_LT(peak, 3.0 * kPeakGain) << rate;
    }
}

TEST(FxAutoWah, StartingValuesAndKnobMappings)
{
    FxAutoWah wah;
    EXPECT_EQ(wah.getNumParameters(), 4);
    EXPECT_FLOAT_EQ(wah.rateHz(), 10.0f);
    EXPECT_FLOAT_EQ(wah.topHz(), 6500.0f);
    EXPECT_FLOAT_EQ(wah.rateTargetHz(), 2.2127903f);
    EXPECT_FLOAT_EQ(wah.topTargetHz(), 1088.0f);
    EXPECT_FLOAT_EQ(wah.bottomHz(), 320.0f);
    EXPECT_EQ(wah.oscillatorCounter(), 0);
    EXPECT_EQ(wah.getParameterText(FxAutoWah::Mix), L"4.0");

    const struct
    {
        int index;
        float knob;
        float rate, bottom, topTarget;
    } cases[] = {
        {FxAutoWah::Rate, 1.0f, 9.988205f, 320.0f, 1088.0f},
        {FxAutoWah::Rate, 0.0f, 0.08f, 320.0f, 1088.0f},
        {FxAutoWah::Rate, -1.0f, 0.08f, 320.0f, 1088.0f},
        // The bottom moves the top with it: knob 1 at 0.6 and knob 2 at 1 give 500 and 1160 Hz.
        {FxAutoWah::Bottom, 1.0f, 2.2127903f, 500.0f, 1160.0f},
        {FxAutoWah::Bottom, 10.0f, 2.2127903f, 500.0f, 1160.0f},
        {FxAutoWah::Top, 1.0f, 2.2127903f, 320.0f, 1600.0f},
        {FxAutoWah::Top, 0.0f, 2.2127903f, 320.0f, 320.0f},
    };
    for (const auto& c : cases)
    {
        FxAutoWah w;
        w.setParameter(c.index, c.knob);
        EXPECT_EQ(w.getParameter(c.index), c.knob);
        EXPECT_FLOAT_EQ(w.rateTargetHz(), c.rate) << c.index << " at " << c.knob;
        EXPECT_FLOAT_EQ(w.bottomHz(), c.bottom) << c.index << " at " << c.knob;
        EXPECT_FLOAT_EQ(w.topTargetHz(), c.topTarget) << c.index << " at " << c.knob;
    }
}

TEST(FxAutoWah, OscillatorRestartsOncePerPeriodOfTheSettledRate)
{
    const struct
    {
        float rate;
        float knob;
        int period; // the first N with N x r reaching the rate
    } cases[] = {
        {44100.0f, 1.0f, 4416}, // r = 9.988205 Hz
        {48000.0f, 1.0f, 4806},
        // 0.08 Hz: about 551250 samples; a float glide stops up to 50 ulp
        // short of its aim, which moves N by a few samples, so N comes from
        // the rate where it settled (0 below).
        {44100.0f, 0.0f, 0},
        {44100.0f, -1.0f, 0},
    };
    for (const auto& c : cases)
    {
        RateScope scope(c.rate);
        FxAutoWah wah;
        wah.setParameter(FxAutoWah::Rate, c.knob);
        switchOn(wah);
        run(wah, pedaltest::dc(20000, 0.0f)); // the rate's glide settles
        const float r = wah.rateHz();
        ASSERT_NEAR(r / wah.rateTargetHz(), 1.0f, 1e-5f);
        int period = c.period;
        if (period == 0)
            while (static_cast<float>(++period) * r < c.rate)
                ;
        EXPECT_EQ(oscillatorPeriod(wah), period) << c.rate << " Hz, knob " << c.knob;
    }
}

TEST(FxAutoWah, MixBlendsTheInputWithTwiceTheBandPass)
{
    const auto in = testsupport::uniformNoise(8192, 1.0f, 21);
    FxAutoWah dry;
    dry.setParameter(FxAutoWah::Mix, 0.0f);
    switchOn(dry);
    EXPECT_EQ(run(dry, in, 100), in);

    // Half and full mix: the wet part scales with the mix, the dry part with
    // its complement, so out(1/2) = (out(1) + in) / 2 for twin instances.
    FxAutoWah half, full;
    half.setParameter(FxAutoWah::Mix, 0.5f);
    full.setParameter(FxAutoWah::Mix, 1.0f);
    switchOn(half);
    switchOn(full);
    const auto h = run(half, in, 100), f = run(full, in, 100);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(h[i], 0.5f * (f[i] + in[i]), 1e-5f) << i; // float rounding of the two paths
}
} // namespace wah_test
