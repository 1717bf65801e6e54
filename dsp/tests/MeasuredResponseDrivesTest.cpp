// The measured-response drives: the knob response, the map reading, the
// stated settings of the MoonShine, Angry Charlie, SuperBolt and Morning
// Glory, the texts, and every section's stability at 22050 and 32000 Hz.
#include "Common/Distortion/ToneKnobTables.h"
#include "Core/Decibels.h"
#include "Curves/AsymmetricClipCurve.h"
#include "DriveTestSupport.h"
#include "Filters/FiltOnePole.h"
#include "ORBA/Distortion/fxFulltoneOCD.h"
#include "ORBA/Distortion/fxHarmonixBigMuff.h"
#include "ORBA2/Distortion/FxJHSAngryCharlieV3.h"
#include "ORBA2/Distortion/FxJHSCrayon.h"
#include "ORBA2/Distortion/FxJHSMoonShineV2.h"
#include "ORBA2/Distortion/FxJHSMorningGloryV4.h"
#include "ORBA2/Distortion/FxJHSSuperBoltV2.h"
#include "ORBA2/Distortion/fxFulltoneOCDOrba2.h"
#include "ORBA2/Distortion/fxHarmonixBigMuffOrba2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace measured_response_drives_test
{
using drivetest::Probe;
using drivetest::RateScope;

TEST(MeasuredKnobResponse, StatedPointsAndContinuity)
{
    const float cases[][2] = {{0.0f, 0.0f},   {0.09f, 0.13f}, {0.35f, 0.38f}, {0.5f, 0.5f},
                              {0.91f, 0.88f}, {1.0f, 1.0f},   {0.045f, 0.065f}};
    for (const auto& c : cases)
        EXPECT_NEAR(measuredKnobResponse(c[0]), c[1], 1e-6f) << c[0];
    // Continuous and rising: small steps never jump.
    float last = 0.0f;
    for (int i = 1; i <= 1000; ++i)
    {
        const float r = measuredKnobResponse(static_cast<float>(i) / 1000.0f);
        EXPECT_GE(r, last);
        EXPECT_LT(r - last, 0.002f);
        last = r;
    }
}

TEST(MeasuredMaps, ValuesOutsideTheRangeAreHeldToIt)
{
    constexpr MapRow<2> rows[] = {{0.2f, {1.0f, 10.0f}}, {0.4f, {3.0f, 10.0f}}, {1.0f, {0.0f, 20.0f}}};
    EXPECT_EQ(readMap(rows, -5.0f)[0], 1.0f);
    EXPECT_EQ(readMap(rows, NAN)[0], 1.0f);
    EXPECT_EQ(readMap(rows, 7.0f)[1], 20.0f);
    EXPECT_EQ(readMap(rows, 0.4f)[0], 3.0f);
    EXPECT_NEAR(readMap(rows, 0.3f)[0], 2.0f, 1e-6f);
    EXPECT_NEAR(readMap(rows, 0.7f)[1], 15.0f, 1e-5f);
}

TEST(MoonShine, CleanAndProofSettings)
{
    FxJHSMoonShineV2 fx;
    fx.setParameter(FxJHSMoonShineV2::Clean, 1.0f);
    // Stated to the printed digits.
    EXPECT_NEAR(fx.wetTarget(), 0.0011889f, 1e-7f);
    EXPECT_NEAR(fx.cleanTarget(), 1.000899f, 1e-6f);
    fx.setParameter(FxJHSMoonShineV2::Clean, 0.0f);
    EXPECT_EQ(fx.wetTarget(), 1.0f);
    EXPECT_EQ(fx.cleanTarget(), 0.0f);
    EXPECT_TRUE(fx.proofOn()); // the default
    EXPECT_EQ(fx.clipper().gain, 0.0794328f);
    EXPECT_EQ(fx.clipper().b, 0.2f);
    EXPECT_EQ(fx.getParameterText(FxJHSMoonShineV2::Proof), L"(MS)Proof -");
    fx.setParameter(FxJHSMoonShineV2::Proof, 0.49f);
    EXPECT_EQ(fx.clipper().gain, 0.15848932f);
    EXPECT_EQ(fx.clipper().b, 0.0f);
    EXPECT_EQ(fx.getParameterText(FxJHSMoonShineV2::Proof), L"(MS)Proof +");
}

// Proof on, clean at 0: out = -(0.8832 wet path + 0.428 in). With the volume
// at 0 from the start the wet path is silent, so what remains is the inverted
// 0.428 in, weighted by the wet gain gliding up from 0 (1 - 0.99^(i+1)).
TEST(MoonShine, ProofMixesTheInputBackAndTheOutputIsInverted)
{
    RateScope scope(48000.0f);
    Probe<FxJHSMoonShineV2> fx;
    fx.setParameter(FxJHSMoonShineV2::Volume, 0.0f);
    const std::vector<float> in(4096, 0.5f);
    const std::vector<float> out = fx.run(in);
    // Float rounding of the glide and the sum only.
    EXPECT_NEAR(out[0], -0.428f * 0.5f * 0.01f, 1e-6f);
    EXPECT_NEAR(out.back(), -0.428f * 0.5f, 1e-5f);

    fx.setParameter(FxJHSMoonShineV2::Proof, 0.0f);
    EXPECT_EQ(fx.run(in).back(), 0.0f);

    // Clean at 1, volume up: the clean weight 1.000899 dominates, inverted.
    Probe<FxJHSMoonShineV2> clean;
    clean.setParameter(FxJHSMoonShineV2::Clean, 1.0f);
    clean.setParameter(FxJHSMoonShineV2::Proof, 0.0f);
    const std::vector<float> y = clean.run(std::vector<float>(8192, 0.25f));
    EXPECT_NEAR(y.back(), -0.25f * 1.000899f, 0.01f); // the wet path adds at most 0.0012 x its level
}

TEST(AngryCharlie, DriveAtZero)
{
    EXPECT_EQ(FxJHSAngryCharlieV3::driveTaper(0.0f), 0.0f);
    const auto m = FxJHSAngryCharlieV3::driveMapAt(FxJHSAngryCharlieV3::driveTaper(0.0f));
    EXPECT_EQ(m[0], 0.0f);
    EXPECT_EQ(m[1], 1000.0f);
    EXPECT_EQ(m[3], -18.0f);
    // The taper's two halves meet at 0.53 up to the audio curve's a(1) = 0.99881.
    EXPECT_NEAR(FxJHSAngryCharlieV3::driveTaper(0.53f), FxJHSAngryCharlieV3::driveTaper(0.5300001f), 1e-3f);
    EXPECT_NEAR(FxJHSAngryCharlieV3::driveTaper(1.0f), 1.0f, 1e-3f);
}

TEST(SuperBolt, StageVoicingAtTheStatedDrives)
{
    const auto full = FxJHSSuperBoltV2::stageVoicing(1.0f);
    EXPECT_NEAR(full.betweenDb, 8.99788f, 1e-4f);
    EXPECT_EQ(full.afterDb, -14.0f);
    EXPECT_EQ(full.shelf10kDb, -36.5f);
    EXPECT_NEAR(full.stageShelfDb, -4.99912f, 1e-4f);
    const auto half = FxJHSSuperBoltV2::stageVoicing(0.5f);
    EXPECT_EQ(half.betweenDb, -3.0f);
    EXPECT_EQ(half.afterDb, -13.0f);
    const auto above = FxJHSSuperBoltV2::stageVoicing(0.50001f);
    EXPECT_NEAR(above.betweenDb, -3.0f, 0.01f);
    EXPECT_NEAR(above.afterDb, -13.0f, 0.01f);
    EXPECT_NEAR(above.shelf10kDb, -23.5f, 0.01f);
    EXPECT_NEAR(above.stageShelfDb, 0.0f, 0.01f);
}

TEST(GainSwitches, HalfIsOffAndAboveIsOn)
{
    FxJHSSuperBoltV2 bolt;
    bolt.setParameter(FxJHSSuperBoltV2::GainSwitch, 0.5f);
    EXPECT_EQ(bolt.switchDb(), 0.0f);
    EXPECT_EQ(bolt.getParameterText(FxJHSSuperBoltV2::GainSwitch), L"(SB)Gain OFF");
    bolt.setParameter(FxJHSSuperBoltV2::GainSwitch, 0.51f);
    EXPECT_EQ(bolt.switchDb(), 6.5f);
    EXPECT_EQ(bolt.getParameterText(FxJHSSuperBoltV2::GainSwitch), L"(SB)Gain ON");

    FxJHSMorningGloryV4 glory;
    glory.setParameter(FxJHSMorningGloryV4::GainSwitch, 0.5f);
    EXPECT_EQ(glory.getParameterText(FxJHSMorningGloryV4::GainSwitch), L"(MG)Gain OFF");
    glory.setParameter(FxJHSMorningGloryV4::GainSwitch, 1.0f);
    EXPECT_EQ(glory.getParameterText(FxJHSMorningGloryV4::GainSwitch), L"(MG)Gain ON");
}

TEST(MorningGlory, ToneEndsAndTheStoredKnob)
{
    const auto dark = FxJHSMorningGloryV4::toneMapAt(1.0f); // tone knob 0
    EXPECT_EQ(dark[0], -18.0f);
    EXPECT_EQ(dark[1], -34.0f);
    EXPECT_EQ(dark[2], 10500.0f);
    const auto bright = FxJHSMorningGloryV4::toneMapAt(0.0f);
    EXPECT_EQ(bright[0], -0.5f);
    EXPECT_EQ(bright[1], -20.0f);
    EXPECT_EQ(bright[2], 6600.0f);
    FxJHSMorningGloryV4 fx;
    fx.setParameter(FxJHSMorningGloryV4::StoredOnly, 0.7f);
    EXPECT_EQ(fx.getParameter(FxJHSMorningGloryV4::StoredOnly), 0.7f);
    EXPECT_EQ(fx.getParameterText(FxJHSMorningGloryV4::StoredOnly), L"useless");
}

TEST(MeasuredResponseDrives, KnobTexts)
{
    FxJHSMoonShineV2 moon;
    FxJHSAngryCharlieV3 charlie;
    FxJHSCrayon crayon;
    FxJHSMorningGloryV4 glory;
    EXPECT_EQ(moon.getParameterText(FxJHSMoonShineV2::Drive), L"(MS)Drive 5.0");
    EXPECT_EQ(moon.getParameterText(FxJHSMoonShineV2::Volume), L"(MS)Volume 10.0");
    EXPECT_EQ(charlie.getParameterText(FxJHSAngryCharlieV3::Treble), L"(AC)Treble 5.0");
    EXPECT_EQ(crayon.getParameterText(FxJHSCrayon::PreVolume), L"(CY)PreVol 5.0");
    EXPECT_EQ(crayon.getParameterText(FxJHSCrayon::HighPassOn), L"(CY)HiPass OFF");
    EXPECT_EQ(crayon.getParameterText(FxJHSCrayon::HighPassFrequency), L"(CY)HiPass 200Hz");
    crayon.setParameter(FxJHSCrayon::HighPassFrequency, 0.5f);
    EXPECT_EQ(crayon.getParameterText(FxJHSCrayon::HighPassFrequency), L"(CY)HiPass 750Hz");
    EXPECT_EQ(glory.getParameterText(FxJHSMorningGloryV4::Tone), L"(MG)Tone 5.0");
}

// Loud noise at the extreme settings stays bounded and rings down to silence
// at the two rates where several sections lie at or past half the rate.
template <typename Effect>
void expectStableAtLowRates(const std::vector<std::pair<int, float>>& knobs)
{
    for (float rate : {22050.0f, 32000.0f})
    {
        RateScope scope(rate);
        Probe<Effect> fx;
        for (const auto& k : knobs)
            fx.setParameter(k.first, k.second);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        float peak = 0.0f;
        for (int b = 0; b < 600; ++b)
        {
            std::vector<float> in(256);
            for (float& v : in)
                v = noise(rng);
            for (float v : fx.run(in))
            {
                ASSERT_TRUE(std::isfinite(v)) << rate;
                peak = std::max(peak, std::fabs(v));
            }
        }
        EXPECT_LT(peak, 100.0f) << rate;
        std::vector<float> tail;
        for (int b = 0; b < 1500; ++b)
            tail = fx.run(std::vector<float>(256, 0.0f));
        float rest = 0.0f;
        for (float v : tail)
            rest = std::max(rest, std::fabs(v));
        EXPECT_LT(rest, 1e-3f) << rate;
    }
}

TEST(MeasuredResponseDrives, StableAtLowRates)
{
    for (float setting : {0.0f, 1.0f})
    {
        SCOPED_TRACE(setting);
        expectStableAtLowRates<FxJHSMoonShineV2>({{0, setting}, {1, setting}, {3, 1.0f - setting}});
        expectStableAtLowRates<FxJHSAngryCharlieV3>({{0, setting}, {1, setting}, {2, setting}, {3, setting}});
        expectStableAtLowRates<FxJHSCrayon>({{0, setting}, {1, setting}, {3, 1.0f}, {4, setting}});
        expectStableAtLowRates<FxJHSSuperBoltV2>({{0, setting}, {1, setting}, {3, 1.0f}});
        expectStableAtLowRates<FxJHSMorningGloryV4>({{0, setting}, {1, setting}, {3, 1.0f}});
    }
}
TEST(FulltoneOCD, SilenceSettlesToSilence)
{
    EXPECT_NEAR(asymmetricClip(0.0f), -0.827138186f, 1e-7f);
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        Probe<fxFulltoneOCD> fx;
        std::vector<float> out;
        for (int b = 0; b < 400; ++b)
            out = fx.run(std::vector<float>(256, 0.0f));
        // The 50 Hz blocker removes the clipper's offset within a second.
        for (float v : out)
            EXPECT_LT(std::fabs(v), 1e-4f) << rate;
    }
}

