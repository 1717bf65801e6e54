// The second-generation overdrive chain (TS9, overdrive pro, distortion) and
// its relatives (PSA-1 preamp, bass DI drive, Fuzz Factory): knob laws and
// texts, the switches, the fixed voices and tables per rate, the per-sample
// glides of the blends, silence and hot input.
#include "Common/Distortion/AsymmetricFuzzFrame.h"
#include "Common/Distortion/ToneKnobTables.h"
#include "Core/Decibels.h"
#include "Core/FxCommon.h"
#include "Curves/AsymmetricClipCurve.h"
#include "Curves/AudioNonLinearCurve.h"
#include "DriveTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Lib/FxRegistry.h"
#include "ORBA/Distortion/FxTS9.h"
#include "ORBA/Distortion/fxBassDIDrive.h"
#include "ORBA/Distortion/fxDistortionBasic.h"
#include "ORBA/Distortion/fxOverdrivePro.h"
#include "ORBA/Distortion/fxPSA1.h"
#include "ORBA/Distortion/fxZvexFuzzFactory.h"
#include "Tables/Taper.h"
#include "mivoAmp/PreampTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace second_generation_overdrive_chain_test
{
using drivetest::Probe;
using drivetest::RateScope;
using drivetest::peakFrom;
using drivetest::runOn;

// One effect under test: its two registry ids and its default knob values, listed in parameter
// order.
struct Member
{
    // The hot-input and silence tests create the effect by the first id alone; the defaults test
    // goes through both.
    const char* ids[2];
    std::vector<float> defaults;
};
// A row added here is picked up by the defaults, hot-input and silence tests without further code.
// A changed default must be changed here too, or the defaults test fails.
const Member kMembers[] = {
    {{"ORBA.TS9", "TRV.TS9"}, {0.6f, 0.5f, 0.6f}},
    {{"ORBA.OverdrivePro", "TRV.OverdrivePro"}, {0.6f, 0.6f, 0.6f, 0.6f, 0.0f}},
    {{"ORBA.Distortion", "TRV.Distortion"}, {0.6f, 0.4f, 0.5f, 0.6f, 0.4f, 0.6f, 0.0f}},
    {{"ORBA.PSA1", "TRV.PSA1"}, {0.6f, 0.25f, 0.4f, 0.7f, 0.3f, 0.6f, 0.5f, 0.5f, 0.3f, 1.0f, 0.5f}},
    {{"ORBA.BassDIDrive", "TRV.BassDIDrive"}, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.4f}},
    {{"ORBA.FuzzFactory", "TRV.FuzzFactory"}, {0.6f, 0.6f, 0.5f, 1.0f, 0.5f}},
};

// Wraps the raw pointer from the registry so that the caller owns the effect and it is deleted
// when the test scope ends. An unknown id is checked for null in the defaults test alone; the
// other callers dereference the result at once.
std::unique_ptr<IFxCommon> create(const char* id)
{
    return std::unique_ptr<IFxCommon>(DSPLib::CreateFx(id));
}

