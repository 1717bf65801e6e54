// The third-generation spring reverbs: the shared frame (rate conversion,
// loop, tail, mix) through the '63 model, and the HD model's additions.
#include "Common/SharedRandom.h"
#include "ORBA2/Reverb/SpringReverb/Fx63SpringOrba2.h"
#include "ORBA2/Reverb/SpringReverb/FxSpringReverbHD.h"
#include "ORBA2/Reverb/SpringReverb/SpringClick.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace third_gen_spring_test
{
// A linear congruential generator whose unsigned state wraps at 32 bits. The top 24 bits of the
// state fit a float exactly, and dividing by 2^24 then subtracting 0.5 gives values from -0.5 up
// to just below 0.5. The same seed gives the same signal.
std::vector<float> noise(int n, unsigned seed)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return x;
}

// One host block through the effect's own channel path (power on, no fade left).
void runBlock(FxBase& fx, std::vector<float>& in, std::vector<float>& out)
{
    // The effect takes an array of channel pointers, so one-element arrays make a mono call. The
    // block length comes from the input alone, and the output must be at least that long.
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    fx.process(ins, outs, static_cast<int>(in.size()));
}

// Plays silence in blocks of 64 until the power-on fade has surely ended, so that a test's first
// block is not scaled by it. With a ramp of 100 samples the limit is 456, which takes 8 blocks or
// 512 samples. A test sets its rate scope before calling this.
template <typename Fx>
std::unique_ptr<Fx> switchedOn()
{
    auto fx = std::make_unique<Fx>();
    fx->powerOn(true);
    std::vector<float> quiet(64, 0.0f), out(64);
    for (int done = 0; done < 2 * fx->rampSamples() + 256; done += 64)
        runBlock(*fx, quiet, out);
    return fx;
}

TEST(ThirdGenSpring, HostBlocksBecomeInternalBlocksOfTheRateRatio)
{
    struct Case
    {
        float rate;
        int internal;
    };
    // The expected lengths are 512 * 22050 / rate, rounded to the nearest integer: 235.2 gives 235
    // and 117.6 gives 118.
    for (Case c : {Case{44100.0f, 256}, Case{48000.0f, 235}, Case{22050.0f, 512}, Case{96000.0f, 118}})
    {
        testsupport::RateScope rate(c.rate);
        EXPECT_EQ(ThirdGenSpringFrame::internalLengthFor(512, c.rate), c.internal) << c.rate;
        auto fx = switchedOn<Fx63SpringOrba2>();
        // The formula and the length a played block really used are checked separately, so the two
        // cannot drift apart.
        std::vector<float> in = noise(512, 1), out(512);
        runBlock(*fx, in, out);
        EXPECT_EQ(fx->lastInternalLength(), c.internal) << c.rate;
    }
}

TEST(ThirdGenSpring, MixKnobSetsWetAndDryTargets)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<Fx63SpringOrba2>();
    struct Case
    {
        float knob;
        float wetPath; // the fixed wet factor 2 times the wet target
        float dry;
    };
    // The wet target does not reach zero: it is 0.2 with the knob at 0, 0.83 at half and 1 at
    // full. The dry target is still 1 at half and falls to 0.54 at full.
    for (Case c : {Case{0.0f, 0.4f, 1.0f}, Case{0.5f, 1.66f, 1.0f}, Case{1.0f, 2.0f, 0.54f}})
    {
        fx->setParameter(Fx63SpringOrba2::Mix, c.knob);
        EXPECT_NEAR(2.0f * fx->wetTarget(), c.wetPath, 1e-5f) << c.knob;
        EXPECT_NEAR(fx->dryTarget(), c.dry, 1e-5f) << c.knob;
    }
}

