// The multi-circuit fuzz: its defaults and texts, the circuit selection with
// its float rounding, the balance and mix weights, the fuzz switch, the
// circuits' drive laws and curve limits, and the octave voice's level.
#include "DriveTestSupport.h"
#include "ORBA2/Distortion/fxFuzzModeler.h"
#include "SignalProbe.h"
#include "Tables/Taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fuzz_modeler_test
{
using drivetest::Probe;
using drivetest::RateScope;
using F = fxFuzzModeler;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

TEST(FuzzModeler, DefaultsRunGeFuzzWithTheVintageOctaveFullyWet)
{
    F fx;
    drivetest::expectDefaultsAndIgnoredIndices(
        fx, {1.0f, 0.0f, 0.5f, 0.2f, 0.3f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.3f}, "TRV.FuzzModeler");
    EXPECT_EQ(fx.circuitIndexNow(), 3);
    EXPECT_EQ(fx.selected(), &fx.circuit(3));
    EXPECT_EQ(fx.circuit(3).storedDrive(), 0.5f);
    EXPECT_TRUE(fx.octaveOn());
    EXPECT_FALSE(fx.modernOctave());
    EXPECT_TRUE(fx.fuzzOn());
    EXPECT_EQ(fx.balanceTargets().first, 1.0f);
    EXPECT_NEAR(fx.balanceTargets().second, 0.4f, 1e-7f);
    EXPECT_EQ(fx.mixTargets().first, 0.0f);
    EXPECT_EQ(fx.mixTargets().second, 1.0f);
    // A new instance rises from silence.
    EXPECT_EQ(fx.mixNow().first, 0.0f);
    EXPECT_EQ(fx.mixNow().second, 0.0f);

    const char* texts[] = {"Octave ON", "Vintage", "5.0",    "Fuzz 80% Oct 20%", "Ge Fuzz",
                           "FUZZ ON",   "0.0 dB",  "0.0 dB", "0.0 dB",           "0.0 dB",
                           "0.0 dB",    "Dry 0%  Wet 100%", "3.0"};
    for (int i = 0; i < F::KnobCount; ++i)
        EXPECT_EQ(narrow(fx.getParameterText(i)), texts[i]) << i;
    EXPECT_EQ(narrow(fx.getParameterText(13)), "empty");
    EXPECT_EQ(narrow(fx.getParameterText(-1)), "empty");
}

TEST(FuzzModeler, CircuitKnobRoundsInFloatAndSelectsNoneOutside)
{
    F fx;
    struct Case
    {
        float knob;
        int index;
        const char* text;      // of the stored value
        const char* valueText; // of the value given
    };
    const Case cases[] = {
        {0.0f, 0, "60's Vintage", "60's Vintage"}, {0.05f, 1, "Muffin", "Muffin"}, // halves round away from zero
        {0.1f, 1, "Muffin", "Muffin"},             {0.2f, 2, "Si Fuzz", "Si Fuzz"},
        {0.3f, 3, "Ge Fuzz", "Ge Fuzz"},           {0.4f, 4, "Blackbox", "Blackbox"},
        {0.45f, -1, "empty", "4.5"}, // 4.5 in float (4.4999999 in double)
        {0.5f, -1, "empty", "5.0"},
        {1.0f, -1, "empty", "10.0"},               {-0.5f, -1, "empty", "-5.0"},
        {-0.04f, 0, "60's Vintage", "60's Vintage"},
    };
    for (const Case& c : cases)
    {
        fx.setParameter(F::Circuit, c.knob);
        EXPECT_EQ(fx.circuitIndexNow(), c.index) << c.knob;
        EXPECT_EQ(fx.selected() == nullptr, c.index < 0) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(F::Circuit)), c.text) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(F::Circuit, c.knob)), c.valueText) << c.knob;
    }
    fx.setParameter(F::Circuit, NAN);
    EXPECT_EQ(fx.selected(), nullptr);
    EXPECT_EQ(fx.getParameterTypeAndValueList(F::Circuit),
              (IFxCommon::TypeAndValueList{1, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(F::Fuzz), (IFxCommon::TypeAndValueList{0, {0.0f, 1.0f}}));
}

TEST(FuzzModeler, SelectingACircuitGivesItTheCurrentFuzz)
{
    F fx;
    fx.setParameter(F::Fuzz, 0.8f);
    EXPECT_EQ(fx.circuit(3).storedDrive(), 0.8f);
    fx.setParameter(F::Circuit, 0.2f);
    EXPECT_EQ(fx.circuit(2).storedDrive(), 0.8f);
    // Without a circuit the fuzz knob reaches none; the others keep their last drive.
    fx.setParameter(F::Circuit, 0.7f);
    fx.setParameter(F::Fuzz, 0.1f);
    const float kept[] = {0.5f, 0.6f, 0.8f, 0.8f, 0.5f};
    for (int c = 0; c < F::kCircuitCount; ++c)
        EXPECT_EQ(fx.circuit(c).storedDrive(), kept[c]) << c;
    // A rate change keeps every circuit's drive.
    {
        RateScope rate(96000.0f);
        fx.onSampleRateChanged();
        for (int c = 0; c < F::kCircuitCount; ++c)
            EXPECT_EQ(fx.circuit(c).storedDrive(), kept[c]) << c;
    }
    fx.onSampleRateChanged();
}

TEST(FuzzModeler, BalanceAndMixWeights)
{
    F fx;
    // {knob, balance circuit-path, balance octave, mix dry, mix wet, mix text}
    struct Case
    {
        float x, path, octave, dry, wet;
        const char* mixText;
    };
    const Case cases[] = {{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "Dry 100%  Wet 0%"},
                          {0.25f, 1.0f, 0.5f, 1.0f, 0.5f, "Dry 100%  Wet 50%"},
                          {0.5f, 1.0f, 1.0f, 1.0f, 1.0f, "Dry 100%  Wet 100%"},
                          {0.75f, 0.5f, 1.0f, 0.5f, 1.0f, "Dry 50%  Wet 100%"},
                          {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, "Dry 0%  Wet 100%"}};
    for (const Case& c : cases)
    {
        fx.setParameter(F::Balance, c.x);
        fx.setParameter(F::Mix, c.x);
        EXPECT_EQ(fx.balanceTargets().first, c.path) << c.x;
        EXPECT_EQ(fx.balanceTargets().second, c.octave) << c.x;
        EXPECT_EQ(fx.mixTargets().first, c.dry) << c.x;
        EXPECT_EQ(fx.mixTargets().second, c.wet) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(F::Mix)), c.mixText) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(F::Mix, c.x)), narrow(tenthsText(c.x))) << c.x;
    }
    fx.setParameter(F::Balance, 0.3f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Balance)), "Fuzz 70% Oct 30%");
    fx.setParameter(F::Peak400, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Peak400)), "12.0 dB");
    EXPECT_EQ(fx.bandGainDb(F::Peak400), 12.0f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Peak400, 1.0f)), "10.0");
}

