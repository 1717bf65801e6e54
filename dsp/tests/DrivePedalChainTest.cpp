// The first-generation drive pedals on one frame: knob counts and defaults,
// the knob laws' examples, the voicing switch and the Rat's filter, tone
// tables that follow a rate change, the blend, and finite output when a loud
// input meets full drive.
#include "Common/Distortion/ToneKnobTables.h"
#include "Core/FxCommon.h"
#include "DriveTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Fx/Distortion/FxMetalZoneMT2.h"
#include "Fx/Distortion/FxProCoRat.h"
#include "Fx/Distortion/fxBassBigMuff.h"
#include "Fx/Distortion/fxBigMuff.h"
#include "Fx/Distortion/fxDistortionBrann.h"
#include "Fx/Distortion/fxDistortionOCD.h"
#include "Fx/Distortion/fxDistortionTS9.h"
#include "Fx/Distortion/fxOverdrive.h"
#include "Fx/Distortion/fxOverdriveOrlo.h"
#include "Lib/FxRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drive_pedal_chain_test
{
namespace
{
using drivetest::Probe;
using drivetest::RateScope;

// Compares all five coefficients bit for bit. That works because both sides come from the same
// float design at the same rate, so there is no rounding to allow for. A NaN in either set makes
// the result false, since NaN never equals itself.
bool sameCoeffs(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// Builds the reference section for a band. There is no rate argument: the design follows the rate
// in force, so call it while the RateScope under test is alive and compare it with an effect that
// was updated under that same scope.
BiquadCoeffs peak(float gainDb, float hz, float q)
{
    FiltBiquad f;
    f.setPK(gainDb, hz, q);
    return f.coeffs();
}

// As with peak(), the corner is designed for the current rate. The same frequency gives another b0
// at 96000 Hz than at 44100 Hz.
float lowPassB0(float hz)
{
    FiltOnePole f;
    f.setLPF(hz);
    return f.getB0();
}

// Every first-generation drive id with its knob defaults.
struct Member
{
    const char* id;
    // In knob index order, so element i is the expected default of parameter i.
    std::vector<float> defaults;
};
// Both the defaults test and the full-drive test walk this table, so a new row puts a pedal under
// both.
const Member kMembers[] = {
    {"DistortionTS9", {0.6f, 0.5f, 1.0f}},
    {"Overdrive", {0.5f, 0.6f, 0.6f}},
    {"OverdriveOrlo", {0.6f, 0.5f, 0.6f}},
    {"DistortionBrann", {0.5f, 0.5f, 0.6f}},
    {"SABdriver", {0.5f, 0.6f, 0.6f, 0.0f}},
    {"ProCoRat", {0.6f, 0.5f, 0.5f}},
    {"GuitarMuff", {0.5f, 0.5f, 0.6f}},
    {"BassBigMuff", {0.6f, 0.5f, 0.5f}},
    {"MetalZoneMT2", {0.6f, 0.6f, 0.25f, 0.25f, 0.6f, 0.6f}},
    {"Fuzz", {0.5f, 0.5f}},
    {"MaestroBassmaster", {0.5f, 0.6f, 0.5f}},
    {"Sansamp", {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.4f}},
    {"Booster", {0.6f}},
    {"TrebleBooster", {0.6f}},
};

// The tone knob of a member with a tone table, and what its split must be.
struct ToneMember
{
    std::function<std::unique_ptr<FxBase>()> make;
    // The set belongs to the tone circuit, not to the pedal's name: fxOverdrive is paired with the
    // OCD set, for instance.
    const KnobTableSet* set;
    int toneKnob;
    // Downcasts to the concrete pedal, so pass it only an object that came from this entry's own
    // make. The reference points into that object and must not outlive it.
    std::function<const GainKnob&(FxBase&)> tone;
};
template <typename T>
ToneMember toneMember(const KnobTableSet* set)
{
    // The spelled-out return type matters: without it the lambda would deduce a plain GainKnob and
    // return a copy. No capture is needed, since T alone fixes which pedal is built and which type
    // the cast goes to.
    return {[] { return std::make_unique<T>(); }, set, T::Tone,
            [](FxBase& fx) -> const GainKnob& { return static_cast<T&>(fx).toneStage(); }};
}

// Each call builds its own instance, so no filter state leaks from one blend setting into the next
// and the outputs can be compared sample by sample. The other knobs stay at their defaults.
template <typename T>
std::vector<float> runBlended(const std::vector<float>& in, float blend)
{
    Probe<T> fx;
    fx.setParameter(T::Blend, blend);
    return fx.run(in);
}
} // namespace

TEST(DrivePedals, KnobCountsDefaultsAndIndicesOutsideTheRange)
{
    RateScope scope(44100.0f);
    for (const Member& m : kMembers)
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(m.id));
        // Stops the test here for an unknown id, before the null pointer is dereferenced below.
        ASSERT_NE(fx, nullptr) << m.id;
        drivetest::expectDefaultsAndIgnoredIndices(*fx, m.defaults, m.id);
        EXPECT_EQ(fx->getParameterText(0, 0.5f), L"5.0") << m.id; // the value form is the plain tenths text
    }
}

