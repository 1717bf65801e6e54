// The second-generation boosters on one chain (Spark, clean booster, V810
// valve tone) and the treble booster pair: ids and defaults, gain and volume
// laws, the Spark's voicing and its texts, the tone filters, the remodel's
// compressed level knob, and silence once the DC blockers settle.
#include "Common/Distortion/BoosterCurveStage.h"
#include "Core/FxCommon.h"
#include "DriveTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Lib/FxRegistry.h"
#include "ORBA/Distortion/FxBoosterBasic.h"
#include "ORBA/Distortion/FxTrebleBooster.h"
#include "ORBA/Distortion/fxSparkBooster.h"
#include "ORBA/Distortion/fxVoxV810ValveTone.h"
#include "ORBA2/Distortion/FxTrebleBoosterOrba2.h"
#include "Tables/Taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace second_generation_boosters_test
{
using drivetest::Probe;
using drivetest::RateScope;

// One registered id and the values its parameters must report, in index order. The ORBA and TRV
// ids of a booster expect the same defaults.
struct Member
{
    const char* id;
    std::vector<float> defaults;
};
const Member kMembers[] = {
    {"ORBA.SparkBooster", {0.7f, 0.7f, 0.0f, 0.6f, 0.4f}},
    {"TRV.SparkBooster", {0.7f, 0.7f, 0.0f, 0.6f, 0.4f}},
    {"ORBA.Booster", {0.6f, 0.4f, 0.7f, 0.7f}},
    {"TRV.Booster", {0.6f, 0.4f, 0.7f, 0.7f}},
    {"ORBA.VoxV810", {0.5f, 0.6f, 0.4f}},
    {"TRV.VoxV810", {0.5f, 0.6f, 0.4f}},
    {"ORBA.TrebleBooster", {0.6f}},
    {"TRV.TrebleBooster", {0.6f}},
};

std::unique_ptr<IFxCommon> create(const char* id)
{
    return std::unique_ptr<IFxCommon>(DSPLib::CreateFx(id));
}

// Exact equality fits here, as both sides come out of the same kind of filter setter at the same
// rate.
bool sameCoeffs(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

// Sends one sample through a curve loaded just for it, so a result cannot depend on earlier calls.
float curveAt(float x, float pre)
{
    AudioNonLinearCurve c;
    loadBoosterCurve(c, pre);
    float y = 0.0f;
    c.vDSP_rationalBiasProcess(&x, &y, 1);
    return y;
}

TEST(SecondGenerationBoosters, IdsDefaultsAndIgnoredIndices)
{
    RateScope scope(44100.0f);
    for (const Member& m : kMembers)
    {
        auto fx = create(m.id);
        ASSERT_NE(fx, nullptr) << m.id;
        drivetest::expectDefaultsAndIgnoredIndices(*fx, m.defaults, m.id);
    }
    // Both treble ids share one default, so the check above cannot tell them apart; the casts do.
    // The object dies with the expression, so its pointer may be compared but not kept.
    EXPECT_NE(dynamic_cast<FxTrebleBooster*>(create("ORBA.TrebleBooster").get()), nullptr);
    EXPECT_NE(dynamic_cast<FxTrebleBoosterOrba2*>(create("TRV.TrebleBooster").get()), nullptr);
}

// Drives three effects through their common base and checks targets, not audio. The Spark and the
// clean booster end at a(0.9) = 0.8074, while the V810 uses the whole knob and reaches 0.9988.
TEST(SecondGenerationBoosters, GainAndVolumeLaws)
{
    RateScope scope(44100.0f);
    fxSparkBooster spark;
    FxBoosterBasic basic;
    fxVoxV810ValveTone vox;
    struct Chain
    {
        BoosterChainFrame& fx;
        int gainKnob, volumeKnob;
        float fullGain, curvePre;
    } chains[] = {
        // The Spark and the clean booster take 0.9 of the knob: a(0.9).
        {spark, fxSparkBooster::Gain, fxSparkBooster::Volume, 0.80742234f, kBoosterCurvePlus3Db},
        {basic, FxBoosterBasic::Gain, FxBoosterBasic::Volume, 0.80742234f, kBoosterCurvePlus3Db},
        {vox, fxVoxV810ValveTone::Gain, fxVoxV810ValveTone::Volume, 0.9988111f, kBoosterCurvePlus6Db},
    };
    for (Chain& c : chains)
    {
        c.fx.setParameter(c.gainKnob, 1.0f);
        EXPECT_FLOAT_EQ(c.fx.boostStage().gain().targetGain(), c.fullGain) << c.gainKnob;
        c.fx.setParameter(c.gainKnob, 0.0f);
        EXPECT_EQ(c.fx.boostStage().gain().targetGain(), 0.0f);
        EXPECT_EQ(c.fx.boostStage().shape().getPreGain(), c.curvePre);
        for (float knob : {0.0f, 0.5f, 1.0f})
        {
            // Volume is 24 x knob - 12 dB: 0 gives -12 dB or 0.251, 0.5 gives 0 dB or 1, and 1
            // gives +12 dB or 3.98.
            c.fx.setParameter(c.volumeKnob, knob);
            EXPECT_FLOAT_EQ(c.fx.volumeTarget(), std::pow(10.0f, (24.0f * knob - 12.0f) / 20.0f)) << knob;
        }
        EXPECT_EQ(c.fx.volumeGain(), 0.0f); // a new booster fades in
    }
    // The spark's gain at its default 0.7 is a(0.63).
    fxSparkBooster fresh;
    // Needs its own instance because the loop above has moved the first one's gain knob.
    EXPECT_FLOAT_EQ(fresh.boostStage().gain().targetGain(), audioTaper(0.63f));
}

// The filter and the displayed word follow the same knob with different borders, so a case states
// both. At 0.25 the word is still Mid though no section is active; at 0.7 it is already Fat.
TEST(SecondGenerationBoosters, SparkVoicingSectionsAndTexts)
{
    RateScope scope(44100.0f);
    FiltBiquad mid, fat;
    mid.setPK(5.0f, 400.0f, 0.7f);
    fat.setLS(5.0f, 200.0f, 0.7f);
    struct Case
    {
        float voicing;
        const FiltBiquad* section;
        const wchar_t* text;
    } cases[] = {
        {0.0f, &mid, L"Mid"},
        {0.5f, nullptr, L"Clean"},
        {1.0f, &fat, L"Fat"},
        // The words switch at 0.33 and 0.66, the sections at 0.2 and 0.8.
        {0.25f, nullptr, L"Mid"},
        {0.7f, nullptr, L"Fat"},
        // 0.8f lies above 0.8 once widened to double; 0.2f above 0.2.
        {0.8f, &fat, L"Fat"},
        {0.2f, nullptr, L"Mid"},
        {0.19f, &mid, L"Mid"},
    };
    fxSparkBooster fx;
    for (const Case& c : cases)
    {
        fx.setParameter(fxSparkBooster::Voicing, c.voicing);
        const FiltBiquad* active = fx.activeVoicing();
        // A null section means that no voicing filter runs; the branch also keeps the comparison
        // below from reading through a null pointer.
        if (c.section == nullptr)
            EXPECT_EQ(active, nullptr) << c.voicing;
        else
            EXPECT_TRUE(active != nullptr && sameCoeffs(active->coeffs(), c.section->coeffs())) << c.voicing;
        EXPECT_EQ(fx.getParameterText(fxSparkBooster::Voicing, c.voicing), c.text) << c.voicing;
    }
    fx.setParameter(fxSparkBooster::Voicing, 1.0f);
    // Asked without a value, Voicing shows its stored position as a number, ten times the knob;
    // the words appear when a value is passed in.
    EXPECT_EQ(fx.getParameterText(fxSparkBooster::Voicing), L"10.0");
    EXPECT_EQ(fx.getParameterText(fxSparkBooster::Bass, 0.4f), L"4.0");
    using List = IFxCommon::TypeAndValueList;
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxSparkBooster::Voicing), (List{1, {0.0f, 0.5f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxSparkBooster::Gain), (List{0, {0.0f, 1.0f}}));

    // The mid peak is heard: a quiet 400 Hz tone comes out about 5 dB louder.
    const std::vector<float> tone = drivetest::sine(16384, 400.0, 0.01f, 44100.0);
    // withMid stays at its default voicing, which is the mid peak. The tone is only 0.01 high so
    // that the curve stays close to linear and the difference is the filter's: 5 dB is a factor of
    // 1.78.
    Probe<fxSparkBooster> withMid, clean;
    clean.setParameter(fxSparkBooster::Voicing, 0.5f);
    const double ratio = drivetest::rms(withMid.run(tone), 8192) / drivetest::rms(clean.run(tone), 8192);
    EXPECT_NEAR(20.0 * std::log10(ratio), 5.0, 0.5);
}

TEST(SecondGenerationBoosters, VoxHighPassAndToneCorner)
{
    RateScope scope(44100.0f);
    // The 150 Hz one-pole ahead of the gain: 50 Hz loses about 10 dB against 1 kHz.
    Probe<fxVoxV810ValveTone> low, high;
    const double lowRms = drivetest::rms(low.run(drivetest::sine(16384, 50.0, 0.01f, 44100.0)), 8192);
    const double highRms = drivetest::rms(high.run(drivetest::sine(16384, 1000.0, 0.01f, 44100.0)), 8192);
    // A one-pole high-pass at 150 Hz passes 1 / sqrt(1 + 3^2) = 0.316 of a 50 Hz tone and 0.989 of
    // a 1 kHz tone, so the limit of 0.4 leaves some room.
    EXPECT_LT(lowRms, 0.4 * highRms);

    struct Corner
    {
        float knob, hz;
    } corners[] = {{0.0f, 1500.0f}, {1.0f, 10000.0f}, {0.4f, 4900.0f}, {-1.0f, 0.0f}};
    // The corner is 1500 + 8500 x knob Hz, so 0.4 gives 4900. At -1 that would be -7000, but the
    // expected filter is the one for 0 Hz: the corner stops at zero.
    fxVoxV810ValveTone fx;
    for (const Corner& c : corners)
    {
        fx.setParameter(fxVoxV810ValveTone::Tone, c.knob);
        FiltOnePole expected;
        expected.setLPF(c.hz);
        EXPECT_EQ(fx.toneLowPass().getB0(), expected.getB0()) << c.knob;
        EXPECT_EQ(fx.toneLowPass().getA1(), expected.getA1()) << c.knob;
    }
    // A knob far below 0 leaves the low-pass holding its state, never growing.
    Probe<fxVoxV810ValveTone> held;
    held.setParameter(fxVoxV810ValveTone::Tone, -5.0f);
    const std::vector<float> out = held.run(drivetest::sine(8192, 200.0, 0.5f, 44100.0));
    for (float y : out)
        ASSERT_TRUE(std::isfinite(y) && std::fabs(y) < 1.0f);
}

// The curve turns the signal over and is lopsided: positive input ends at -1, negative input at
// 0.966343. The zero tolerance at 0.5 demands the exact limit once the input is deep in clipping.
TEST(SecondGenerationBoosters, TrebleBoosterPairCurveAndRemodelledKnob)
{
    RateScope scope(44100.0f);
    // The curve at +6 dB clips from 0.40095 and below -0.40109; silence gives its offset.
    struct Point
    {
        float x, y, tolerance; // the digits of the examples
    } points[] = {{0.0f, 0.0549374f, 5e-8f},
                  {0.40095f, -1.0f, 1e-5f},
                  {0.5f, -1.0f, 0.0f},
                  {-0.40109f, 0.966343f, 1e-5f},
                  {-0.6f, 0.966343f, 1e-6f}};
    for (const Point& p : points)
        EXPECT_NEAR(curveAt(p.x, kBoosterCurvePlus6Db), p.y, p.tolerance) << p.x;

    struct Knob
    {
        float x, taperKnob;
    } knobs[] = {{1.0f, 0.7f}, {0.6f, 0.45f}, {0.2f, 0.2f}, {0.1f, 0.1f}, {0.0f, 0.0f}};
    // Up to 0.2 the knob passes unchanged; above it the rest is squeezed with slope 0.625, so 0.6
    // becomes 0.2 + 0.4 x 0.625 = 0.45 and 1 becomes 0.7.
    for (const Knob& k : knobs)
    {
        EXPECT_FLOAT_EQ(trebleRemodelTaperKnob(k.x), k.taperKnob) << k.x;
        FxTrebleBoosterOrba2 fx;
        fx.setParameter(FxTrebleBoosterOrba2::Level, k.x);
        // The stored value stays the raw knob position; the squeezed one is used for the gain.
        EXPECT_EQ(fx.getParameter(FxTrebleBoosterOrba2::Level), k.x);
        EXPECT_FLOAT_EQ(fx.boostStage().gain().targetGain(), audioTaper(k.taperKnob)) << k.x;
    }
    FxTrebleBoosterOrba2 full;
    full.setParameter(FxTrebleBoosterOrba2::Level, 1.0f);
    EXPECT_NEAR(full.boostStage().gain().targetGain(), 0.508294f, 5e-7f); // the example's six digits
    EXPECT_EQ(full.boostStage().shape().getPreGain(), kBoosterCurvePlus6Db);

    // Both pass treble and hold back the lows: 300 Hz against 3 kHz.
    Probe<FxTrebleBooster> lowA, highA;
    Probe<FxTrebleBoosterOrba2> lowB, highB;
    const std::vector<float> lowTone = drivetest::sine(16384, 300.0, 0.01f, 44100.0);
    const std::vector<float> highTone = drivetest::sine(16384, 3000.0, 0.01f, 44100.0);
    EXPECT_EQ(FxTrebleBooster().boostStage().shape().getPreGain(), kBoosterCurvePlus6Db);
    EXPECT_LT(drivetest::rms(lowA.run(lowTone), 8192), 0.5 * drivetest::rms(highA.run(highTone), 8192));
    EXPECT_LT(drivetest::rms(lowB.run(lowTone), 8192), 0.5 * drivetest::rms(highB.run(highTone), 8192));
}

TEST(SecondGenerationBoosters, SilenceBecomesSilenceOnceTheBlockersSettle)
{
    for (float rate : {44100.0f, 22050.0f, 96000.0f})
    {
        RateScope scope(rate);
        for (const Member& m : kMembers)
        {
            auto fx = create(m.id);
            fx->setParameter(0, 1.0f);
            // One second of silence at the current rate. From 0.0549, a pole of 0.997 needs about
            // 3,600 samples to fall below 1e-6, so even 22050 samples leave ample time before the
            // last 256 are examined.
            const std::vector<float> out = drivetest::runOn(*fx, std::vector<float>(static_cast<size_t>(rate), 0.0f));
            // The curve's offset of 0.0549 decays with the blocker's pole 0.997.
            EXPECT_LT(drivetest::peakFrom(out, out.size() - 256), 1e-6f) << m.id << " " << rate;
        }
    }
}
} // namespace second_generation_boosters_test