TEST(FuzzModeler, FuzzOffFadesTheWetPathAndResetRestartsTheWeights)
{
    RateScope rate(44100.0f);
    const auto in = drivetest::sine(44100, 440.0, 0.3f, 44100.0);
    const double inLevel = drivetest::rms(in, 22050);
    {
        Probe<F> fx;
        fx.setParameter(F::FuzzOn, 0.0f);
        const auto out = fx.run(in);
        EXPECT_EQ(fx.mixNow().first, 0.0f);
        EXPECT_LT(drivetest::rms(out, 22050), 1e-6 * inLevel); // a 1000-sample glide, 22 time constants on
    }
    {
        // Fuzz off at mix 0.5: the dry signal at full level (flat equaliser, volume at full).
        Probe<F> fx;
        fx.setParameter(F::FuzzOn, 0.0f);
        fx.setParameter(F::Mix, 0.5f);
        fx.setParameter(F::Volume, 1.0f);
        const auto out = fx.run(in);
        EXPECT_NEAR(drivetest::rms(out, 22050) / inLevel, audioTaper(1.0f), 1e-3); // the volume's 0.99881
        fx.reset();
        EXPECT_EQ(fx.mixNow().first, 0.0f);
        EXPECT_EQ(fx.balanceNow().second, 0.0f);
    }
}