TEST(DrivePedals, TS9DriveAndLevelLaws)
{
    RateScope scope(44100.0f);
    fxDistortionTS9 ts9;
    struct Case
    {
        int knob;
        float x;
        float expected;
    } cases[] = {
        {fxDistortionTS9::Drive, 0.0f, 0.1f},
        {fxDistortionTS9::Drive, 1.0f, 0.97686838f},
        {fxDistortionTS9::Level, 0.0f, 0.0f},
        {fxDistortionTS9::Level, 1.0f, 1.4866157f}, // the audio taper at 1.2
    };
    for (const Case& c : cases)
    {
        ts9.setParameter(c.knob, c.x);
        // Both laws are read straight after the knob is set, with no block processed. The output
        // level is therefore checked by its target gain.
        const float got = c.knob == fxDistortionTS9::Drive ? ts9.driveGainValue() : ts9.outputTaper().targetGain();
        // float polynomials (the audio taper past 1 rounds in its own order): a few ulps
        EXPECT_NEAR(got, c.expected, 3e-7f) << c.knob << " " << c.x;
    }
}

TEST(DrivePedals, VoicingSwitchMovesItsPairAndSaysWhatRuns)
{
    RateScope scope(44100.0f);
    fxDistortionOCD ocd;
    struct Case
    {
        float x;
        const wchar_t* text;
        float lowPassHz, peakHz;
    } cases[] = {
        {0.0f, L"LP", 1000.0f, 525.0f},  {0.49f, L"LP", 1000.0f, 525.0f},
        {0.5f, L"HP", 1350.0f, 825.0f}, // the HP filters run from 0.5 up, and the text says so
        {0.51f, L"HP", 1350.0f, 825.0f}, {1.0f, L"HP", 1350.0f, 825.0f},
    };
    // 0.49, 0.5 and 0.51 bracket the switch point, so a threshold that is off by one comparison
    // fails at 0.5. Text, low-pass and peak are checked together because the three must change
    // sides at the same knob value.
    for (const Case& c : cases)
    {
        ocd.setParameter(fxDistortionOCD::Voicing, c.x);
        EXPECT_EQ(ocd.getParameterText(fxDistortionOCD::Voicing), c.text) << c.x;
        EXPECT_EQ(ocd.postLowPass(0).getB0(), lowPassB0(c.lowPassHz)) << c.x;
        EXPECT_TRUE(sameCoeffs(ocd.section(0).coeffs(), peak(-10.0f, c.peakHz, 0.65f))) << c.x;
    }
    // After a rate change the switched pair is designed for the new rate.
    RateScope faster(96000.0f);
    // The last case left Voicing at 1.0, so the HP pair, 1350 and 825 Hz, is what must come back.
    // The references below are designed at 96000 Hz too.
    ocd.fxOnSampleRateChanged();
    EXPECT_EQ(ocd.postLowPass(0).getB0(), lowPassB0(1350.0f));
    EXPECT_TRUE(sameCoeffs(ocd.section(0).coeffs(), peak(-10.0f, 825.0f, 0.65f)));
}

TEST(DrivePedals, RatFilterSweepsItsLowPass)
{
    RateScope scope(44100.0f);
    FxProCoRat rat;
    for (float x : {0.0f, 0.5f, 1.0f})
    {
        rat.setParameter(FxProCoRat::Filter, x);
        // A linear sweep: x = 0.5 gives 4500 x 0.5 + 500 = 2750 Hz.
        EXPECT_EQ(rat.postLowPass(0).getB0(), lowPassB0(4500.0f * x + 500.0f)) << x;
    }
    EXPECT_EQ(FxProCoRat::filterCornerHz(0.0f), 500.0f);
    EXPECT_EQ(FxProCoRat::filterCornerHz(1.0f), 5000.0f);
}