bool allFinite(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// Compares bit for bit, without a tolerance. That works because the expected side is designed by
// the same FiltBiquad calls, so equal arguments at an equal rate give equal floats.
bool sameCoeffs(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// Designs a reference peak filter. No rate is passed in, so the caller must hold a RateScope with
// the rate of the effect it compares against.
BiquadCoeffs peak(float db, float hz, float q)
{
    FiltBiquad f;
    f.setPK(db, hz, q);
    return f.coeffs();
}

BiquadCoeffs highShelf(float db, float hz, float q)
{
    FiltBiquad f;
    f.setHS(db, hz, q);
    return f.coeffs();
}

// Exact comparison over all rows and columns, for tables filled by the same computeKnobTable
// routine; a single differing cell is enough to fail.
bool sameTable(const KnobTable& a, const KnobTable& b)
{
    for (int r = 0; r < kKnobRows; ++r)
        for (int c = 0; c < kKnobColumns; ++c)
            if (a[r][c] != b[r][c])
                return false;
    return true;
}

TEST(SecondGenerationOverdriveChain, BothIdsCreateTheClassWithItsDefaults)
{
    RateScope scope(44100.0f);
    for (const Member& m : kMembers)
        for (const char* id : m.ids)
        {
            auto fx = create(id);
            // ASSERT rather than EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(fx, nullptr) << id;
            drivetest::expectDefaultsAndIgnoredIndices(*fx, m.defaults, id);
        }
}

TEST(SecondGenerationOverdriveChain, TS9KnobLawsAndCurve)
{
    RateScope scope(44100.0f);
    // The drive knob at zero still leaves a gain of 0.1, so turning it down does not mute the
    // effect.
    EXPECT_EQ(ts9DriveGain(0.0f), 0.1f);
    EXPECT_FLOAT_EQ(ts9DriveGain(0.6f), 0.45374018f);
    EXPECT_FLOAT_EQ(ts9DriveGain(1.0f), 0.99892998f);

    Probe<FxTS9> fx;
    EXPECT_FLOAT_EQ(fx.driveGainValue(), 0.45374018f);
    // The level knob, at its default of 0.6, attenuates; at full it amplifies by about 1.49, and
    // at zero it mutes exactly, hence the comparison without tolerance below.
    EXPECT_FLOAT_EQ(fx.levelTaper().targetGain(), 0.53383660f);
    fx.setParameter(FxTS9::Level, 1.0f);
    EXPECT_FLOAT_EQ(fx.levelTaper().targetGain(), 1.4866159f);
    fx.setParameter(FxTS9::Level, 0.0f);
    EXPECT_EQ(fx.levelTaper().targetGain(), 0.0f);
    // A fourth knob changes nothing.
    fx.setParameter(3, 0.9f);
    EXPECT_FLOAT_EQ(fx.driveGainValue(), 0.45374018f);

    // The curve at pre 2, post 1; 1e-4 covers the four-digit values given.
    AudioNonLinearCurve curve = {};
    loadRationalShape(curve, rationalDriveCurve(2.0f, 1.0f));
    // These two checks tie the locally built curve to the effect: the outputs tested below
    // describe the TS9 only as long as its shape has the same pre and post gain.
    EXPECT_EQ(fx.curveShape().getPreGain(), 2.0f);
    EXPECT_EQ(fx.curveShape().getPostGain(), 1.0f);
    // The pair 1 and -1 checks that the curve is odd (2.2684 and -2.2684). The last two inputs lie
    // at the pole and far beyond it, where only finiteness is required.
    const float in[] = {0.01f, 0.1f, 0.5f, 1.0f, -1.0f, 1.5782f, 50.0f};
    float out[7];
    curve.rationalProcess(in, out, 7);
    EXPECT_NEAR(out[0], 1.5638f, 1e-4f);
    EXPECT_NEAR(out[1], 1.8896f, 1e-4f);
    EXPECT_NEAR(out[2], 2.0048f, 1e-4f);
    EXPECT_NEAR(out[3], 2.2684f, 1e-4f);
    EXPECT_NEAR(out[4], -2.2684f, 1e-4f);
    // At and past the pole the guard holds the curve finite.
    EXPECT_TRUE(std::isfinite(out[5]) && std::isfinite(out[6]));
}

TEST(SecondGenerationOverdriveChain, OverdriveProMidBoostSwitch)
{
    RateScope scope(44100.0f);
    Probe<fxOverdrivePro> fx;
    EXPECT_EQ(fx.getParameterText(fxOverdrivePro::MidBoostSwitch), L"ON");
    EXPECT_TRUE(fx.midBoostRuns());
    // The switch is inverted: values below 0.5 mean on, so the default of 0 runs the boost.
    // Passing a value asks for its text and leaves the knob where it was, which the following
    // lines rely on.
    EXPECT_EQ(fx.getParameterText(fxOverdrivePro::MidBoostSwitch, 0.5f), L"OFF");
    EXPECT_EQ(fx.getParameterText(fxOverdrivePro::MidBoostSwitch, 0.49f), L"ON");
    fx.setParameter(fxOverdrivePro::MidBoost, 1.0f);
    // The ends of the amount knob are +15 dB and -3 dB, so its lowest setting is a slight cut and
    // not a flat response.
    EXPECT_TRUE(sameCoeffs(fx.midBoostSection().coeffs(), peak(15.0f, 750.0f, 0.7f)));
    fx.setParameter(fxOverdrivePro::MidBoost, 0.0f);
    EXPECT_TRUE(sameCoeffs(fx.midBoostSection().coeffs(), peak(-3.0f, 750.0f, 0.7f)));

    // Switched off, the amount is not heard; switched on, it is.
    const std::vector<float> in = drivetest::sine(8192, 750.0, 0.05f, 44100.0);
    for (bool on : {true, false})
    {
        Probe<fxOverdrivePro> low, high;
        for (auto* p : {&low, &high})
            p->setParameter(fxOverdrivePro::MidBoostSwitch, on ? 0.0f : 0.5f);
        low.setParameter(fxOverdrivePro::MidBoost, 0.0f);
        high.setParameter(fxOverdrivePro::MidBoost, 1.0f);
        // Both probes are new in each round and get the same input, so with the boost off even an
        // exact comparison of the outputs must hold.
        const std::vector<float> a = low.run(in), b = high.run(in);
        if (on)
            EXPECT_NE(a, b);
        else
            EXPECT_EQ(a, b);
    }
}

TEST(SecondGenerationOverdriveChain, DistortionMiddleFrequencyAndBoost)
{
    RateScope scope(44100.0f);
    Probe<fxDistortionBasic> fx;
    // The default of 0.5 gives 733.2 Hz, well below the 1099 Hz midway between 200 and 1998, so
    // the law is not linear. The texts keep four digits whatever the size of the value.
    EXPECT_EQ(fx.getParameterText(fxDistortionBasic::MiddleFrequency), L"733.2Hz");
    EXPECT_EQ(fx.getParameterText(fxDistortionBasic::MiddleFrequency, 1.0f), L"1998Hz");
    EXPECT_EQ(fx.getParameterText(fxDistortionBasic::MiddleFrequency, 0.0f), L"200.0Hz");
    EXPECT_NEAR(fx.middleFrequency(), 733.24f, 0.01f);

    // The middle peak moves with knob 2 and keeps the gain of knob 1, and back.
    const float middleDb = 24.0f * 0.4f - 12.0f;
    // The default middle gain is 24 * 0.4 - 12 = -2.4 dB. Either knob must redesign the filter
    // from both values; using only the one that moved would lose the other setting.
    EXPECT_TRUE(sameCoeffs(fx.band(1).coeffs(), peak(middleDb, fx.middleFrequency(), 1.0f)));
    fx.setParameter(fxDistortionBasic::MiddleFrequency, 1.0f);
    // The expected frequency comes from the law itself, since the displayed 1998 Hz is rounded and
    // would not give identical coefficients.
    EXPECT_TRUE(sameCoeffs(fx.band(1).coeffs(), peak(middleDb, distortionMiddleHz(1.0f), 1.0f)));
    fx.setParameter(fxDistortionBasic::Middle, 1.0f);
    EXPECT_TRUE(sameCoeffs(fx.band(1).coeffs(), peak(12.0f, distortionMiddleHz(1.0f), 1.0f)));

    EXPECT_EQ(fx.getParameterText(fxDistortionBasic::Boost), L"OFF");
    EXPECT_EQ(fx.curveShape().getPreGain(), 2.0f);
    EXPECT_EQ(fx.curveShape().getPostGain(), 0.5f);
    fx.setParameter(fxDistortionBasic::Boost, 0.5f);
    EXPECT_EQ(fx.getParameterText(fxDistortionBasic::Boost), L"ON");
    // Doubling the pre gain halves the input at which the pole is met: 1.5782 at a pre gain of 2
    // becomes 0.7891 at 4.
    EXPECT_EQ(fx.curveShape().getPreGain(), 4.0f);

    // With the boost on, the pole sits at an input of 0.7891: an input of
    // amplitude 1 at full gain reaches it.
    auto hot = create("ORBA.Distortion");
    hot->setParameter(fxDistortionBasic::Boost, 1.0f);
    hot->setParameter(fxDistortionBasic::Gain, 1.0f);
    const std::vector<float> out = runOn(*hot, drivetest::sine(22050, 110.0, 1.0f, 44100.0));
    EXPECT_TRUE(allFinite(out));
    // Finite output alone would also be met by a muted effect, so some signal must come through as
    // well.
    EXPECT_GT(peakFrom(out, 0), 0.0f);
}

TEST(SecondGenerationOverdriveChain, HotInputStaysFinite)
{
    RateScope scope(44100.0f);
    for (const Member& m : kMembers)
    {
        auto fx = create(m.ids[0]);
        // Full scale covers the switches too: the boost of the distortion turns on, while the mid
        // boost of the overdrive pro turns off, as its switch is on below 0.5.
        for (int i = 0; i < fx->getNumParameters(); ++i)
            fx->setParameter(i, 1.0f);
        // The same instance takes both amplitudes, so the louder run starts from the filter state
        // that the quieter one left behind.
        for (float amplitude : {2.0f, 8.0f})
            EXPECT_TRUE(allFinite(runOn(*fx, drivetest::sine(11025, 110.0, amplitude, 44100.0))))
                << m.ids[0] << " at " << amplitude;
    }
}

TEST(SecondGenerationOverdriveChain, SilenceInGivesSilenceOut)
{
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
    {
        // The rate is set before the effects are created, so that they are designed for it from
        // the start.
        RateScope scope(rate);
        for (const Member& m : kMembers)
        {
            auto fx = create(m.ids[0]);
            // Two seconds of zeros; only the last 2048 samples are judged, which leaves the
            // start-up transients time to decay.
            const std::vector<float> out = runOn(*fx, std::vector<float>(static_cast<size_t>(rate) * 2, 0.0f));
            // The Fuzz Factory's constant -0.827 is gone once its 60 Hz high-pass settles.
            EXPECT_LT(peakFrom(out, out.size() - 2048), 1e-5f) << m.ids[0] << " at " << rate;
        }
    }
}

TEST(SecondGenerationOverdriveChain, PSA1StageGainsLevelAndFixedVoice)
{
    RateScope scope(44100.0f);
    Probe<fxPSA1> fx;
    struct Case
    {
        float drive, stage1In, stage2In;
    };
    // The two ends of the drive knob: it moves the first stage's input over 12 dB and the second's
    // over 24 dB, while both output gains stay put.
    for (const Case& c : {Case{0.0f, -9.0f, -9.0f}, Case{1.0f, 3.0f, 15.0f}})
    {
        fx.setParameter(fxPSA1::Drive, c.drive);
        EXPECT_EQ(fx.stageGainDb(fxPSA1::Stage1Input), c.stage1In);
        EXPECT_EQ(fx.stageGainDb(fxPSA1::Stage2Input), c.stage2In);
        EXPECT_EQ(fx.stageGainDb(fxPSA1::Stage1Output), 0.0f);
        EXPECT_EQ(fx.stageGainDb(fxPSA1::Stage2Output), 13.0f);
        // The 13 dB as a linear factor: 10^(13/20) = 4.4668.
        EXPECT_FLOAT_EQ(fx.stageGainTarget(fxPSA1::Stage2Output), 4.4668359f);
    }
    fx.setParameter(fxPSA1::Level, 0.5f);
    // Half way is exactly unity; the bottom of the knob is -12 dB, about 0.251, and not silence.
    EXPECT_EQ(fx.levelTarget(), 1.0f);
    fx.setParameter(fxPSA1::Level, 0.0f);
    EXPECT_FLOAT_EQ(fx.levelTarget(), dbToGain(-12.0f));

    // The input stage runs set A's 44.1 kHz table at every rate.
    KnobTable at44 = {};
    computeKnobTable(kGainJCM800, 44100.0f, at44);
    EXPECT_TRUE(sameTable(*fx.inputStage().knobData(), at44));
    // A nested scope raises the rate, and the callback is then run by hand. The table must not be
    // recomputed for 48 kHz, unlike the bass DI's presence table, which follows the rate.
    RateScope faster(48000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_TRUE(sameTable(*fx.inputStage().knobData(), at44));
}

TEST(SecondGenerationOverdriveChain, PSA1BlendZeroIsTheInputAtTheLevel)
{
    RateScope scope(44100.0f);
    Probe<fxPSA1> fx;
    fx.setParameter(fxPSA1::Blend, 0.0f);
    fx.setParameter(fxPSA1::Level, 0.0f);
    const std::vector<float> in = drivetest::sine(8192, 440.0, 0.3f, 44100.0);
    // With no wet share the output must match the input sample by sample, so any delay or filter
    // in the dry path would show here.
    const std::vector<float> out = fx.run(in);
    // Both glides start at 0: after 8000 samples they sit within 1e-30 of their targets.
    for (size_t i = 8000; i < in.size(); ++i)
        EXPECT_NEAR(out[i], in[i] * dbToGain(-12.0f), 1e-6f);
}

TEST(SecondGenerationOverdriveChain, BassDIBlendGlidesAndZeroIsTheHighPassedInput)
{
    RateScope scope(44100.0f);
    {
        Probe<fxBassDIDrive> fx;
        fx.setParameter(fxSansamp::Blend, 1.0f);
        std::vector<float> silence(458, 0.0f);
        // The numbers fit a blend that starts at 0 and closes 1 % of the gap per sample: 1 -
        // 0.99^458 = 0.98998 is still short of 0.99, and one more sample gives 0.99008.
        fx.run(silence);
        EXPECT_LT(fx.blend(), 0.99f);
        fx.run(std::vector<float>(1, 0.0f));
        EXPECT_GE(fx.blend(), 0.99f);
    }
    Probe<fxBassDIDrive> fx;
    fx.setParameter(fxSansamp::Blend, 0.0f);
    fx.setParameter(fxSansamp::Level, 0.5f);
    const std::vector<float> in = drivetest::sine(8192, 220.0, 0.3f, 44100.0);
    const std::vector<float> out = fx.run(in);
    FiltOnePole highPass;
    // The reference filter starts from rest and sees the whole input, as the effect does, so both
    // carry the same history by the time samples are compared.
    highPass.setHPF(60.0f);
    std::vector<float> expected(in.size());
    highPass.HPF_Process(in.data(), expected.data(), static_cast<int>(in.size()));
    // Level at half is unity, which is why the expected signal needs no scaling.
    EXPECT_EQ(fx.levelTarget(), 1.0f);
    // The glides have settled within float rounding after 8000 samples.
    for (size_t i = 8000; i < in.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f);
}

TEST(SecondGenerationOverdriveChain, BassDIPresenceTableFollowsEveryRate)
{
    for (float rate : {22050.0f, 32000.0f, 48000.0f})
    {
        RateScope scope(rate);
        Probe<fxBassDIDrive> fx;
        KnobTable expected = {};
        computeKnobTable(kPresenceSansampRows, rate, expected);
        // Stops the test here if no table is attached, since the next line dereferences the
        // pointer.
        ASSERT_NE(fx.presenceStage().knobData(), nullptr);
        EXPECT_TRUE(sameTable(*fx.presenceStage().knobData(), expected)) << rate;
    }
}

TEST(SecondGenerationOverdriveChain, FuzzFactoryToneShelfAndBoundedCurve)
{
    RateScope scope(44100.0f);
    Probe<fxZvexFuzzFactory> fx;
    fx.setParameter(fxZvexFuzzFactory::Tone, 1.0f);
    // Tone at full is a flat shelf and at zero a 12 dB cut, so at neither end does the knob boost
    // the highs.
    EXPECT_TRUE(sameCoeffs(fx.toneShelf().coeffs(), highShelf(0.0f, 1500.0f, 0.7f)));
    fx.setParameter(fxZvexFuzzFactory::Tone, 0.0f);
    EXPECT_TRUE(sameCoeffs(fx.toneShelf().coeffs(), highShelf(-12.0f, 1500.0f, 0.7f)));

    // The fuzz path's curve stays within its clamps for any input.
    std::vector<float> v = {0.0f, 1e-4f, -1e-4f, 0.5f, -0.5f, 1.0f, -1.0f, 1e30f, -1e30f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // Works in place. The infinities are in the list because a clamp must catch them too; a NaN
    // result would fail both comparisons below.
    asymmetricClipHeld(v.data(), static_cast<int>(v.size()));
    for (float y : v)
    {
        EXPECT_GE(y, -1.51145566f);
        EXPECT_LE(y, 0.961469293f);
    }
}

TEST(SecondGenerationOverdriveChain, FuzzFactoryOctaveVoiceAndBlend)
{
    RateScope scope(44100.0f);
    const std::vector<float> in = drivetest::sine(16384, 220.0, 0.2f, 44100.0);
    Probe<fxZvexFuzzFactory> without, with;
    without.setParameter(fxZvexFuzzFactory::Octave, 0.0f);
    with.setParameter(fxZvexFuzzFactory::Octave, 1.0f);
    // Two separate, equally fresh effects run here, so the octave knob is the only difference and
    // the order of the two calls does not matter.
    EXPECT_NE(without.run(in), with.run(in));

    // Blend 0: the dry input times the volume and 0.3 once the glides settle.
    Probe<fxZvexFuzzFactory> dry;
    dry.setParameter(fxZvexFuzzFactory::Blend, 0.0f);
    dry.setParameter(fxZvexFuzzFactory::Volume, 1.0f);
    const std::vector<float> out = dry.run(in);
    // Read from the effect, so this test checks the dry path and stays independent of the volume
    // law.
    const float volume = dry.levelTaper().targetGain();
    // The last 384 samples cover nearly two periods of the 220 Hz sine (about 200 samples each),
    // so peaks and zero crossings are both compared.
    for (size_t i = 16000; i < in.size(); ++i)
        EXPECT_NEAR(out[i], 0.3f * volume * in[i], 1e-5f);
}
} // namespace second_generation_overdrive_chain_test