TEST(FuzzModelerCircuits, DriveLawsAtTheirEnds)
{
    auto db = [](float g) { return decibels(g); };
    F fx;
    // {circuit, drive, the drive gain's target in dB}
    fx.circuit(1).setDrive(1.0f);
    EXPECT_NEAR(db(static_cast<F::BigMuff&>(fx.circuit(1)).driveGain().targetValue()), 73.96, 0.01);
    fx.circuit(1).setDrive(0.0f);
    EXPECT_NEAR(db(static_cast<F::BigMuff&>(fx.circuit(1)).driveGain().targetValue()), 40.0, 1e-3);
    auto& maestro = static_cast<F::MaestroFZ1A&>(fx.circuit(0));
    maestro.setDrive(1.0f);
    EXPECT_NEAR(db(maestro.inputGain().targetValue()), 26.0, 1e-4);
    EXPECT_NEAR(db(maestro.driveGain().targetValue()), 14.01, 0.01);
    EXPECT_NEAR(db(maestro.outputGain().targetValue()), 12.0, 1e-4);
    EXPECT_NEAR(maestro.offsetTarget(), 0.2498f, 1e-4f);
    auto& ge = static_cast<F::GeFuzzFace&>(fx.circuit(3));
    auto& si = static_cast<F::SiFuzzFace&>(fx.circuit(2));
    ge.setDrive(1.0f);
    si.setDrive(0.0f);
    EXPECT_NEAR(db(ge.driveGain().targetValue()), 14.98, 0.01);
    EXPECT_NEAR(db(ge.outputGain().targetValue()), 14.5, 1e-4);
    EXPECT_NEAR(ge.lowPassHz(), 3000.0f + 2000.0f * (1.0f - audioTaper(1.0f)), 1e-2f);
    EXPECT_EQ(si.lowPassHz(), 7000.0f);
    EXPECT_NEAR(db(si.outputGain().targetValue()), -5.0, 1e-4);
    auto& rat = static_cast<F::ProCoRat&>(fx.circuit(4));
    rat.setDrive(1.0f);
    EXPECT_NEAR(db(rat.gain().targetValue()), 50.0, 1e-4);
    // Gains start where the circuits are built to start.
    F fresh;
    EXPECT_EQ(static_cast<F::BigMuff&>(fresh.circuit(1)).driveGain().value(), 100.0f);
    EXPECT_NEAR(static_cast<F::ProCoRat&>(fresh.circuit(4)).gain().value(), 31.622776f, 1e-5f);
    EXPECT_NEAR(static_cast<F::SiFuzzFace&>(fresh.circuit(2)).outputGain().value(), 0.562341332f, 1e-8f);
}

TEST(FuzzModelerCircuits, CurvesStayWithinTheirLimits)
{
    // Muffin at full drive: even a full-scale sample times 73.96 dB stays below 0.5.
    const float muffGain = muffSustainGain(1.0f);
    for (float s : {1.0f, -1.0f, 4.0f, -4.0f})
        EXPECT_LT(std::fabs(muffSaturate(muffGain * s + MuffStages::kOffset)), 0.5f) << s;
    // Blackbox: the soft curve would approach 0.6; it is clipped at +-0.5.
    const std::pair<float, float> rat[] = {{0.0f, 0.0f}, {0.5f, 0.2f}, {-0.5f, -0.2f}, {10.0f, 0.5f}, {-1e6f, -0.5f}};
    for (const auto& [v, y] : rat)
        EXPECT_NEAR(F::ProCoRat::curve(v), y, 1e-6f) << v;
}

TEST(FuzzModelerCircuits, EveryCircuitStaysBoundedAtEveryRate)
{
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        const auto in = drivetest::sine(8192, 220.0, 1.0f, rate);
        for (float circuit : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f})
        {
            Probe<F> fx;
            fx.setParameter(F::Circuit, circuit);
            fx.setParameter(F::Fuzz, 1.0f);
            fx.setParameter(F::Volume, 1.0f);
            const auto out = fx.run(in);
            const double level = drivetest::rms(out, 4096);
            // Loud and finite, well under the +-1 ceiling the output saturators allow (times the
            // octave's weight and the flat equaliser).
            EXPECT_GT(level, 0.01) << rate << " " << circuit;
            for (float y : out)
                ASSERT_LT(std::fabs(y), 4.0f) << rate << " " << circuit;
        }
    }
}

TEST(FuzzModeler, ModernOctaveVoiceSitsBesideTheDryPath)
{
    RateScope rate(44100.0f);
    const double in = 440.0;
    auto run = [&](float balance) {
        Probe<F> fx;
        fx.setParameter(F::Circuit, 1.0f); // no circuit: the circuit path is the dry input
        fx.setParameter(F::OctaveStyle, 1.0f);
        fx.setParameter(F::Balance, balance);
        fx.setParameter(F::Volume, 1.0f);
        const auto out = fx.run(drivetest::sine(32768, in, 0.3f, 44100.0));
        return std::vector<float>(out.end() - 16384, out.end());
    };
    const auto path = run(0.0f);
    const auto octave = run(1.0f);
    EXPECT_NEAR(signal_probe::dominantFrequency(octave.data(), 16384, 44100.0, 30.0, 2000.0) / (2.0 * in), 1.0,
                0.0015);
    // The shifted voice is 1.5 times the shifter's output, which gives about 0.6
    // of the input's level (the pitch pedals' gain of 4 puts theirs about 8 dB
    // above the dry path); the 2400 Hz low-pass takes about 0.6 dB at 880 Hz.
    // So the octave sits about 1.5 dB under the circuit path; within 2 dB for
    // the vocoder's magnitude between bins.
    EXPECT_NEAR(decibels(drivetest::rms(octave, 0) / drivetest::rms(path, 0)), -1.5, 2.0);
}

} // namespace fuzz_modeler_test