TEST(DrivePedals, ToneSplitFollowsEveryRateChangeWithoutTouchingAKnob)
{
    const ToneMember members[] = {
        toneMember<fxDistortionTS9>(&kToneKnobTS9), toneMember<fxOverdrive>(&kToneKnobOCD),
        toneMember<fxOverdriveOrlo>(&kToneKnobTS9), toneMember<fxDistortionBrann>(&kToneKnobTS9),
        toneMember<fxDistortionOCD>(&kToneKnobOCD), toneMember<fxBigMuff>(&kToneKnobMuff),
        toneMember<fxBassBigMuff>(&kToneKnobMuff),
    };
    RateScope scope(44100.0f);
    for (const ToneMember& m : members)
    {
        std::unique_ptr<FxBase> fx = m.make();
        // Set once, at a value away from the defaults. Later rate changes must find 0.3 in the
        // pedal's own stored knob.
        fx->setParameter(m.toneKnob, 0.3f);
        // 48000 Hz has a table; 24000 Hz gets one built from the set's rows.
        for (float rate : {48000.0f, 24000.0f, 22050.0f})
        {
            // The new rate has to be in force before the pedal is notified and before the
            // reference loads its tables, as both pick their table by the current rate.
            RateScope next(rate);
            fx->fxOnSampleRateChanged();
            GainKnob reference;
            reference.setKnobTables(*m.set);
            reference.setKnob(0.3f);
            const GainKnob& tone = m.tone(*fx);
            EXPECT_EQ(tone.splitB0A(), reference.splitB0A()) << rate;
            EXPECT_EQ(tone.splitB0B(), reference.splitB0B()) << rate;
        }
    }
}

TEST(DrivePedals, BlendMixesTheWetPathWithTheInput)
{
    RateScope scope(44100.0f);
    const std::vector<float> in = drivetest::sine(2048, 220.0, 0.5f, 44100.0);
    const std::function<std::vector<float>(float)> runs[] = {
        [&](float blend) { return runBlended<fxOverdriveOrlo>(in, blend); },
        [&](float blend) { return runBlended<fxBassBigMuff>(in, blend); },
    };
    for (const auto& run : runs)
    {
        const std::vector<float> dry = run(0.0f), wet = run(1.0f), half = run(0.5f);
        double difference = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            EXPECT_EQ(dry[i], in[i]); // blend 0 is the block's input itself
            // the same wet path in every fresh instance: 0.5 wet + 0.5 dry, to float rounding
            EXPECT_NEAR(half[i], 0.5f * wet[i] + 0.5f * in[i], 1e-6f) << i;
            // Summed over 2048 samples, the limit of 1.0 asks for a mean difference of only about
            // 0.0005, enough to tell the wet path from a plain copy.
            difference += std::fabs(wet[i] - in[i]);
        }
        EXPECT_GT(difference, 1.0); // blend 1 is not the input
    }
}

TEST(DrivePedals, LoudInputAtFullDriveStaysFinite)
{
    // The samples are generated once and reused at each rate, so the pitch shifts: 55 Hz at 22050,
    // about 239 Hz at 96000. Only finiteness and non-silence are checked, so that does no harm.
    const std::vector<float> in = drivetest::sine(4096, 110.0, 10.0f, 44100.0);
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        for (const Member& m : kMembers)
        {
            std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(m.id));
            // Every knob goes to its top, so blend knobs are fully wet and the voicing switch is
            // on HP.
            for (int i = 0; i < fx->getNumParameters(); ++i)
                fx->setParameter(i, 1.0f);
            fx->powerOn(true);
            std::vector<float> out(in.size());
            bool sounded = false;
            // One instance runs all eight blocks, so filter state that grows slowly has 32768
            // samples in which to overflow.
            for (int block = 0; block < 8; ++block)
            {
                // A fresh copy per block keeps the input the same even if an effect writes into
                // its input buffer.
                std::vector<float> input = in;
                float* ins[1] = {input.data()};
                float* outs[1] = {out.data()};
                IFxCommon::ProcessParam p;
                p.iChannels = 1;
                p.iSamples = static_cast<int>(in.size());
                p.ppInputs = ins;
                p.ppOutputs = outs;
                p.ppSideChainInputs = ins;
                fx->process(p);
                for (float y : out)
                {
                    ASSERT_TRUE(std::isfinite(y)) << m.id << " " << rate << " block " << block;
                    // Latches on the first non-zero sample. Without it, an effect that outputs
                    // only zeros would pass the finiteness check.
                    sounded = sounded || y != 0.0f;
                }
            }
            EXPECT_TRUE(sounded) << m.id << " " << rate;
        }
    }
}