TEST(FulltoneOCD, SwitchTexts)
{
    fxFulltoneOCD ocd;
    EXPECT_EQ(ocd.getParameterText(fxFulltoneOCD::HpLpSwitch), L"LP");
    ocd.setParameter(fxFulltoneOCD::HpLpSwitch, 1.0f);
    EXPECT_EQ(ocd.getParameterText(fxFulltoneOCD::HpLpSwitch), L"HP");
    EXPECT_EQ(ocd.switchLowPass().getB0(), [] {
        FiltOnePole f;
        f.setLPF(1350.0f);
        return f.getB0();
    }());
    fxFulltoneOCDOrba2 remodel;
    EXPECT_EQ(remodel.getParameterText(7), L"none");
    EXPECT_EQ(remodel.getParameter(7), 0.0f);
    remodel.setParameter(fxFulltoneOCDOrba2::HpLpSwitch, 0.5f);
    EXPECT_EQ(remodel.getParameterText(fxFulltoneOCDOrba2::HpLpSwitch), L"LP");
}

TEST(FulltoneOCD, RemodelToneGlidesPerBlock)
{
    RateScope scope(48000.0f);
    Probe<fxFulltoneOCDOrba2> fx;
    fx.setParameter(fxFulltoneOCDOrba2::Tone, 1.0f);
    EXPECT_EQ(fx.smoothedTone(), 0.5f);
    fx.run(std::vector<float>(64, 0.0f));
    EXPECT_NEAR(fx.smoothedTone(), 0.505f, 1e-6f);
}

