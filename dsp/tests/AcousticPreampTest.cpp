// The acoustic preamp: its knobs, switches and texts, the low-cut settings,
// the compressor's law and the volume, the peak meter read as realtime data,
// the block form as its only way in, and silence.
#include "Core/FxCommon.h"
#include "DriveTestSupport.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Filters/FiltBiquad.h"
#include "Lib/FxRegistry.h"
#include "ORBA/Distortion/FxAcousticPreamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace acoustic_preamp_test
{
using drivetest::Probe;
using drivetest::RateScope;
using K = FxAcousticPreamp;

const std::vector<float> kDefaults = {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f};

float readMeter(IFxCommon& fx)
{
    float reading = -99.0f;
    EXPECT_TRUE(fx.getRealtimeData(0, &reading, sizeof reading));
    return reading;
}

TEST(AcousticPreamp, BothIdsDefaultsTextsAndTypeLists)
{
    RateScope scope(44100.0f);
    for (const char* id : {"ORBA.AcousticPreamp", "TRV.AcousticPreamp"})
    {
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        ASSERT_NE(dynamic_cast<FxAcousticPreamp*>(fx.get()), nullptr) << id;
        drivetest::expectDefaultsAndIgnoredIndices(*fx, kDefaults, id);
    }

    FxAcousticPreamp fx;
    struct Text
    {
        int knob;
        float value;
        const wchar_t* text;
    } texts[] = {
        {K::Pad, 0.0f, L"OFF"},        {K::Pad, 0.49f, L"OFF"},           {K::Pad, 0.5f, L"-20dB"},
        {K::Phase, 0.0f, L"Normal"},   {K::Phase, 1.0f, L"Inverse"},      {K::Bass, 0.5f, L"5.0"},
        {K::LowCut, 0.0f, L"Low-cut"}, {K::LowCut, 0.5f, L"Low-mid-cut"}, {K::LowCut, 1.0f, L"Flat"},
        {K::StoredOnly, 0.3f, L"3.0"},
    };
    for (const Text& t : texts)
    {
        EXPECT_EQ(fx.getParameterText(t.knob, t.value), t.text) << t.knob << " " << t.value;
        fx.setParameter(t.knob, t.value);
        EXPECT_EQ(fx.getParameterText(t.knob), t.text) << t.knob << " " << t.value;
    }

    using List = IFxCommon::TypeAndValueList;
    EXPECT_EQ(fx.getParameterTypeAndValueList(K::Pad), (List{1, {0.0f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(K::Phase), (List{1, {0.0f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(K::LowCut), (List{1, {0.0f, 0.5f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(K::Volume), (List{0, {0.0f, 1.0f}}));
    EXPECT_EQ(fx.getParameterName(K::Gain), L"6");
}

TEST(AcousticPreamp, LowCutSettingsFollowTheKnobComparedInDouble)
{
    RateScope scope(44100.0f);
    struct Case
    {
        float knob;
        float hz, q;
        const wchar_t* text;
    } cases[] = {
        {0.0f, 200.0f, 0.7f, L"Low-cut"},
        {0.5f, 200.0f, 2.0f, L"Low-mid-cut"},
        {1.0f, 20.0f, 0.7f, L"Flat"},
        {0.34f, 200.0f, 2.0f, L"Low-mid-cut"},
        {0.67f, 20.0f, 0.7f, L"Flat"},
        // 0.33f and 0.66f lie just above 0.33 and 0.66 once widened to double.
        {0.33f, 200.0f, 2.0f, L"Low-mid-cut"},
        {0.66f, 20.0f, 0.7f, L"Flat"},
        {0.32f, 200.0f, 0.7f, L"Low-cut"},
    };
    FxAcousticPreamp fx;
    for (const Case& c : cases)
    {
        fx.setParameter(K::LowCut, c.knob);
        FiltBiquad expected;
        expected.setHP(0.0f, c.hz, c.q);
        const BiquadCoeffs got = fx.lowCutSection().coeffs(), want = expected.coeffs();
        EXPECT_TRUE(got.b0 == want.b0 && got.b1 == want.b1 && got.a1 == want.a1 && got.a2 == want.a2) << c.knob;
        EXPECT_EQ(fx.getParameterText(K::LowCut), c.text) << c.knob;
    }
}

TEST(AcousticPreamp, PadPhaseAndVolume)
{
    RateScope scope(44100.0f);
    FxAcousticPreamp fx;
    EXPECT_EQ(fx.inputGain(), 1.0f);
    fx.setParameter(K::Pad, 1.0f);
    fx.setParameter(K::Phase, 1.0f);
    EXPECT_FLOAT_EQ(fx.inputGain(), -0.1f);

    // The same quiet tone through a plain and a padded, inverted preamp: the
    // saturator is all but linear this far below its clip, so the second is
    // the first times -0.1 to within its small curvature.
    const std::vector<float> tone = drivetest::sine(8192, 1000.0, 0.02f, 44100.0);
    Probe<FxAcousticPreamp> plain, padded;
    padded.setParameter(K::Pad, 1.0f);
    padded.setParameter(K::Phase, 1.0f);
    const std::vector<float> a = plain.run(tone), b = padded.run(tone);
    double dot = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 4096; i < a.size(); ++i)
    {
        dot += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    EXPECT_LT(dot / std::sqrt(aa * bb), -0.99);
    EXPECT_NEAR(std::sqrt(bb / aa), 0.1, 0.01);

    struct Volume
    {
        float knob, gain;
    } volumes[] = {{0.5f, 1.0f}, {1.0f, 3.9810717f}, {0.0f, 0.25118864f}};
    for (const Volume& v : volumes)
    {
        fx.setParameter(K::Volume, v.knob);
        EXPECT_FLOAT_EQ(fx.compressor().outputTarget(), v.gain) << v.knob;
    }
    // A new preamp fades its volume in from 0.
    EXPECT_EQ(fx.compressor().outputGain(), 0.0f);
}

TEST(AcousticPreamp, CompressorLawOfTheOneKnob)
{
    RateScope scope(44100.0f);
    FxAcousticPreamp fx;
    EXPECT_EQ(fx.compressor().gainLaw().ratioValue(), 1.0f);
    EXPECT_EQ(fx.compressor().gainLaw().threshold(), 6.0f);
    fx.setParameter(K::Compression, 1.0f);
    HardKneeLaw law = fx.compressor().gainLaw();
    EXPECT_EQ(law.ratioValue(), 5.0f);
    EXPECT_EQ(law.threshold(), -25.0f);
    // Settle the smoothed threshold at -25 dB with an envelope far below it.
    for (int i = 0; i < 5000; ++i)
        law.gainFor(1e-6f);
    ASSERT_NEAR(law.smoothedThreshold(), -25.0f, 1e-4f);

    struct Case
    {
        float levelDb, changeDb;
    } cases[] = {{0.0f, -20.0f}, {-15.0f, -8.0f}, {-30.0f, 0.0f}};
    for (const Case& c : cases)
    {
        const float gain = law.gainFor(std::pow(10.0f, c.levelDb / 20.0f));
        // Float level and gain: a few parts in a million of the change.
        EXPECT_NEAR(20.0f * std::log10(gain), c.changeDb, 1e-4f) << c.levelDb;
    }

    // The attack and release coefficients: 0.1 s and 0.5 s at the running rate.
    EXPECT_FLOAT_EQ(fx.compressor().detector().attackShare(),
                    static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * 44100.0))));
    EXPECT_FLOAT_EQ(fx.compressor().detector().releaseShare(),
                    static_cast<float>(1.0 - std::exp(-1.0 / (0.5 * 44100.0))));
}

TEST(AcousticPreamp, MeterReadsThroughRealtimeIdZeroOnly)
{
    RateScope scope(44100.0f);
    FxAcousticPreamp fx;
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    float reading = 7.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &reading, 4));
    EXPECT_EQ(reading, 7.0f);
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    EXPECT_EQ(readMeter(fx), 0.0f); // before the first window closes

    // Windows of silence read the bottom of the range; a hot signal at full
    // volume (about +12 dB) reads the top.
    drivetest::runOn(fx, std::vector<float>(4 * 2206, 0.0f));
    EXPECT_EQ(readMeter(fx), -20.0f);
    fx.setParameter(K::Volume, 1.0f);
    drivetest::runOn(fx, drivetest::sine(44100, 500.0, 0.9f, 44100.0));
    EXPECT_EQ(readMeter(fx), 3.0f);
}

TEST(AcousticPreamp, OnlyTheBlockFormProcesses)
{
    RateScope scope(44100.0f);
    FxAcousticPreamp fx;
    fx.powerOn(true);
    std::vector<float> in = drivetest::sine(512, 440.0, 0.5f, 44100.0), out(512, 7.0f);
    float* ip = in.data();
    float* op = out.data();
    for (int i = 0; i < 8; ++i)
        fx.process(&ip, &op, 512);
    for (float y : out)
        ASSERT_EQ(y, 7.0f);

    drivetest::runOn(fx, in);
    drivetest::runBlock(fx, in.data(), out.data(), 512);
    EXPECT_GT(drivetest::peakFrom(out, 0), 0.01f);
}

TEST(AcousticPreamp, StoredOnlyKnobAndSilence)
{
    RateScope scope(44100.0f);
    const std::vector<float> tone = drivetest::sine(4096, 300.0, 0.3f, 44100.0);
    Probe<FxAcousticPreamp> a, b;
    b.setParameter(K::StoredOnly, 0.9f);
    EXPECT_EQ(b.getParameter(K::StoredOnly), 0.9f);
    EXPECT_EQ(a.run(tone), b.run(tone));

    // The saturator turns silence into 0.0549; the second DC blocker removes it.
    Probe<FxAcousticPreamp> quiet;
    quiet.setParameter(K::Compression, 1.0f);
    const std::vector<float> out = quiet.run(std::vector<float>(44100, 0.0f));
    EXPECT_LT(drivetest::peakFrom(out, 40000), 1e-6f);
}
} // namespace acoustic_preamp_test
