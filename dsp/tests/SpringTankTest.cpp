// The spring tank and the second-generation spring pedals built on it.
#include "ChannelPointerDriver.h"
#include "ORBA/Reverb/SpringReverb/Fx63Spring.h"
#include "ORBA/Reverb/SpringReverb/fxRCM2RDualSpring.h"
#include "ORBA/Reverb/SpringReverb/springrevb.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace spring_tank_test
{
using fxdrive::ChannelPointerDriver;

// Each sample advances a linear congruential generator whose unsigned arithmetic wraps by
// definition, so the same seed gives the same noise on every run. The top 24 of 32 bits are kept
// because a float holds them exactly; dividing by 2^24 and taking off 0.5 gives -0.5 up to but not
// including 0.5.
void fillNoise(ChannelPointerDriver& d, unsigned seed)
{
    // The seed runs on from one channel to the next, so two channels carry different noise.
    for (size_t c = 0; c < d.in.size(); ++c)
        for (size_t i = 0; i < d.in[c].size(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            d.in[c][i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
}

// One block of every channel straight through the tank's block path.
void runTank(springrevb& tank, ChannelPointerDriver& d)
{
    // With one channel both entries point at the same buffer, so the array always holds two valid
    // pointers; the channel count passed below says how many are in use.
    float* in[2] = {d.in[0].data(), d.in[d.in.size() - 1].data()};
    float* out[2] = {d.out[0].data(), d.out[d.out.size() - 1].data()};
    tank.processBlock(in, out, static_cast<int>(d.in.size()), static_cast<int>(d.in[0].size()));
}

TEST(SpringTank, StartsAtItsDefaults)
{
    // The rate has to be in force before the tank is built, because its constructor already sets
    // up filters.
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    EXPECT_FLOAT_EQ(tank->springLevelGain(), 1.0f);
    EXPECT_FLOAT_EQ(tank->reverbLevelGain(), 1.0f);
    EXPECT_FLOAT_EQ(tank->feedbackGain(), 0.775f);
    EXPECT_EQ(tank->delaySamples(), 2500);
    EXPECT_FALSE(tank->toneIsHighPass());
    EXPECT_FLOAT_EQ(tank->toneFrequency(), 2000.0f);
    for (int k : {0, 1, 3, 4, 6, 7}) // low and high gains of the three shelves
        EXPECT_DOUBLE_EQ(tank->shelfSetting(k), 1.0) << k;
    // The valid indices are therefore 0 to 20, and 21 is the first one past the end.
    EXPECT_EQ(tank->getNumParameters(), 21);
    EXPECT_EQ(tank->tailCore().sampleRateInUse(), 44100);
}

TEST(SpringTank, KnobMappingsAndTexts)
{
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    tank->setParameter(springrevb::Delay, 0.534f);
    // The knob spans 5000 samples: 0.534 x 5000 = 2670.
    EXPECT_EQ(tank->delaySamples(), 2670);
    EXPECT_EQ(tank->getParameterText(springrevb::Delay), L"2670");
    tank->setParameter(springrevb::Delay, 0.0f);
    EXPECT_EQ(tank->delaySamples(), 0);

    tank->setParameter(springrevb::Type, 0.5f);
    EXPECT_EQ(tank->getParameterText(springrevb::Type), L"Fender Reverb");
    EXPECT_FALSE(tank->toneIsHighPass()) << "exactly 0.5 still filters as a low-pass";
    tank->setParameter(springrevb::Type, 0.6f);
    EXPECT_TRUE(tank->toneIsHighPass());
    tank->setParameter(springrevb::Type, 0.2f);
    EXPECT_EQ(tank->getParameterText(springrevb::Type), L"Reverb Twin");

    tank->setParameter(springrevb::Wet, 0.25f);
    EXPECT_EQ(tank->getParameterText(springrevb::Wet), L"25%");
    EXPECT_EQ(tank->getParameterText(springrevb::Shelf1Hz), L"550Hz");
    EXPECT_EQ(tank->getParameterText(springrevb::SpringLevel), L"0dB");

    // Out-of-range values are stored as given; the mapping reads them held to 0..1.
    tank->setParameter(springrevb::Feedback, 1.7f);
    EXPECT_FLOAT_EQ(tank->getParameter(springrevb::Feedback), 1.7f);
    // 1.7 is held to 1, and the top of the mapping is 0.95, so the loop gain stays below one even
    // for a stored value past the range.
    EXPECT_FLOAT_EQ(tank->feedbackGain(), 0.95f);

    const float before = tank->getParameter(springrevb::Wet);
    // One past the last index: the write is ignored, reading it back gives 0, and its text is a
    // single space.
    tank->setParameter(21, 0.9f);
    EXPECT_FLOAT_EQ(tank->getParameter(springrevb::Wet), before);
    EXPECT_FLOAT_EQ(tank->getParameter(21), 0.0f);
    EXPECT_EQ(tank->getParameterText(21), L" ");
}

// Values stored outside 0..1 read as the value the tank runs with.
TEST(SpringTank, TextsReadTheHeldValue)
{
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    // Each row stores a raw value and gives the text of the value held to 0..1. The NaN row must
    // come out as 0, which a clamp that lets NaN through would fail. Feedback reads 1 and not
    // 0.95, since its text shows the held knob and not the loop gain.
    const struct
    {
        int index;
        float stored;
        const wchar_t* text;
    } cases[] = {
        {springrevb::Wet, 2.0f, L"100%"},
        {springrevb::Wet, std::nanf(""), L"0%"},
        {springrevb::Delay, -1.0f, L"0"},
        {springrevb::Delay, 1.0f, L"5000"},
        {springrevb::Feedback, 1.7f, L"1"},
        {springrevb::ToneHz, 5.0f, L"11000Hz"},
        {springrevb::Shelf1Hz, -3.0f, L"100Hz"},
        {springrevb::Shelf2Hz, 1.0f, L"8000Hz"},
        {springrevb::ReverbShelfHz, 0.0f, L"3000Hz"},
        {springrevb::SpringLevel, 1.0f, L"15dB"},
        {springrevb::ReverbShelfLow, -2.0f, L"-15dB"},
        {springrevb::Type, 0.49f, L"Reverb Twin"},
        {springrevb::Type, 2.0f, L"Fender Reverb"},
        {springrevb::TailDamping, 0.25f, L"25"},
        {springrevb::TailWidth, 7.0f, L"100"},
        {springrevb::TailWet, 0.5f, L"4dB"}, // 3 x 0.5: +3.5 dB
        {springrevb::TailDry, 0.5f, L"0dB"},
    };
    for (const auto& c : cases)
    {
        tank->setParameter(c.index, c.stored);
        EXPECT_EQ(tank->getParameterText(c.index), c.text) << c.index << " = " << c.stored;
    }
    // The loop leaves its last TailWidth value in place, as no later row writes that index. The
    // text read 100 while the stored 7 was kept.
    EXPECT_FLOAT_EQ(tank->getParameter(springrevb::TailWidth), 7.0f) << "stored as given";
}

// A rate change empties the tank and designs every filter again for the new
// rate from the stored values; until its first one a tank keeps its tail
// tuned for 44100 Hz (the dual pedal never gives its tanks one).
TEST(SpringTank, RateChangeRedesignsFromTheStoredValues)
{
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    // The indices share a float array with the values; integers this small are exact in float, so
    // casting back gives the same index.
    const float settings[][2] = {{springrevb::Type, 0.7f}, {springrevb::ToneHz, 0.3f}, {springrevb::Shelf2Hz, 0.2f}};
    for (const auto& s : settings)
        tank->setParameter(static_cast<int>(s[0]), s[1]);

    testsupport::RateScope higher(96000.0f);
    // The reference tank is built and set entirely at 96000 Hz, while the first was set at 44100
    // Hz and gets only the rate change. Matching filters then show that the redesign used the
    // stored values.
    auto fresh = std::make_unique<springrevb>();
    EXPECT_EQ(fresh->tailCore().sampleRateInUse(), 44100);
    for (const auto& s : settings)
        fresh->setParameter(static_cast<int>(s[0]), s[1]);
    tank->onSampleRateChanged();
    EXPECT_EQ(tank->tailCore().sampleRateInUse(), 96000);
    EXPECT_FLOAT_EQ(tank->getParameter(springrevb::ToneHz), 0.3f);
    EXPECT_TRUE(tank->toneIsHighPass());
    const BiquadCoeffs a = tank->toneFilter().coeffs(), b = fresh->toneFilter().coeffs();
    // The same design function of the same values: equal to the bit.
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.b1, b.b1);
    EXPECT_EQ(a.a1, b.a1);
    EXPECT_EQ(a.a2, b.a2);
}

TEST(SpringTank, WetZeroPassesTheInputOnEveryChannel)
{
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    tank->setParameter(springrevb::Wet, 0.0f);
    // The same tank serves both rounds without a reset. One round is 4 x 512 = 2048 samples, less
    // than the default delay of 2500, so it is the two-channel round that runs past the line's
    // length.
    for (int channels : {1, 2})
    {
        ChannelPointerDriver d(channels, 512);
        for (unsigned block = 0; block < 4; ++block)
        {
            fillNoise(d, block + 7);
            runTank(*tank, d);
            EXPECT_EQ(d.out, d.in) << channels << " channels, block " << block;
        }
    }
}

TEST(SpringTank, OppositeChannelsFeedNothingIntoAFreshTank)
{
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    ChannelPointerDriver d(2, 512);
    fillNoise(d, 3);
    // Negating a float is exact, so the two channels cancel to exactly zero at each sample and the
    // output can be compared for equality instead of within a tolerance.
    for (size_t i = 0; i < d.in[0].size(); ++i)
        d.in[1][i] = -d.in[0][i];
    for (int block = 0; block < 3; ++block)
    {
        runTank(*tank, d);
        EXPECT_EQ(d.out, d.in) << block;
    }
}

TEST(SpringTank, ResetLinesKeepsTheFeedbackOfTheBlockBefore)
{
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    tank->setParameter(springrevb::Delay, 0.01f); // 50 samples: the line returns within the block
    // With the tail silenced, what is heard after the reset can only come from the spring loop.
    tank->setParameter(springrevb::TailWet, 0.0f);
    ChannelPointerDriver d(1, 512);
    for (unsigned block = 0; block < 3; ++block)
    {
        fillNoise(d, block);
        runTank(*tank, d);
    }
    tank->resetLines();
    // The input goes silent after the reset, so any output in the next block has to come from
    // feedback kept from the block before.
    std::fill(d.in[0].begin(), d.in[0].end(), 0.0f);
    runTank(*tank, d);
    float loudest = 0.0f;
    for (float y : d.out[0])
        loudest = std::fmax(loudest, std::fabs(y));
    EXPECT_GT(loudest, 1e-4f) << "the previous outputs still feed the loop";
}

TEST(SpringTank, HighRatesRunTheLoopAtHalfRate)
{
    struct Case
    {
        float rate;
        int block;
        int loop;
    };
    // From 88200 Hz up the loop handles half the samples, rounded down: 513 gives 256, and a block
    // of 1 gives a loop of length 0, which must still produce finite output. 48000 Hz keeps the
    // full block.
    for (Case c : {Case{96000.0f, 512, 256}, Case{88200.0f, 512, 256}, Case{48000.0f, 512, 512},
                   Case{96000.0f, 513, 256}, Case{96000.0f, 1, 0}})
    {
        testsupport::RateScope rate(c.rate);
        auto tank = std::make_unique<springrevb>();
        tank->onSampleRateChanged();
        ChannelPointerDriver d(1, c.block);
        for (int block = 0; block < 30; ++block)
        {
            fillNoise(d, static_cast<unsigned>(block));
            runTank(*tank, d);
            // ASSERT ends the test at the first bad sample; once a feedback loop holds a NaN,
            // nearly every later sample would fail as well.
            for (float y : d.out[0])
                ASSERT_TRUE(std::isfinite(y)) << c.rate << " Hz, block of " << c.block;
        }
        EXPECT_EQ(tank->lastLoopLength(), c.loop) << c.rate << " Hz, block of " << c.block;
    }
}

TEST(SpringTank, AnImpulseReturnsAfterTheLineDelay)
{
    // Without the tail and with the tone filter wide open, the spring path
    // returns the impulse delay - 1 samples later (the feedback comes one
    // block later still, so the first return is the line alone).
    testsupport::RateScope rate(44100.0f);
    auto tank = std::make_unique<springrevb>();
    tank->onSampleRateChanged();
    tank->setParameter(springrevb::Delay, 0.1f); // 500 samples
    tank->setParameter(springrevb::ReverbLevel, 0.0f);
    tank->setParameter(springrevb::TailWet, 0.0f);
    tank->setParameter(springrevb::Wet, 1.0f);
    // One block of 1024 covers both windows measured below, so feedback, which arrives a block
    // later, cannot reach them.
    ChannelPointerDriver d(1, 1024);
    d.in[0][0] = 1.0f;
    runTank(*tank, d);
    // The return is due at 500 - 1 = 499. The first window skips sample 0, where the impulse
    // itself lies, and stops at 489; the second runs from 499 to 559 to leave the filters room to
    // spread the pulse.
    float before = 0.0f, around = 0.0f;
    for (int i = 1; i < 490; ++i)
        before = std::fmax(before, std::fabs(d.out[0][static_cast<size_t>(i)]));
    for (int i = 499; i < 560; ++i)
        around = std::fmax(around, std::fabs(d.out[0][static_cast<size_t>(i)]));
    EXPECT_LT(before, 1e-3f);
    // The strict comparison also fails when both windows are silent, so a tank that returns
    // nothing does not pass.
    EXPECT_GT(around, 10.0f * before);
}

TEST(Fx63Spring, MixZeroPassesTheInput)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<Fx63Spring>();
    fxdrive::switchOn(*fx);
    fx->setParameter(Fx63Spring::Mix, 0.0f);
    for (int channels : {1, 2})
    {
        ChannelPointerDriver d(channels, 512);
        fillNoise(d, 11);
        d.run(*fx);
        EXPECT_EQ(d.out, d.in) << channels;
    }
}

TEST(Fx63Spring, BothChannelsGetTheSameReverberation)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<Fx63Spring>();
    fxdrive::switchOn(*fx);
    ChannelPointerDriver d(2, 512);
    // Six blocks are 3072 samples, more than this pedal's delay of 2670, so the line's first
    // return falls in the last block, the one left in the driver for the comparison.
    for (unsigned block = 0; block < 6; ++block)
    {
        fillNoise(d, block);
        d.run(*fx);
    }
    float wet = 0.0f;
    for (size_t i = 0; i < d.in[0].size(); ++i)
    {
        // The channels carry different noise, so the dry input is subtracted first; the tolerance
        // covers the rounding of adding it and taking it off again.
        const float left = d.out[0][i] - d.in[0][i], right = d.out[1][i] - d.in[1][i];
        EXPECT_NEAR(left, right, 1e-6f) << i;
        wet = std::fmax(wet, std::fabs(left));
    }
    // Two silent wet parts would also be equal, so this makes sure there was reverberation to
    // compare.
    EXPECT_GT(wet, 1e-3f);
}

TEST(Fx63Spring, KnobsVoiceTheTank)
{
    testsupport::RateScope rate(44100.0f);
    auto fx = std::make_unique<Fx63Spring>();
    // A reference into the pedal, so each check below sees the tank as the latest knob change left
    // it.
    const springrevb& tank = fx->tank();
    EXPECT_EQ(tank.delaySamples(), 2670);
    EXPECT_NEAR(tank.feedbackGain(), 0.7526f, 1e-6f);
    // One knob drives three tank knobs, each to its own top value instead of to 1.
    fx->setParameter(Fx63Spring::Depth, 1.0f);
    EXPECT_FLOAT_EQ(tank.knob(springrevb::SpringLevel), 0.4f);
    EXPECT_FLOAT_EQ(tank.knob(springrevb::ReverbLevel), 0.75f);
    EXPECT_FLOAT_EQ(tank.knob(springrevb::TailRoom), 0.8f);
    fx->setParameter(Fx63Spring::Mix, 1.0f);
    // The audio taper's coefficients sum to 0.99881105.
    EXPECT_NEAR(tank.wetGain(), 0.998811f, 1e-6f);
    fx->setParameter(Fx63Spring::Tone, 0.5f);
    EXPECT_FLOAT_EQ(tank.toneFrequency(), 6000.0f);
}

// Members are built in the order declared, so the rate must stay above the pedal for the pedal to
// be built at 44100 Hz. Each test gets a fresh fixture.
struct DualSpringFixture : ::testing::Test
{
    testsupport::RateScope rate{44100.0f};
    std::unique_ptr<fxRCM2RDualSpring> fx = std::make_unique<fxRCM2RDualSpring>();
};

TEST_F(DualSpringFixture, LinkMirrorsTheSpringKnobsButEachTankKeepsItsVoicing)
{
    fx->setParameter(fxRCM2RDualSpring::Link, 1.0f);
    fx->setParameter(fxRCM2RDualSpring::SpringsA, 0.8f);
    EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::SpringsB), 0.8f);
    // The same knob value of 0.8 gives the two tanks different feedback and damping: linking
    // copies knob positions, not tank settings.
    EXPECT_FLOAT_EQ(fx->tank(0).knob(springrevb::Feedback), 0.5f);
    EXPECT_FLOAT_EQ(fx->tank(0).knob(springrevb::TailDamping), 0.16f);
    EXPECT_FLOAT_EQ(fx->tank(1).knob(springrevb::Feedback), 0.8f);
    EXPECT_FLOAT_EQ(fx->tank(1).knob(springrevb::TailDamping), 0.1f);

    // The link works in both directions: moving a knob of spring B moves the one of spring A.
    fx->setParameter(fxRCM2RDualSpring::DelayB, 0.25f);
    EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::DelayA), 0.25f);
}