TEST(FulltoneOCD, StableAtLowRates)
{
    expectStableAtLowRates<fxFulltoneOCD>({{1, 1.0f}, {2, 1.0f}, {3, 1.0f}});
    expectStableAtLowRates<fxFulltoneOCDOrba2>({{1, 1.0f}, {2, 1.0f}, {3, 1.0f}});
    expectStableAtLowRates<fxFulltoneOCDOrba2>({{1, 0.0f}, {2, 0.0f}, {3, 1.0f}});
}
TEST(HarmonixBigMuff, ClipOffsetAndRemodelTone)
{
    EXPECT_NEAR(fxHarmonixBigMuff::muffClip(0.0f), -1.20068443f, 1e-6f);
    // The shared curve with its own numerators is unchanged.
    EXPECT_NEAR(asymmetricClip(0.0f), -0.8271382f, 1e-6f);
    const MuffToneVoicing mid = muffToneVoicing(0.5f);
    EXPECT_EQ(mid.peakDb, -6.0f);
    EXPECT_EQ(mid.peakHz, 1000.0f);
    EXPECT_EQ(mid.lowShelfDb, 0.0f);
    EXPECT_EQ(mid.highShelfDb, 0.0f);
    EXPECT_EQ(muffToneVoicing(0.0f).peakDb, 0.0f);
    EXPECT_EQ(muffToneVoicing(1.0f).peakDb, 0.0f);
    // The offset gives the saturator 0.5 x 0.05 / 1.05 on silence.
    EXPECT_NEAR(muffSaturate(0.05f), 0.0238095f, 1e-6f);
    fxHarmonixBigMuffOrba2 fx;
    fx.setParameter(fxHarmonixBigMuffOrba2::Sustain, 0.0f);
    EXPECT_NEAR(fx.sustainGain(), 100.0f, 1e-3f);
}

