// The drive curves and their pole guard, the hard-clipped fuzzes, the
// Sansamp preamp and the boosters: worked values and the edge cases that matter.
#include "Common/Distortion/BoosterCurveStage.h"
#include "Common/Distortion/FxBoosterTreble.h"
#include "Common/Distortion/RationalCurveStage.h"
#include "Common/Distortion/ToneKnobTables.h"
#include "Common/Distortion/fxSansamp.h"
#include "DriveTestSupport.h"
#include "Filters/FiltOnePole.h"
#include "Fx/Distortion/DriveLaws.h"
#include "Fx/Distortion/FxBooster.h"
#include "Fx/Distortion/fxBrassMaster.h"
#include "Fx/Distortion/fxFuzz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace drive_curves_and_preamps_test
{
namespace
{
using drivetest::Probe;
using drivetest::RateScope;

float curveAt(const RationalShape& shape, float x)
{
    AudioNonLinearCurve c;
    loadRationalShape(c, shape);
    float y;
    c.vDSP_rationalProcess(&x, &y, 1);
    return y;
}

float boosterAt(float x)
{
    AudioNonLinearCurve c;
    loadBoosterCurve(c);
    float y;
    c.vDSP_rationalBiasProcess(&x, &y, 1);
    return y;
}
} // namespace

TEST(DriveCurves, ValuesSlopesAndTheGuardAtThePole)
{
    struct Case
    {
        const char* name;
        const RationalShape* shape;
        // The digits the value is given to; slopes are read 1e-9 from zero, where
        // the curvature changes the fourth digit by less than its rounding.
        float x, expected, tolerance;
    } cases[] = {
        {"TS9", &kTS9Curve, 1.0f, 2.005f, 5e-4f},
        {"TS9", &kTS9Curve, -2.0f, -2.268f, 5e-4f},
        {"TS9 slope", &kTS9Curve, 1e-9f, 421.1e-9f, 5e-11f},
        {"TS9 at the guard", &kTS9Curve, 3.0f, 5.85f, 5e-3f},
        {"TS9 at the pole", &kTS9Curve, 3.1563f, 5.85f, 5e-3f},
        {"TS9 past the pole", &kTS9Curve, -10.0f, -5.85f, 5e-3f},
        {"OCD is TS9 x 3", &kOCDCurve, 1.0f, 3.0f * 2.005f, 2e-3f},
        {"Muff is TS9 x 2", &kMuffCurve, 1.0f, 2.0f * 2.005f, 1e-3f},
        {"Sansamp", &kSansampCurve, 0.5f, 2.506f, 5e-4f},
        {"Sansamp slope", &kSansampCurve, 1e-9f, 1052.8e-9f, 5e-11f},
        {"Sansamp at its pole", &kSansampCurve, 1.578f, 7.3f, 0.05f},
        {"fuzz", &kFuzzCurve, 1.0f, 0.47315f, 5e-6f},
        {"fuzz slope", &kFuzzCurve, -1e-9f, -493.4e-9f, 5e-11f},
    };
    for (const Case& c : cases)
    {
        const float y = curveAt(*c.shape, c.x);
        ASSERT_TRUE(std::isfinite(y)) << c.name;
        EXPECT_NEAR(y, c.expected, c.tolerance) << c.name;
    }
    EXPECT_EQ(curveAt(kTS9Curve, 0.0f), 0.0f);
}

TEST(DriveCurves, StageRunsTheCurveAtTwiceTheRate)
{
    RateScope scope(44100.0f);
    RationalCurveStage stage;
    stage.setShape(kTS9Curve);
    stage.prepareForRate();
    EXPECT_EQ(stage.filter().getFactor(), 2);
    // A constant settles at the curve's value times the FIR's DC gain (1.0766 at 2x, 44.1 kHz).
    std::vector<float> block(256, 1.0f);
    stage.process(block.data(), 256);
    EXPECT_NEAR(block.back(), 2.005f * 1.0766f, 2e-3f);
    // Held at the guard, a huge input gives the guarded value, never inf.
    std::vector<float> loud(256, 1e20f);
    stage.process(loud.data(), 256);
    EXPECT_NEAR(loud.back(), 5.85f * 1.0766f, 1e-2f);
}

TEST(Fuzzes, LevelLawAndFuzzControl)
{
    struct Case
    {
        float x, level;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.11f}, {0.5f, 0.3f}, {0.75f, 0.64f}, {1.0f, 0.999f}};
    RateScope scope(44100.0f);
    fxFuzz fuzz;
    fxBrassMaster master;
    for (const Case& c : cases)
    {
        fuzz.setParameter(fxFuzz::Volume, c.x);
        master.setParameter(fxBrassMaster::FuzzLevel, c.x);
        master.setParameter(fxBrassMaster::DirectLevel, c.x);
        EXPECT_NEAR(fuzz.level(), c.level, 1e-4f) << c.x; // the examples' digits
        EXPECT_EQ(master.fuzzLevel(), fuzz.level());
        EXPECT_EQ(master.directLevel(), fuzz.level());
    }
    EXPECT_EQ(fuzzLevel(0.0f), 0.0f);
    fuzz.setParameter(fxFuzz::Fuzz, 0.0f);
    const float bottom[3] = {0.042168f, 0.042168f, 0.0f};
    const float top[3] = {0.030262f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fuzz.fuzzControl().targetGains()[i], bottom[i]);
    fuzz.setParameter(fxFuzz::Fuzz, 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fuzz.fuzzControl().targetGains()[i], top[i]);
}