TEST(ThirdGenSpring, DecayAndToneKnobs)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<Fx63SpringOrba2>();
    // These first four values are the defaults, so they must be read before any knob is set. Decay
    // then raises the loop gain and the spring level together.
    EXPECT_FLOAT_EQ(fx->loopGain(), 0.775f);
    EXPECT_FLOAT_EQ(fx->springLevel(), 5.2f);
    EXPECT_FLOAT_EQ(fx->tailLevel(), 2.5f);
    EXPECT_FLOAT_EQ(fx->inputTarget(), 0.5f);
    fx->setParameter(Fx63SpringOrba2::Decay, 1.0f);
    EXPECT_FLOAT_EQ(fx->loopGain(), 0.95f);
    EXPECT_FLOAT_EQ(fx->springLevel(), 7.0f);
    // Tone 0.25: +6 dB at 120 Hz and -6 dB at 2500 Hz (peak gains as designed,
    // read from the section's DC-normalised response at its centre).
    fx->setParameter(Fx63SpringOrba2::Tone, 0.25f);
    // The tone sections work on rate-converted samples, so the ratio must enter the angle below,
    // or the response would be read away from the peak's centre.
    const float ratio = fx->rateRatio();
    // Evaluates the section's transfer function on the unit circle, with z1 as a delay of one
    // sample at frequency hz. The leading 1 in the denominator means the coefficients are already
    // divided by a0, and a1 and a2 are added, not subtracted.
    auto gainDbAt = [&](const FiltBiquad& f, float hz) {
        const BiquadCoeffs c = f.coeffs();
        const double w = 2.0 * M_PI * hz * ratio / 44100.0;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
        const double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
        const std::complex<double> h = (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
        return 20.0 * std::log10(std::abs(h));
    };
    // Float coefficients: within 0.05 dB of the design.
    EXPECT_NEAR(gainDbAt(fx->tonePeak(0), 120.0f), 6.0, 0.05);
    EXPECT_NEAR(gainDbAt(fx->tonePeak(1), 2500.0f), -6.0, 0.05);
    fx->setParameter(Fx63SpringOrba2::Tone, 0.75f);
    EXPECT_NEAR(gainDbAt(fx->tonePeak(0), 120.0f), 3.0, 0.05);
}

TEST(ThirdGenSpring, ReflectionLineFollowsTheHostRate)
{
    struct Case
    {
        float rate;
        int length;
        int taps[6];
    };
    // The lengths at 44100 Hz are scaled by rate / 44100 and cut down to an integer, not rounded.
    // Tap 258 at 96000 Hz gives 561.6 and is expected as 561, and the line length 300 at 48000 Hz
    // gives 326.5 and is expected as 326.
    for (const Case& c : {Case{44100.0f, 300, {74, 258, 235, 71, 21, 52}},
                          Case{96000.0f, 653, {161, 561, 511, 154, 45, 113}},
                          Case{48000.0f, 326, {80, 280, 255, 77, 22, 56}}})
    {
        testsupport::RateScope rate(c.rate);
        auto fx = std::make_unique<Fx63SpringOrba2>();
        EXPECT_EQ(fx->tail().reflections().length(), c.length) << c.rate;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(fx->tail().reflections().delay(k), c.taps[k]) << c.rate << " tap " << k;
    }
}

TEST(ThirdGenSpring, AntiAliasTableForEveryRate)
{
    struct Case
    {
        float rate;
        int taps;
    };
    // The table length goes in steps, not in proportion to the rate: 32000 and 44100 Hz share 128
    // taps. At 22050 Hz a host block keeps its length inside the effect, and a single tap is
    // enough.
    for (Case c : {Case{22050.0f, 1}, Case{32000.0f, 128}, Case{44100.0f, 128}, Case{48000.0f, 192},
                   Case{88200.0f, 256}, Case{96000.0f, 512}})
    {
        testsupport::RateScope rate(c.rate);
        auto fx = std::make_unique<Fx63SpringOrba2>();
        EXPECT_EQ(fx->antiAliasFilter().length(), c.taps) << c.rate;
    }
}