TEST(HarmonixBigMuff, SilenceSettlesToSilence)
{
    for (float rate : {22050.0f, 44100.0f})
    {
        RateScope scope(rate);
        Probe<fxHarmonixBigMuff> muff;
        Probe<fxHarmonixBigMuffOrba2> remodel;
        std::vector<float> a, b;
        for (int i = 0; i < 800; ++i)
        {
            a = muff.run(std::vector<float>(256, 0.0f));
            b = remodel.run(std::vector<float>(256, 0.0f));
        }
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_LT(std::fabs(a[i]), 1e-3f) << rate;
            EXPECT_LT(std::fabs(b[i]), 1e-3f) << rate;
        }
    }
}

// Every rate has a Muff table, 22050 Hz its stored one.
TEST(HarmonixBigMuff, ToneTableAtEveryRate)
{
    for (float rate : {22050.0f, 32000.0f, 44100.0f, 96000.0f, 40000.0f})
    {
        RateScope scope(rate);
        fxHarmonixBigMuff fx;
        ASSERT_NE(fx.toneStage().knobData(), nullptr) << rate;
        if (rate == 22050.0f)
        {
            EXPECT_EQ(fx.toneStage().knobData(), &kToneKnobMuff_22);
        }
    }
}

TEST(HarmonixBigMuff, StableAtLowRates)
{
    expectStableAtLowRates<fxHarmonixBigMuff>({{1, 1.0f}, {2, 1.0f}});
    expectStableAtLowRates<fxHarmonixBigMuffOrba2>({{1, 1.0f}, {2, 1.0f}});
    expectStableAtLowRates<fxHarmonixBigMuffOrba2>({{1, 0.0f}, {2, 0.0f}});
}
// The Crayon's clipper: the envelope offset moves the clipping with the
// playing, but neither holds the clipper on one rail nor sounds by itself.
namespace crayon
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64; // the knob glides once per block: short blocks settle it soon