TEST(Fuzzes, ClipBeforeTheCurveAndTheBassmasterMix)
{
    // An input of 3 is clipped to 1 first: the curve then gives 0.47315.
    float x = 3.0f;
    clipToUnit(&x, 1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_NEAR(curveAt(kFuzzCurve, x), 0.47315f, 5e-6f);

    RateScope scope(44100.0f);
    const std::vector<float> in = drivetest::sine(2048, 82.0, 0.8f, 44100.0);
    {
        // Fuzz level 0: only the untouched input, scaled by the direct level.
        Probe<fxBrassMaster> master;
        master.setParameter(fxBrassMaster::FuzzLevel, 0.0f);
        const std::vector<float> out = master.run(in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i], master.directLevel() * in[i]) << i;
    }
    {
        // Direct level 0: the fuzz path only, which a fresh full-mix instance adds the input to.
        Probe<fxBrassMaster> fuzzOnly, both;
        fuzzOnly.setParameter(fxBrassMaster::DirectLevel, 0.0f);
        const std::vector<float> a = fuzzOnly.run(in), b = both.run(in);
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_NEAR(b[i] - a[i], both.directLevel() * in[i], 1e-6f) << i; // float rounding of the sum
    }
    {
        // Volume 0 mutes the fuzz.
        Probe<fxFuzz> fuzz;
        fuzz.setParameter(fxFuzz::Volume, 0.0f);
        for (float y : fuzz.run(in))
            ASSERT_EQ(y, 0.0f);
    }
}

TEST(Sansamp, BlendZeroIsTheInputHighPassedTimesTheLevel)
{
    RateScope scope(44100.0f);
    const std::vector<float> in = drivetest::sine(4096, 150.0, 0.5f, 44100.0);
    for (float level : {0.0f, 0.5f, 1.0f})
    {
        Probe<fxSansamp> amp;
        amp.setParameter(fxSansamp::Blend, 0.0f);
        amp.setParameter(fxSansamp::Level, level);
        const std::vector<float> out = amp.run(in);
        FiltOnePole highPass;
        highPass.setHPF(60.0f);
        std::vector<float> expected(in.size());
        highPass.HPF_Process(in.data(), expected.data(), static_cast<int>(in.size()));
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i], 2.0f * level * expected[i]) << level << " " << i; // L = 2 x level
    }
    Probe<fxSansamp> amp;
    amp.setParameter(fxSansamp::Blend, 1.0f);
    const std::vector<float> wet = amp.run(in);
    EXPECT_GT(drivetest::rms(wet, 2048), 0.01);
}

TEST(Sansamp, KnobsAndThePresenceTableOfEveryRate)
{
    RateScope scope(44100.0f);
    fxSansamp amp;
    amp.setParameter(fxSansamp::Treble, 1.0f);
    float values[kTonestackValues];
    amp.toneStack().getCoefficients(values);
    Tonestack reference;
    reference.setType(9);
    reference.setKnobs(0.6f, 0.5f, 1.0f); // bass 0.6 stays, middle held at 0.5
    float expected[kTonestackValues];
    reference.getCoefficients(expected);
    for (int i = 0; i < kTonestackValues; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(amp.toneStack().getType(), 9);

    const float target = amp.driveTaper().targetGain();
    amp.fxOnSampleRateChanged();
    EXPECT_EQ(amp.driveTaper().targetGain(), target);

    // 22050 Hz has no stored presence table: the stage runs one built for 22050 Hz.
    RateScope slow(22050.0f);
    amp.fxOnSampleRateChanged();
    EXPECT_NEAR(amp.presenceStage().knobData()[0][0][3], drivetest::ruleB0(150.0, 22050.0), 2e-6);
    EXPECT_NEAR(amp.presenceStage().knobData()[0][4][4], drivetest::ruleB0(1360.0, 22050.0), 2e-6);
}

TEST(Boosters, CurveOffsetClipsAndTheTrebleHighPass)
{
    struct Case
    {
        float x, expected, tolerance; // the digits of the example
    } cases[] = {
        {0.0f, 0.0549374f, 5e-8f}, {1.0f, -1.0f, 0.0f},          {0.56635f, -1.0f, 1e-5f},
        {-1.0f, 0.96634f, 5e-6f},  {-0.56655f, 0.96634f, 1e-5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(boosterAt(c.x), c.expected, c.tolerance) << c.x;

    RateScope scope(44100.0f);
    // Boost 0: the output decays to silence (the second blocker removes the offset).
    Probe<FxBooster> quiet;
    quiet.setParameter(FxBooster::Boost, 0.0f);
    EXPECT_EQ(quiet.boostStage().gain().targetGain(), 0.0f);
    const std::vector<float> silent = quiet.run(std::vector<float>(44100, 0.3f));
    EXPECT_LT(std::fabs(silent.back()), 1e-4f);

    // 100 Hz: the treble booster's 468 Hz high-pass takes it down ahead of the boost.
    const std::vector<float> low = drivetest::sine(8192, 100.0, 0.05f, 44100.0);
    Probe<FxBooster> full;
    Probe<FxBoosterTreble> treble;
    const double fullRms = drivetest::rms(full.run(low), 4096);
    const double trebleRms = drivetest::rms(treble.run(low), 4096);
    EXPECT_LT(trebleRms, 0.4 * fullRms); // the one-pole is about -13 dB at 100 Hz
    EXPECT_GT(fullRms, 0.01);
}
} // namespace drive_curves_and_preamps_test