TEST(MetalZone, TextsAndTheMiddleBand)
{
    RateScope scope(44100.0f);
    FxMetalZoneMT2 mt2;
    struct TextCase
    {
        int knob;
        float x;
        const wchar_t* text;
    } texts[] = {
        {FxMetalZoneMT2::Low, 0.5f, L"0.0dB"},
        {FxMetalZoneMT2::Middle, 0.0f, L"-15.0dB"},
        {FxMetalZoneMT2::High, 1.0f, L"15.0dB"},
        {FxMetalZoneMT2::MiddleFrequency, 0.0f, L"200Hz"},
        {FxMetalZoneMT2::MiddleFrequency, 0.25f, L"761Hz"},
        {FxMetalZoneMT2::MiddleFrequency, 0.5f, L"1622Hz"},
        {FxMetalZoneMT2::MiddleFrequency, 1.0f, L"4994Hz"},
        {FxMetalZoneMT2::Level, 0.6f, L"6.0"},
        {FxMetalZoneMT2::Distortion, 0.3f, L"3.0"},
    };
    // The band gains follow 30x - 15, so 0, 0.5 and 1 read -15, 0 and 15 dB. The loop also leaves
    // Low at 0.5 and High at 1.0, which the section checks further down rely on.
    for (const TextCase& c : texts)
    {
        mt2.setParameter(c.knob, c.x);
        EXPECT_EQ(mt2.getParameterText(c.knob), c.text) << c.knob << " " << c.x;
    }
    // The value form keeps the plain tenths text, as for every knob of every effect.
    EXPECT_EQ(static_cast<IFxCommon&>(mt2).getParameterText(FxMetalZoneMT2::MiddleFrequency, 0.5f), L"5.0");

    // Reads the knob back at the moment of the call, so references follow whatever was set last:
    // Middle at 0.8 gives 30 x 0.8 - 15 = 9 dB.
    auto db = [&](int knob) { return 30.0f * mt2.getParameter(knob) - 15.0f; };
    mt2.setParameter(FxMetalZoneMT2::MiddleFrequency, 0.25f);
    mt2.setParameter(FxMetalZoneMT2::Middle, 0.8f);
    EXPECT_NEAR(mt2.middleFrequency(), 760.85f, 0.01f); // the example's two decimals
    EXPECT_TRUE(sameCoeffs(mt2.section(1).coeffs(), peak(db(FxMetalZoneMT2::Middle), mt2.middleFrequency(), 1.0f)));
    mt2.setParameter(FxMetalZoneMT2::MiddleFrequency, 1.0f);
    // Only the frequency knob moved, so the redesigned section must keep the 9 dB from the Middle
    // knob.
    EXPECT_TRUE(sameCoeffs(mt2.section(1).coeffs(), peak(db(FxMetalZoneMT2::Middle), mt2.middleFrequency(), 1.0f)));
    EXPECT_TRUE(sameCoeffs(mt2.section(0).coeffs(), peak(db(FxMetalZoneMT2::Low), 82.0f, 1.0f)));

    // A rate change redesigns the three sections from the stored knobs.
    for (float rate : {96000.0f, 24000.0f})
    {
        RateScope next(rate);
        mt2.fxOnSampleRateChanged();
        // The frequency comes from the knob alone and must not move with the rate; only the
        // coefficients do.
        EXPECT_NEAR(mt2.middleFrequency(), 4994.29f, 0.01f);
        EXPECT_TRUE(sameCoeffs(mt2.section(1).coeffs(), peak(db(FxMetalZoneMT2::Middle), mt2.middleFrequency(), 1.0f)))
            << rate;
        EXPECT_TRUE(sameCoeffs(mt2.section(0).coeffs(), peak(db(FxMetalZoneMT2::Low), 82.0f, 1.0f))) << rate;
        // High still stands at 1.0 from the text cases, so this is a 15 dB peak at 4500 Hz.
        EXPECT_TRUE(sameCoeffs(mt2.section(2).coeffs(), peak(db(FxMetalZoneMT2::High), 4500.0f, 1.0f))) << rate;
    }
}
} // namespace drive_pedal_chain_test