TEST(ThirdGenSpring, OneLongBlockEqualsEightShortOnes)
{
    testsupport::RateScope rate(44100.0f);
    auto whole = switchedOn<Fx63SpringOrba2>();
    auto pieces = switchedOn<Fx63SpringOrba2>();
    // Later rounds start from the filter, delay and glide state the earlier ones left behind, so a
    // difference in carried state would show too.
    for (int round = 0; round < 3; ++round)
    {
        std::vector<float> in = noise(4096, static_cast<unsigned>(round) + 5), outWhole(4096), outPieces(4096);
        // The effect gets a writable pointer to its input, so the samples for the short blocks are
        // copied before the long block runs.
        std::vector<float> inCopy = in;
        runBlock(*whole, in, outWhole);
        for (int k = 0; k < 8; ++k)
        {
            std::vector<float> part(inCopy.begin() + 512 * k, inCopy.begin() + 512 * (k + 1)), out(512);
            runBlock(*pieces, part, out);
            std::copy(out.begin(), out.end(), outPieces.begin() + 512 * k);
        }
        for (size_t i = 0; i < outWhole.size(); ++i)
            ASSERT_NEAR(outWhole[i], outPieces[i], 1e-6f * (1.0f + std::fabs(outWhole[i]))) << round << ", " << i;
    }
}

// The signal chain itself, without the power switch's fades.
struct Open63Spring : Fx63SpringOrba2
{
    using Fx63SpringOrba2::processChannel;
};

TEST(ThirdGenSpring, StartsSilentAndTheLoopDelaySettles)
{
    testsupport::RateScope rate(44100.0f);
    // No power-on and no warm-up here: the test needs the gains at their starting point, and
    // switchedOn() would have played them past it.
    auto fx = std::make_unique<Open63Spring>();
    EXPECT_FLOAT_EQ(fx->currentDelay(), 970.2f);
    // With a constant input, the shape of the output shows the gains' glide directly.
    std::vector<float> in(512, 0.5f), out(512);
    fx->processChannel(in.data(), out.data(), 512);
    // Input, wet and dry gains glide up from 0 (1 % a sample: about 100 samples).
    EXPECT_LT(std::fabs(out[0]), 0.01f);
    // After 21 steps the dry gain is 1 - 0.99^21 = 0.19; the wet path adds little yet.
    EXPECT_LT(std::fabs(out[20]), 0.5f * 0.25f);
    // After 512 steps 0.99^512 is about 0.006, so the dry part is within 1 % of 0.5, and the rest
    // of the tolerance is left to the wet path.
    EXPECT_NEAR(out[511], 0.5f, 0.1f) << "the dry gain has arrived";
    for (int block = 0; block < 10; ++block)
        fx->processChannel(in.data(), out.data(), 512);
    // The delay glides from 970.2 to 1235 and needs longer than the gains do: 11 blocks, or 5632
    // samples, have run by now.
    EXPECT_NEAR(fx->currentDelay(), 1235.0f, 0.01f);
}

TEST(SpringReverbHD, KnockOnEachNewVariationPosition)
{
    // A knock draws its feedback and amplitude at random, so a fixed seed makes the run
    // repeatable.
    sharedrandom::seed(7);
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<FxSpringReverbHD>();
    EXPECT_EQ(fx->knocks(), 0) << "construction strikes nothing";
    struct Step
    {
        float knob;
        int knocks;
    };
    // A knock follows a change of position, not each call: 0.1 and 0.2 fall in the same position,
    // 0.25 starts another, and setting 0.25 again strikes nothing. The range checks also run on
    // steps without a knock, where they read the values of the last one.
    for (Step s : {Step{0.1f, 1}, Step{0.2f, 1}, Step{0.25f, 2}, Step{0.25f, 2}, Step{0.0f, 3}})
    {
        fx->setParameter(FxSpringReverbHD::Variation, s.knob);
        EXPECT_EQ(fx->knocks(), s.knocks) << s.knob;
        EXPECT_GE(fx->click().feedback(), 0.3f);
        EXPECT_LT(fx->click().feedback(), 0.6f);
        // The amplitude may have either sign, so only its size is checked.
        EXPECT_GE(std::fabs(fx->click().amplitude()), 0.7f);
        EXPECT_LE(std::fabs(fx->click().amplitude()), 2.0f);
    }
    EXPECT_EQ(fx->click().delay(), 1213) << "the echo row chosen by knob 1 at 0.4";
    fx->setSampleRate(48000.0f);
    EXPECT_EQ(fx->knocks(), 3) << "a rate change strikes nothing";
    // Puts the shared generator back to its start seed, so later tests do not depend on this one
    // having run. A failed EXPECT does not leave the test, so this line is still reached.
    sharedrandom::seed(sharedrandom::kStartSeed);
}

