// The octave pedal: knob tapers and their glide, the dry path, and the
// octave-down voice against the shifter's own output.
#include "DriveTestSupport.h"
#include "ORBA/Modulation/FxOctaver.h"
#include "Pitch/PvPitchShiftDn.h"
#include "SignalProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace octaver_test
{
using drivetest::Probe;
using drivetest::RateScope;
using V = FxOctaver;

constexpr double kRate = 44100.0;
// Past the shifters' latency and the tapers' glide (0.998^20000 is 4e-18).
constexpr int kSettle = 20000;
constexpr float kA1 = 0.99881f; // the audio taper at 1, to five places

// Moves only the three target gains; the current gains follow sample by sample as audio runs. A
// test that compares against a full gain therefore skips the first kSettle samples.
Probe<V>* withKnobs(Probe<V>& fx, float dry, float down, float up)
{
    fx.setParameter(V::DryLevel, dry);
    fx.setParameter(V::OctaveDown, down);
    fx.setParameter(V::OctaveUp, up);
    return &fx;
}

TEST(Octaver, DefaultsGiveEachTaperTheHalfKnobGain)
{
    V fx;
    drivetest::expectDefaultsAndIgnoredIndices(fx, {0.5f, 0.5f, 0.5f}, "ORBA.Octaver");
    // No audio runs in this test, so the targets already hold the half-knob value while the
    // current gains have not moved.
    for (const Taper* t : {&fx.dryGain(), &fx.downGain(), &fx.upGain()})
    {
        EXPECT_NEAR(t->targetGain(), 0.29624f, 1e-5f);
        EXPECT_EQ(t->currentGain(), 0.0f); // a new pedal fades in
    }
}

TEST(Octaver, DryAloneIsTheInputAtTheFullTaper)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<V> fx;
    withKnobs(fx, 1.0f, 0.0f, 0.0f);
    const auto in = drivetest::sine(kSettle + 4096, 330.0, 0.4f, kRate);
    const auto out = fx.run(in);
    for (size_t i = kSettle; i < in.size(); ++i)
        ASSERT_NEAR(out[i], kA1 * in[i], 1e-5f) << i; // a(1) to five places
}

TEST(Octaver, OctaveDownAloneIsFourTimesTheShiftersVoice)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<V> fx;
    withKnobs(fx, 0.0f, 1.0f, 0.0f);
    const auto in = drivetest::sine(kSettle + 8192, 440.0, 0.3f, kRate);
    const auto out = fx.run(in);

    // A bare shifter fed the same input at the same rate. -12 semitones is a factor of 2^(-12/12)
    // = 0.5, so 440 Hz comes out at 220 Hz.
    PvPitchShiftDn reference;
    reference.setSampleRate(static_cast<float>(kRate));
    reference.reserve(kMaxChunkSamples);
    reference.reset();
    reference.setSemitone(-12.0f);
    std::vector<float> voice(in.size());
    forEachPiece(static_cast<int>(in.size()),
                 [&](int at, int n) { reference.process(in.data() + at, voice.data() + at, n); });
    double worst = 0.0, peak = 0.0;
    for (size_t i = kSettle; i < in.size(); ++i)
    {
        worst = std::max(worst, std::fabs(static_cast<double>(out[i]) - 4.0 * kA1 * voice[i]));
        peak = std::max(peak, std::fabs(static_cast<double>(out[i])));
    }
    // The error bound below scales with this peak, so the voice has to be clearly present for the
    // comparison to mean anything.
    EXPECT_GT(peak, 0.1);
    // The bound works out at 1e-4 of the peak: a peak of 0.5 allows an error of 5e-5.
    EXPECT_LT(worst, 1e-5 * peak * 10.0); // a(1) to five places, float products
    // 0.0015 of 220 Hz is 0.33 Hz, under 3 cents, so a shift wrong by even a small part of a
    // semitone fails.
    EXPECT_NEAR(signal_probe::dominantFrequency(out.data() + kSettle, 8192, kRate) / 220.0, 1.0, 0.0015);
}

TEST(Octaver, KnobChangesGlideAndZeroKnobsFallSilent)
{
    RateScope rate(static_cast<float>(kRate));
    Probe<V> fx;
    withKnobs(fx, 0.0f, 0.0f, 0.0f);
    // The dry gain has to start from 0: only then is current over target equal to 1 - 0.998^n.
    fx.run(std::vector<float>(kSettle, 0.0f));
    fx.setParameter(V::DryLevel, 1.0f);
    fx.run(std::vector<float>(500, 0.0f));
    // 1 - 0.998^500 = 63.2 % of the step after 500 samples.
    EXPECT_NEAR(fx.dryGain().currentGain() / fx.dryGain().targetGain(), 0.632, 0.001);

    // A fresh pedal whose knobs go to 0 before its first sample: the gains start at 0 and stay
    // there. That is why exact zeros are expected from sample 0, with no settling time.
    Probe<V> quiet;
    withKnobs(quiet, 0.0f, 0.0f, 0.0f);
    const auto out = quiet.run(drivetest::sine(kSettle, 440.0, 0.5f, kRate));
    for (float s : out)
        ASSERT_EQ(s, 0.0f);
}

} // namespace octaver_test
