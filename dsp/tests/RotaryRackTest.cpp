#include "ModulationTestSupport.h"
#include "ORBA2/Modulation/fxRotaryRack.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rotary_rack_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;
using R = fxRotaryRack;

// `seconds` of silence in blocks of 512 through `pointers` channels.
void runSilence(R& fx, double seconds, int pointers = 2)
{
    ChannelPointerDriver quiet(pointers, 441);
    for (int done = 0; done < static_cast<int>(seconds * 44100.0); done += 441)
        quiet.run(fx);
}

TEST(RotaryRack, TextsAtTheDefaults)
{
    R fx;
    const char* expected[R::Count] = {"Fast", "0.85 : 6.70 (Hz)", "4.0", "Drum 50%  Horn 50%", "800 Hz", "4.0",
                                      "0",    "5.0",              "3.0", "Dry 50%  Wet 50%",   "0.0"};
    for (int i = 0; i < R::Count; ++i)
        EXPECT_EQ(narrow(fx.getParameterText(i)), expected[i]) << i;
    EXPECT_EQ(narrow(fx.getParameterText(R::SpeedSwitch, 0.49f)), "Slow");
    EXPECT_EQ(narrow(fx.getParameterText(R::SpeedSwitch, 0.5f)), "Fast");
    EXPECT_EQ(narrow(fx.getParameterText(R::Crossover, 0.5f)), "5.0");
    fx.setParameter(R::StereoPhase, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(R::StereoPhase)), "90");
    fx.setParameter(R::Eq, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(R::Eq)), "10.0");
    EXPECT_EQ(fx.getParameterTypeAndValueList(R::SpeedSwitch).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(R::Speeds).first, 0);
}

TEST(RotaryRack, SpeedsKnob)
{
    struct Case
    {
        float knob;
        float slow;
        float fast;
    };
    for (const Case c : {Case{0.0f, 0.5f, 2.01f}, Case{0.25f, 0.675f, 5.306f}, Case{0.5f, 0.85f, 6.7f},
                         Case{0.75f, 1.425f, 8.35f}, Case{1.0f, 2.0f, 10.0f}})
    {
        // Tolerance: the quoted fast speed at 0.25 is rounded to the last digit.
        EXPECT_NEAR(R::slowSpeed(c.knob), c.slow, 1e-5f) << c.knob;
        EXPECT_NEAR(R::fastSpeed(c.knob), c.fast, 5e-4f) << c.knob;
    }
}

// What a one-pole glide of time constant `ms` leaves of its distance after
// one second at 44100 Hz.
float keptAfterOneSecond(float ms)
{
    const float share = 1.0f - std::exp(-1.0f / (ms * 44100.0f * 0.001f));
    return static_cast<float>(std::pow(1.0 - static_cast<double>(share), 44100.0));
}

TEST(RotaryRack, RotorsSpinUpFromRestAndSlowDownOverLonger)
{
    testsupport::RateScope rate(44100.0f);
    R fx;
    fxdrive::switchOn(fx);
    EXPECT_FLOAT_EQ(fx.hornTarget(), 6.7f);
    EXPECT_FLOAT_EQ(fx.drumTarget(), 5.36f);
    const float horn0 = fx.hornRateNow();
    const float drum0 = fx.drumRateNow();
    EXPECT_LT(horn0, 0.1f); // at rest a moment ago
    runSilence(fx, 1.0);
    // One second of a 1400 ms one-pole glide, with its per-sample share as
    // the oscillator rounds it to float; tolerance: float accumulation.
    const float kept = keptAfterOneSecond(1400.0f);
    EXPECT_NEAR(fx.hornRateNow(), 6.7f - (6.7f - horn0) * kept, 2e-4f);
    EXPECT_NEAR(fx.drumRateNow(), 5.36f - (5.36f - drum0) * kept, 2e-4f);

    fx.setParameter(R::SpeedSwitch, 0.0f);
    fx.setParameter(R::Acceleration, 1.0f); // only the next change uses it
    EXPECT_FLOAT_EQ(fx.hornTarget(), 0.85f);
    EXPECT_FLOAT_EQ(fx.drumTarget(), 0.68f);
    const float slowing0 = fx.hornRateNow();
    runSilence(fx, 1.0);
    EXPECT_NEAR(fx.hornRateNow(), 0.85f + (slowing0 - 0.85f) * keptAfterOneSecond(2100.0f), 2e-4f);
}

TEST(RotaryRack, RotorsRestartAfterAPowerCycleAndARateChange)
{
    testsupport::RateScope rate(44100.0f);
    R fx;
    fxdrive::switchOn(fx);
    runSilence(fx, 2.0);
    EXPECT_GT(fx.hornRateNow(), 5.0f);
    fx.powerOn(false);
    fxdrive::switchOn(fx);
    EXPECT_LT(fx.hornRateNow(), 0.1f);
    runSilence(fx, 2.0);
    EXPECT_EQ(fx.hornLineLength(), 220);
    LibCommon::sampleRate = 96000.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.hornLineLength(), 480);
    EXPECT_EQ(fx.hornRateNow(), 0.0f);
}

TEST(RotaryRack, DryOnlyIsTheInput)
{
    R fx;
    fx.setParameter(R::DryWet, 0.0f);
    modtest::settle(fx, 2);
    ChannelPointerDriver d(2, 4096);
    d.in[0] = testsupport::noise(4096, 1);
    d.in[1] = testsupport::noise(4096, 2);
    d.run(fx);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < d.in[0].size(); ++i)
            // Tolerance: a 1 % glide in float stops short of 1 by about 3e-6,
            // where its step falls under half a unit in the last place.
            ASSERT_NEAR(d.out[c][i], d.in[c][i], 5e-6f) << c << " " << i;
}

TEST(RotaryRack, BothHornsHearTheMonoSumAndDifferOnlyByThePhase)
{
    R fx;
    fx.setParameter(R::DryWet, 1.0f);
    modtest::settle(fx, 2);
    ChannelPointerDriver d(2, 8192);
    d.in[0] = testsupport::noise(8192, 1);
    d.in[1] = testsupport::noise(8192, 2);
    d.run(fx);
    EXPECT_EQ(d.out[0], d.out[1]);
    fx.setParameter(R::StereoPhase, 1.0f);
    d.run(fx);
    EXPECT_NE(d.out[0], d.out[1]);
}

// Peak of the last half of a tone through the wet path with the given balance.
float wetPeak(float balance, float hz)
{
    testsupport::RateScope rate(44100.0f);
    R fx;
    fx.setParameter(R::DryWet, 1.0f);
    fx.setParameter(R::Balance, balance);
    fx.setParameter(R::Drive, 0.0f);
    modtest::settle(fx, 1);
    std::vector<float> in(44100);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.05f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / 44100.0f);
    const std::vector<float> out = runMono(fx, in);
    float peak = 0.0f;
    for (size_t i = out.size() / 2; i < out.size(); ++i)
        peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

TEST(RotaryRack, BalanceChoosesDrumOrHorn)
{
    // A 5 kHz tone lives in the horn band, a 50 Hz tone in the drum band
    // (what the crossover's low-pass leaves of it in the horn band is small).
    EXPECT_LT(wetPeak(0.0f, 5000.0f), 0.1f * wetPeak(1.0f, 5000.0f));
    EXPECT_LT(wetPeak(1.0f, 50.0f), 0.2f * wetPeak(0.0f, 50.0f));
}
} // namespace rotary_rack_test