TEST(SpringReverbHD, AKnockSoundsOnASilentInput)
{
    sharedrandom::seed(5);
    testsupport::RateScope rate(44100.0f);
    auto knocked = switchedOn<FxSpringReverbHD>();
    auto still = switchedOn<FxSpringReverbHD>();
    // The knob is turned only after the power-on fade, and on one instance only. The other is the
    // control: it must stay at exactly zero, which leaves the knock as the source of the sound.
    knocked->setParameter(FxSpringReverbHD::Variation, 0.5f);
    std::vector<float> quiet(512, 0.0f), outKnocked(512), outStill(512);
    float loudest = 0.0f, stillLoudest = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        runBlock(*knocked, quiet, outKnocked);
        runBlock(*still, quiet, outStill);
        for (int i = 0; i < 512; ++i)
        {
            loudest = std::fmax(loudest, std::fabs(outKnocked[static_cast<size_t>(i)]));
            stillLoudest = std::fmax(stillLoudest, std::fabs(outStill[static_cast<size_t>(i)]));
        }
    }
    EXPECT_EQ(stillLoudest, 0.0f);
    EXPECT_GT(loudest, 1e-3f);
    sharedrandom::seed(sharedrandom::kStartSeed);
}

TEST(SpringReverbHD, EchoKnobChoosesTheLoopDelay)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<FxSpringReverbHD>();
    // The default gives 1213 samples, the same delay the click reports in the knock test. Turning
    // the knob up shortens the loop, from 1389 samples at 0 to 970 at 1.
    EXPECT_FLOAT_EQ(fx->targetDelay(), 1213.0f);
    fx->setParameter(FxSpringReverbHD::EchoDelay, 1.0f);
    EXPECT_FLOAT_EQ(fx->targetDelay(), 970.0f);
    fx->setParameter(FxSpringReverbHD::EchoDelay, 0.0f);
    EXPECT_FLOAT_EQ(fx->targetDelay(), 1389.0f);
    fx->setParameter(FxSpringReverbHD::Decay, 1.0f);
    EXPECT_FLOAT_EQ(fx->loopGain(), 0.98f);
}

TEST(SpringReverbHD, TextsLevelsAndValueLists)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<FxSpringReverbHD>();
    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Springs), L"1 Spring");
    fx->setParameter(FxSpringReverbHD::Springs, 0.1f);
    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Springs), L"2 Springs");
    EXPECT_FLOAT_EQ(fx->springLevel(), 4.0f);
    EXPECT_FLOAT_EQ(fx->tailLevel(), 3.0f);
    // Springs is a choice with the values 0.0 and 0.1, as the value list below shows, so 0.2
    // matches neither.
    fx->setParameter(FxSpringReverbHD::Springs, 0.2f);
    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Springs), L"Error");
    EXPECT_FLOAT_EQ(fx->springLevel(), 4.0f) << "an unknown choice leaves the levels";
    EXPECT_FLOAT_EQ(fx->tailLevel(), 3.0f);
    // The form with a value formats that value and ignores the stored one, which is still 0.2 and
    // would read "Error".
    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Springs, 0.0f), L"1 Spring");

    // The text shows plain shares, but the targets follow min(1, 2 * knob) for wet and min(1, 2 *
    // (1 - knob)) for dry. A quarter turn gives 0.5 and 1, three quarters give 1 and 0.5, so at
    // least one side is at full level.
    fx->setParameter(FxSpringReverbHD::Mix, 0.25f);
    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Mix), L"Dry 75%  Wet 25%");
    EXPECT_FLOAT_EQ(fx->wetTarget(), 0.5f);
    EXPECT_FLOAT_EQ(fx->dryTarget(), 1.0f);
    fx->setParameter(FxSpringReverbHD::Mix, 0.75f);
    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Mix), L"Dry 25%  Wet 75%");
    EXPECT_FLOAT_EQ(fx->wetTarget(), 1.0f);
    EXPECT_FLOAT_EQ(fx->dryTarget(), 0.5f);

    EXPECT_EQ(fx->getParameterText(FxSpringReverbHD::Bass), L"0.0 dB");
    EXPECT_EQ(fx->getParameterText(7), L" ");
    EXPECT_FLOAT_EQ(fx->getParameter(7), 0.0f);
    const auto springs = fx->getParameterTypeAndValueList(FxSpringReverbHD::Springs);
    EXPECT_EQ(springs.first, 1);
    EXPECT_EQ(springs.second, (std::vector<float>{0.0f, 0.1f}));
}

