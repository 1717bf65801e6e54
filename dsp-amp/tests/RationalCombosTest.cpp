// The push-pull combos: the shared rational pair, their switches at the exact
// thresholds they compare with, the stack inputs they derive, and the
// cabinets and levels that depend on the rate.
#include "Amp/ampGuitar/RationalCombos.h"
#include "Amp/ampGuitar/ampBassman.h"
#include "Amp/ampGuitar/ampDeluxe57.h"
#include "Amp/ampGuitar/ampDeluxe65.h"
#include "Amp/ampGuitar/ampDrZ.h"
#include "Amp/ampGuitar/ampJC120.h"
#include "Amp/ampGuitar/ampJC120Orlo.h"
#include "Amp/ampGuitar/ampTwin.h"
#include "Amp/ampGuitar/ampTwinTesk.h"
#include "AmpStages/PushPullPair.h"
#include "Core/LibCommon.h"
#include "FixedAmpTestSupport.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace rational_combos_test
{
using testsupport::RateScope;
using namespace fixed_amp_support;

// The pair is tested alone, without an amplifier around it, using the curve settings of the
// combos.
TEST(RationalCombos, PushPullPairIsZeroForSilenceAndSaturatesInverted)
{
    struct Case
    {
        const char* name;
        RationalCurve curve;
    };
    // The cases vary the gain before the curve from about 4 to 178, the bias from 0.137 to 0.479,
    // and for Bassman also the gain after it.
    const Case cases[] = {
        {"Twin", combos::kTwinPair},
        {"Deluxe65", combos::rational(158.48932f, 1.0f, 0.205f)},
        {"JC120", combos::rational(3.9810717f, 1.0f, 0.1369f)},
        {"DrZ", combos::rational(44.668358f, 1.0f, 0.205f)},
        {"Bassman", combos::rational(177.82794f, 0.5f, 0.479f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PushPullPair pair;
        // Both halves must get the same settings, because the cancellation at silence relies on
        // two matching curves.
        for (AudioNonLinearCurve* curve : {&pair.a, &pair.b})
            curve->setRationalBias(c.curve.preGain, c.curve.postGain, c.curve.bias, c.curve.clipLow, c.curve.clipHigh,
                                   c.curve.a0, c.curve.a1, c.curve.spare, c.curve.b1, c.curve.b2);
        // Processing is in place. 100 and -100 are far beyond the clip points at any of these
        // gains, so both ends are fully saturated.
        float w[4] = {0.0f, 0.0f, 100.0f, -100.0f};
        pair.process(w, 4);
        // Exactly zero although each curve is biased: the offsets of the two halves are equal and
        // cancel.
        EXPECT_EQ(w[0], 0.0f);
        // -1.0 - 0.9663 at the clip ends; the curve's own rounding is far below 1e-3.
        EXPECT_NEAR(w[2], -1.966f * c.curve.postGain, 1e-3f);
        // Exact, not approximate: negating the input swaps the roles of the two halves, so the
        // result changes sign and nothing else.
        EXPECT_EQ(w[3], -w[2]);
    }
}

TEST(RationalCombos, BrightSwitchesActAtTheirThresholds)
{
    // The rate is fixed before an amplifier is made, because cabinets and levels are chosen from
    // it at construction.
    RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        // A factory, because the cases use different amplifier classes and each needs a new one
        // that carries no knob position over from an earlier case.
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        int knob;
        float value;
        int filter;
        bool runs;
    };
    const auto twin = [] { return std::make_unique<ampTwin>(); };
    const auto jc = [] { return std::make_unique<ampJC120>(); };
    const auto bassman = [] { return std::make_unique<ampBassman>(); };
    const auto tesk = [] { return std::make_unique<ampTwinTesk>(); };
    // Twin filters 0 and 1: bright on and off; JC-120 filter 2: bright;
    // Bassman filter 1: the 2084 Hz low-pass.
    const Case cases[] = {
        {"Twin 0.5 off", twin, 4, 0.5f, 1, true},        {"Twin 0.5 not on", twin, 4, 0.5f, 0, false},
        {"Twin 0.51 on", twin, 4, 0.51f, 0, true},       {"Twin 0.51 not off", twin, 4, 0.51f, 1, false},
        {"TwinTesk 0.51 on", tesk, 5, 0.51f, 0, true},   {"TwinTesk default off", tesk, 5, 0.0f, 1, true},
        {"JC120 0.999 off", jc, 0, 0.999f, 2, false},    {"JC120 1 on", jc, 0, 1.0f, 2, true},
        {"Bassman 0.99 in", bassman, 0, 0.99f, 1, true}, {"Bassman 1 out", bassman, 0, 1.0f, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto amp = c.make();
        amp->setParameter(c.knob, c.value);
        // For Twin the two filters exclude each other: at 0.5 filter 1 runs and filter 0 rests, at
        // 0.51 they swap. JC120 and Bassman switch at full only, which is why 0.999 and 0.99 are
        // tried next to 1.
        EXPECT_EQ(amp->filterRuns(c.filter), c.runs);
    }
    ampTwin t;
    EXPECT_EQ(t.getParameterText(ampTwin::Bright), L"10.0");
}

TEST(RationalCombos, StackInputsEachModelDerives)
{
    RateScope rate(44100.0f);
    ampTwinTesk tesk;
    tesk.setParameter(ampTwinTesk::Bass, 0.3f);
    tesk.setParameter(ampTwinTesk::Middle, 0.4f);
    // The stack gets more treble than the knob shows: 0 reaches it as 0.1, and both 0.95 and 1.0
    // end at 1.0, which fits adding 0.1 and limiting the sum to 1.
    for (const auto& [treble, reaches] : {std::pair{0.95f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.1f}})
    {
        tesk.setParameter(ampTwinTesk::Treble, treble);
        EXPECT_EQ(stackOf(tesk), stackAt(6, 0.3f, 0.4f, reaches)) << treble;
    }
    // The text uses the knob value, not the raised one: 0.95 reads 9.5. The value is passed in, so
    // the answer does not depend on the knob, which stands at 0 by now.
    EXPECT_EQ(tesk.getParameterText(ampTwinTesk::Treble, 0.95f), L"9.5");

    ampDrZ drz;
    drz.setParameter(ampDrZ::Bass, 0.2f);
    drz.setParameter(ampDrZ::Treble, 0.9f);
    // No middle is set in this test, and the stack receives 0.5 for it.
    EXPECT_EQ(stackOf(drz), stackAt(13, 0.2f, 0.5f, 0.9f));

    // The Deluxe 1965's middle is the preamp volume, taken at the next treble or bass.
    ampDeluxe65 d65;
    d65.setParameter(ampDeluxe65::PreampVol, 0.2f);
    // The new volume of 0.2 has not reached the stack, which still holds 0.6 as its middle.
    EXPECT_EQ(stackOf(d65), stackAt(6, 0.4f, 0.6f, 0.7f));
    d65.setParameter(ampDeluxe65::Bass, 0.3f);
    EXPECT_EQ(stackOf(d65), stackAt(6, 0.3f, 0.2f, 0.7f));
}

TEST(RationalCombos, Deluxe57ChannelPicksTheMiddleKnobAndHalvesTheLevel)
{
    RateScope rate(44100.0f);
    ampDeluxe57 amp;
    EXPECT_EQ(amp.getParameterName(ampDeluxe57::Channel), L"Channel");
    amp.setParameter(ampDeluxe57::Middle, 0.2f);
    amp.setParameter(ampDeluxe57::ChannelOneMiddle, 0.8f);
    // Both middle knobs have been set, but on channel 0 the stack takes 0.2 and the other knob's
    // 0.8 is merely stored.
    EXPECT_EQ(stackOf(amp), stackAt(5, 0.5f, 0.2f, 0.65f));
    EXPECT_FALSE(amp.switchOn());
    amp.setParameter(ampDeluxe57::Channel, 1.0f);
    // The stored 0.8 comes into use with the channel change itself, without a further turn of that
    // knob.
    EXPECT_EQ(stackOf(amp), stackAt(5, 0.5f, 0.8f, 0.65f));
    EXPECT_TRUE(amp.switchOn()); // the 0.5 gain and the low-pass run
    EXPECT_TRUE(amp.filterRuns(1));
    // Between channels the stack stays and the channel-0 path plays.
    amp.setParameter(ampDeluxe57::Channel, 0.5f);
    amp.setParameter(ampDeluxe57::Treble, 0.1f);
    // The treble of 0.1 does not arrive: at 0.5 neither channel is selected, so the stack keeps
    // its 0.65 and the middle of channel 1.
    EXPECT_EQ(stackOf(amp), stackAt(5, 0.5f, 0.8f, 0.65f));
    EXPECT_FALSE(amp.switchOn());
}

// The tap count is the length of the cabinet's impulse response.
TEST(RationalCombos, CabinetLengthAndLevelByRate)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        float rate;
        // For TwinTesk and JC120Orlo the count doubles with the rate, 557 to 1114, so the response
        // keeps its length of about 11.6 ms.
        int taps;
    };
    const auto tesk = [] { return std::make_unique<ampTwinTesk>(); };
    const auto orlo = [] { return std::make_unique<ampJC120Orlo>(); };
    const auto twin = [] { return std::make_unique<ampTwin>(); };
    const Case cases[] = {
        {"TwinTesk 48k", tesk, 48000.0f, 557},  {"TwinTesk 96k", tesk, 96000.0f, 1114},
        {"JC120Orlo 48k", orlo, 48000.0f, 557}, {"JC120Orlo 96k", orlo, 96000.0f, 1114},
        {"Twin 96k", twin, 96000.0f, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop and before the amplifier is made, so each case is built at its
        // own rate.
        RateScope rate(c.rate);
        // The temporary amplifier lives until the end of this statement, so its cabinet can be
        // read here but must not be kept.
        EXPECT_EQ(c.make()->cabinet().firLength(), c.taps);
    }

    RateScope rate(48000.0f);
    ampBassman created48; // takes the 44.1 kHz cabinet and level
    EXPECT_EQ(created48.outputLevel(), 0.1f);
    EXPECT_EQ(created48.cabinet().firLength(), 347);
    changeRate(created48, 32000.0f);
    // 32 kHz has its own values, so both the level and the tap count change on the live object.
    EXPECT_EQ(created48.outputLevel(), 0.2f);
    EXPECT_EQ(created48.cabinet().firLength(), 250);
    changeRate(created48, 96000.0f); // keeps what the last own rate set
    EXPECT_EQ(created48.outputLevel(), 0.2f);
    EXPECT_EQ(created48.cabinet().firLength(), 250);
}
} // namespace rational_combos_test