TEST_F(DualSpringFixture, SwitchingTheLinkOnCopiesSpringAOntoSpringB)
{
    fx->setParameter(fxRCM2RDualSpring::ToneA, 0.9f);
    fx->setParameter(fxRCM2RDualSpring::RoomA, 0.1f);
    EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::ToneB), 0.6f);
    fx->setParameter(fxRCM2RDualSpring::Link, 1.0f);
    // Spring A's knobs start at index 0 and spring B's at AmountB in the same order, so adding k
    // to both pairs them up.
    for (int k = 0; k < fxRCM2RDualSpring::kKnobsPerSpring; ++k)
        EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::AmountB + k), fx->getParameter(k)) << k;
    // Unlinking leaves the copied values on spring B: ToneB stays at 0.9 when ToneA then moves to
    // 0.2.
    fx->setParameter(fxRCM2RDualSpring::Link, 0.0f);
    fx->setParameter(fxRCM2RDualSpring::ToneA, 0.2f);
    EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::ToneB), 0.9f);
}

TEST_F(DualSpringFixture, TextsAndValueLists)
{
    struct Case
    {
        float value;
        const wchar_t* text;
    };
    // Both 0.3 and 0.7 belong to the middle choice; only values below 0.3 give 2 and only values
    // above 0.7 give 4.
    for (Case c : {Case{0.0f, L"2"}, Case{0.29f, L"2"}, Case{0.3f, L"3"}, Case{0.7f, L"3"}, Case{0.71f, L"4"}})
    {
        fx->setParameter(fxRCM2RDualSpring::SpringsA, c.value);
        EXPECT_EQ(fx->getParameterText(fxRCM2RDualSpring::SpringsA), c.text) << c.value;
        // This overload takes the value to describe as an argument, so SpringsB gives the right
        // text although the loop never sets it.
        EXPECT_EQ(fx->getParameterText(fxRCM2RDualSpring::SpringsB, c.value), c.text) << c.value;
    }
    fx->setParameter(fxRCM2RDualSpring::Link, 0.5f);
    EXPECT_EQ(fx->getParameterText(fxRCM2RDualSpring::Link), L"ON");
    fx->setParameter(fxRCM2RDualSpring::AmountA, 0.3f);
    EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::AmountB), 0.5f) << "0.5 shows ON but does not link";
    fx->setParameter(fxRCM2RDualSpring::Link, 0.2f);
    EXPECT_EQ(fx->getParameterText(fxRCM2RDualSpring::Link), L"OFF");
    EXPECT_EQ(fx->getParameterText(fxRCM2RDualSpring::DelayA), L"5.3");

    const auto springs = fx->getParameterTypeAndValueList(fxRCM2RDualSpring::SpringsB);
    EXPECT_EQ(springs.first, 1);
    // The listed values fall one in each band of the texts: 0 reads 2, 0.5 reads 3 and 1 reads 4.
    EXPECT_EQ(springs.second, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    const auto link = fx->getParameterTypeAndValueList(fxRCM2RDualSpring::Link);
    EXPECT_EQ(link.first, 1);
    EXPECT_EQ(link.second, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(DualSpringFixture, MetersReportEachTankAndOnlyTheirIds)
{
    EXPECT_EQ(fx->realtimeDataSize(0), 4);
    EXPECT_EQ(fx->realtimeDataSize(1), 4);
    EXPECT_EQ(fx->realtimeDataSize(2), 0);
    // A marker no meter would report: a refused call has to leave the caller's buffer untouched.
    float level = 123.0f;
    EXPECT_FALSE(fx->getRealtimeData(2, &level, 4));
    EXPECT_FLOAT_EQ(level, 123.0f);
    EXPECT_FALSE(fx->getRealtimeData(0, nullptr, 4));

    fxdrive::switchOn(*fx, 1);
    // Read after switching on, so that anything this does to the meter is already part of the
    // value compared later.
    const float levelB = fx->levelDb(1);
    ChannelPointerDriver loud(1, 512);
    for (int block = 0; block < 20; ++block)
    {
        fillNoise(loud, static_cast<unsigned>(block));
        loud.run(*fx);
    }
    EXPECT_GT(fx->levelDb(0), -20.0f);
    EXPECT_FLOAT_EQ(fx->levelDb(1), levelB) << "one channel runs tank A only";

    // Silence (and the tails dying out) pulls the reading to the floor.
    fx->setParameter(fxRCM2RDualSpring::AmountA, 0.0f);
    fx->reset();
    ChannelPointerDriver quiet(1, 512);
    // 2000 x 512 samples are about 23 seconds at 44100 Hz, long enough for the tails to die away
    // and the reading to settle exactly on the floor of -20 dB.
    for (int block = 0; block < 2000; ++block)
        quiet.run(*fx);
    ASSERT_TRUE(fx->getRealtimeData(0, &level, 4));
    EXPECT_FLOAT_EQ(level, -20.0f);
}

TEST_F(DualSpringFixture, RateChangeKeepsTheTailTunings)
{
    fx->setSampleRate(96000.0f);
    // A tank given onSampleRateChanged directly would report 96000 here; the pedal's rate change
    // leaves both tails at 44100.
    EXPECT_EQ(fx->tank(0).tailCore().sampleRateInUse(), 44100);
    EXPECT_EQ(fx->tank(1).tailCore().sampleRateInUse(), 44100);
    // The two tails differ in this flag, and the rate change must keep it set on the second tank
    // only.
    EXPECT_TRUE(fx->tank(1).tailCore().exchanged());
    EXPECT_FALSE(fx->tank(0).tailCore().exchanged());
    EXPECT_FLOAT_EQ(fx->getParameter(fxRCM2RDualSpring::RoomA), 0.8f);
}
} // namespace spring_tank_test