TEST(SpringReverbHD, MeterReadsTheFloorOnSilenceAndOnlyItsId)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = switchedOn<FxSpringReverbHD>();
    EXPECT_EQ(fx->realtimeDataSize(0), 4);
    EXPECT_EQ(fx->realtimeDataSize(1), 0);
    // 99 lies outside the meter's range, so finding it unchanged shows that a refused read writes
    // nothing.
    float level = 99.0f;
    EXPECT_FALSE(fx->getRealtimeData(1, &level, 4));
    EXPECT_FLOAT_EQ(level, 99.0f);
    std::vector<float> quiet(512, 0.0f), out(512);
    // 200 blocks are about 2.3 seconds, enough for the meter to settle.
    for (int block = 0; block < 200; ++block)
        runBlock(*fx, quiet, out);
    ASSERT_TRUE(fx->getRealtimeData(0, &level, 4));
    EXPECT_FLOAT_EQ(level, -20.0f);
    // A level of 4 is about 12 dB above 1, well past the 3 dB at which the reading must stop.
    std::vector<float> loud(512, 4.0f);
    for (int block = 0; block < 200; ++block)
        runBlock(*fx, loud, out);
    ASSERT_TRUE(fx->getRealtimeData(0, &level, 4));
    EXPECT_LE(level, 3.0f);
    EXPECT_GT(level, 0.0f);
}

TEST(SpringClick, PulseArrivesWholeThroughBlocksShorterThanIt)
{
    testsupport::RateScope rate(22050.0f);
    SpringClick whole, split;
    whole.prepare(1.0f);
    split.prepare(1.0f);
    whole.strike(20, 0.5f, 1.0f);
    split.strike(20, 0.5f, 1.0f);
    std::vector<float> brightWhole(64), dullWhole(64), brightSplit(64), dullSplit(64);
    whole.process(brightWhole.data(), dullWhole.data(), 64);
    // The low-passes' block form restarts on each new length, so the split
    // run keeps one length (3) and compares the comb's echoes by position.
    for (int at = 0; at + 3 <= 63; at += 3)
        split.process(brightSplit.data() + at, dullSplit.data() + at, 3);
    // Energies are summed over the 63 samples both runs produced: 21 calls of 3 samples end at
    // index 62, and the whole run's last sample is left out.
    float energyWhole = 0.0f, energySplit = 0.0f;
    for (int i = 0; i < 63; ++i)
    {
        energyWhole += brightWhole[static_cast<size_t>(i)] * brightWhole[static_cast<size_t>(i)];
        energySplit += brightSplit[static_cast<size_t>(i)] * brightSplit[static_cast<size_t>(i)];
    }
    // The same pulse and its first two echoes in both runs.
    EXPECT_GT(energyWhole, 0.5f);
    EXPECT_NEAR(energySplit, energyWhole, 1e-4f * energyWhole);
}
} // namespace third_gen_spring_test