std::vector<float> play(Probe<FxJHSCrayon>& fx, const std::vector<float>& in)
{
    std::vector<float> out;
    for (size_t at = 0; at < in.size(); at += kBlock)
    {
        const size_t n = std::min<size_t>(kBlock, in.size() - at);
        const std::vector<float> piece = fx.run(std::vector<float>(in.begin() + static_cast<long>(at),
                                                                   in.begin() + static_cast<long>(at + n)));
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

double settledRms(float preVolume, float amplitude)
{
    RateScope scope(static_cast<float>(kRate));
    Probe<FxJHSCrayon> fx;
    fx.setParameter(FxJHSCrayon::PreVolume, preVolume);
    const std::vector<float> out = play(fx, drivetest::sine(static_cast<int>(2.0 * kRate), 1000.0, amplitude, kRate));
    return drivetest::rms(out, out.size() - static_cast<size_t>(0.2 * kRate));
}
} // namespace crayon

TEST(Crayon, ALouderInputIsNeverSilencedByThePreVolume)
{
    // -12 and -40 dBFS sines. The envelope sits at 0.72 of a sine's peak, so
    // an offset weight past -1 would hold the clipper on one rail.
    for (float preVolume : {0.5f, 0.9f, 1.0f})
    {
        const double loud = crayon::settledRms(preVolume, 0.25118864f);
        const double quiet = crayon::settledRms(preVolume, 0.01f);
        EXPECT_GT(loud, 0.01) << preVolume;
        EXPECT_GT(loud, quiet) << preVolume;
    }
}

TEST(Crayon, ANoiseBurstDoesNotRingOn)
{
    // Defaults: the high-pass pair off, only the 6.5 Hz high-pass after the
    // clipper. A 5 ms burst must be over within 200 ms, not swell on.
    RateScope scope(static_cast<float>(crayon::kRate));
    Probe<FxJHSCrayon> fx;
    crayon::play(fx, std::vector<float>(static_cast<size_t>(crayon::kRate), 0.0f));
    std::vector<float> in(static_cast<size_t>(crayon::kRate), 0.0f);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const auto burst = static_cast<size_t>(0.005 * crayon::kRate);
    for (size_t i = 0; i < burst; ++i)
        in[i] = noise(rng);
    const std::vector<float> out = crayon::play(fx, in);
    float burstPeak = 0.0f, laterPeak = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i < burst)
            burstPeak = std::max(burstPeak, std::fabs(out[i]));
        else if (i >= burst + static_cast<size_t>(0.2 * crayon::kRate))
            laterPeak = std::max(laterPeak, std::fabs(out[i]));
    }
    ASSERT_GT(burstPeak, 0.01f);
    // -60 dB: what the 6.5 Hz high-pass still holds of the burst's own
    // lopsided clipping has decayed by then (time constant 24 ms).
    EXPECT_LT(laterPeak, 1e-3f * burstPeak);
}
} // namespace measured_response_drives_test
