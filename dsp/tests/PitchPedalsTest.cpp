// The pitch pedals: the whammy's interval rows, modes, level and treadle; the
// polyphonic octaver's knob laws, detune swing and channel handling; the bass
// octaver's ranges; and in each, the shifted voice's level and pitch against
// the dry path.
#include "DriveTestSupport.h"
#include "Lib/FxRegistry.h"
#include "ORBA/Modulation/FxBassOctaver.h"
#include "ORBA/Modulation/fxDigitechWhammy.h"
#include "ORBA/Modulation/fxPOG2PolyOctaver.h"
#include "SignalProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitch_pedals_test
{
using drivetest::Probe;
using drivetest::RateScope;
using W = fxDigitechWhammy;
using P = fxPOG2PolyOctaver;
using B = FxBassOctaver;

constexpr double kRate = 44100.0;
// Long enough for the shifters' latency (about 1000 samples) and a settled glide.
constexpr int kSettle = 16384;
constexpr int kMeasure = 16384;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// The steady part of a sine run through `fx`.
template <typename Effect>
std::vector<float> steadyResponse(Probe<Effect>& fx, double hz, float amplitude = 0.3f)
{
    const auto out = fx.run(drivetest::sine(kSettle + kMeasure, hz, amplitude, kRate));
    return std::vector<float>(out.end() - kMeasure, out.end());
}

// The polyphonic octaver serves the whole block itself: run it through its
// block form, switched on, in blocks of 512.
std::vector<float> runWhole(P& fx, const std::vector<float>& in)
{
    fx.powerOn(true);
    std::vector<float> out(in.size());
    const int n = static_cast<int>(in.size());
    for (int at = 0; at < n; at += 512)
        drivetest::runBlock(fx, in.data() + at, out.data() + at, std::min(512, n - at));
    return out;
}

double level(const std::vector<float>& v)
{
    return signal_probe::rms(v.data(), static_cast<int>(v.size()));
}

double pitch(const std::vector<float>& v, double lo = 30.0, double hi = 2000.0)
{
    return signal_probe::dominantFrequency(v.data(), static_cast<int>(v.size()), kRate, lo, hi);
}

// Octave shifts are exact (the synthesis hop is a whole number of samples);
// the 0.05 Hz search grid and the window leave far less than 0.15 %.
constexpr double kPitchTolerance = 0.0015;
// Other intervals run at the whole-sample hop trunc(64 x ratio), so their
// pitch lies up to 1/64 (27 cents) below the interval: still well inside
// the 5.9 % of a semitone, so a wrong row or sign shows.
constexpr double kRoundedHopTolerance = 1.0 / 64.0;

// The shifters give their voice at about 0.6 of the input's level (0.54 to
// 0.77 across the shifts), so the pedals' gain of 4 puts a shifted voice
// about 8 dB above the dry path that the same knob setting gives. Stated here
// so that a change of either level shows; 3 dB either side covers the spread
// across shifts and the vocoder's magnitude between bins.
constexpr double kVoiceAboveDryDb = 8.0;
constexpr double kLevelToleranceDb = 3.0;
double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// ---- Whammy ----

TEST(Whammy, IntervalRowsFromTheKnobInFloat)
{
    W fx;
    struct Case
    {
        float knob;
        int row;
        const char* text;
    };
    const Case cases[] = {{0.0f, 0, "0.0"}, {0.45f, 4, "4.5"}, {0.7f, 7, "7.0"},  {0.8f, 8, "8.0"},
                          {0.9f, 8, "9.0"}, {1.0f, 8, "10.0"}, {-0.5f, 0, "-5.0"}, {1.5f, 8, "15.0"}};
    for (const Case& c : cases)
    {
        fx.setParameter(W::Interval, c.knob);
        EXPECT_EQ(fx.intervalRow(), c.row) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(W::Interval)), c.text) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(W::Interval, c.knob)), c.text) << c.knob;
    }
}

TEST(Whammy, DefaultsHarmonyFromFifthToFourthAbove)
{
    W fx;
    EXPECT_TRUE(fx.harmonyMode());
    EXPECT_EQ(fx.intervalRow(), 5);
    EXPECT_NEAR(fx.levelTarget(), 0.36662f, 1e-5f);
    EXPECT_EQ(fx.levelNow(), 0.0f); // a new instance fades its voice in
    EXPECT_EQ(W::semitonesFor(true, 5, 0.0f), 5.0f);
    EXPECT_EQ(W::semitonesFor(true, 5, 1.0f), 7.0f);
    EXPECT_EQ(fx.getParameter(W::Treadle), 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(W::Mode)), "Harmony");
}

TEST(Whammy, RowsOfBothModesAtHeelAndToe)
{
    // {row, shifter at the toe, harmony at the heel, harmony at the toe}
    const float rows[][4] = {{0, 24, -12, 12}, {1, 12, -7, -5}, {2, 7, -5, -3}, {3, 5, 7, 11}, {4, 2, 7, 9},
                             {5, -5, 5, 7},    {6, -7, 4, 5},   {7, -12, 3, 4}, {8, -24, 2, 4}, {12, -24, 2, 4}};
    for (const auto& r : rows)
    {
        const int row = static_cast<int>(r[0]);
        EXPECT_EQ(W::semitonesFor(false, row, 0.0f), 0.0f) << row; // the heel never shifts
        EXPECT_EQ(W::semitonesFor(false, row, 1.0f), r[1]) << row;
        EXPECT_EQ(W::semitonesFor(true, row, 0.0f), r[2]) << row;
        EXPECT_EQ(W::semitonesFor(true, row, 1.0f), r[3]) << row;
    }
    EXPECT_EQ(W::semitonesFor(false, -3, 1.0f), 24.0f); // held at the first row
}

TEST(Whammy, ModeRunsAndReadsByTruncation)
{
    W fx;
    EXPECT_EQ(fx.getParameterTypeAndValueList(W::Mode), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
    // {value, runs Harmony}: only 1 (or more, held to 1) truncates to Harmony,
    // and the text names the mode that runs.
    const std::pair<float, bool> cases[] = {{0.0f, false}, {0.7f, false}, {0.999f, false},
                                            {1.0f, true},  {1.5f, true},  {-0.5f, false}};
    for (const auto& [v, harmony] : cases)
    {
        fx.setParameter(W::Mode, v);
        EXPECT_EQ(fx.harmonyMode(), harmony) << v;
        EXPECT_EQ(narrow(fx.getParameterText(W::Mode)), harmony ? "Harmony" : "Shifter") << v;
        EXPECT_EQ(narrow(fx.getParameterText(W::Mode, v)), harmony ? "Harmony" : "Shifter") << v;
    }
}

TEST(Whammy, LevelLawKeepsATenthOfTheVoice)
{
    W fx;
    fx.setParameter(W::Level, 0.0f);
    EXPECT_NEAR(fx.levelTarget(), 0.1f, 1e-7f);
    fx.setParameter(W::Level, 1.0f);
    EXPECT_NEAR(fx.levelTarget(), 0.99893f, 1e-5f);
}

TEST(Whammy, TreadleJumpCoversSixtyFivePercentInTenBlocks)
{
    Probe<W> fx;
    fx.setParameter(W::Treadle, 1.0f);
    for (int b = 0; b < 10; ++b)
        fx.run(std::vector<float>(256, 0.0f));
    EXPECT_NEAR(fx.treadlePosition(), 1.0f - std::pow(0.9f, 10.0f), 1e-5f); // 0.651
}

TEST(Whammy, ShifterModeGivesTheRowsIntervalAtTheVoicesLevel)
{
    RateScope rate(static_cast<float>(kRate));
    const double in = 220.0;
    // {interval knob, semitones at the toe}
    const std::pair<float, double> rows[] = {{0.5f, -5.0}, {0.2f, 7.0}, {0.7f, -12.0}};
    for (const auto& [knob, semitones] : rows)
    {
        Probe<W> fx;
        fx.setParameter(W::Mode, 0.0f);
        fx.setParameter(W::Interval, knob);
        fx.setParameter(W::Level, 1.0f);
        fx.setParameter(W::Treadle, 1.0f);
        const auto out = steadyResponse(fx, in);
        const double expected = in * std::pow(2.0, semitones / 12.0);
        EXPECT_LE(pitch(out) / expected, 1.0 + kPitchTolerance) << semitones;
        EXPECT_GE(pitch(out) / expected, 1.0 - kRoundedHopTolerance) << semitones;
        // The voice times 4 times the level (0.99893) against the input.
        EXPECT_NEAR(decibels(level(out) / (0.3 / std::sqrt(2.0))), kVoiceAboveDryDb, kLevelToleranceDb) << semitones;
    }
}

// ---- Polyphonic octaver ----

TEST(PolyOctaver, KnobLawsAndTexts)
{
    P fx;
    // {value, mode, Q, mode text, Q value text}
    struct Case
    {
        float v;
        int mode;
        float q;
        const char* modeText;
        const char* qText;
    };
    const Case cases[] = {{0.0f, 0, 0.7f, "BYPASS", "0.7"},           {0.3f, 1, 1.0f, "ATTACK", "1.0"},
                          {0.6f, 2, 2.0f, "ATTACK+LP", "2.0"},        {1.0f, 3, 4.0f, "ATTACK+LP+DETUNE", "4.0"},
                          {0.2f, 1, 1.0f, "ATTACK", "1.0"},           {0.19999f, 0, 0.7f, "BYPASS", "0.7"},
                          {0.5f, 2, 2.0f, "ATTACK+LP", "2.0"},        {0.8f, 3, 4.0f, "ATTACK+LP+DETUNE", "4.0"},
                          {-0.5f, 0, 0.7f, "BYPASS", "0.7"},          {1.5f, 3, 4.0f, "ATTACK+LP+DETUNE", "4.0"}};
    for (const Case& c : cases)
    {
        fx.setParameter(P::Mode, c.v);
        fx.setParameter(P::FilterQ, c.v);
        EXPECT_EQ(fx.mode(), c.mode) << c.v;
        EXPECT_EQ(fx.filterQ(), c.q) << c.v;
        EXPECT_EQ(narrow(fx.getParameterText(P::Mode)), c.modeText) << c.v;
        EXPECT_EQ(narrow(fx.getParameterText(P::Mode, c.v)), c.modeText) << c.v;
        EXPECT_EQ(narrow(fx.getParameterText(P::FilterQ, c.v)), c.qText) << c.v;
    }
    fx.setParameter(P::FilterQ, 0.3f);
    EXPECT_EQ(narrow(fx.getParameterText(P::FilterQ)), "Q:1.0");
    EXPECT_EQ(fx.getParameterTypeAndValueList(P::Mode), (IFxCommon::TypeAndValueList{1, {0.0f, 0.3f, 0.6f, 1.0f}}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(P::DryLevel), (IFxCommon::TypeAndValueList{0, {0.0f, 1.0f}}));
}

TEST(PolyOctaver, DefaultsAndAttackMakeUp)
{
    P fx;
    drivetest::expectDefaultsAndIgnoredIndices(fx, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                                               "POG2");
    EXPECT_EQ(fx.mode(), 0);
    EXPECT_EQ(fx.filterQ(), 0.7f);
    EXPECT_EQ(fx.cutoffHz(), 4000.0f);
    EXPECT_EQ(fx.makeUpGain(), 1.0f);
    EXPECT_EQ(fx.attackSmoother().getAttack(), 1.0f);
    fx.setParameter(P::Attack, 0.001f);
    EXPECT_NEAR(fx.makeUpGain(), 0.317f, 0.001f); // -9.98 dB
    EXPECT_NEAR(fx.attackSmoother().getAttack(), std::pow(10.0f, -0.004f), 1e-6f);
    fx.setParameter(P::Attack, 1.0f);
    EXPECT_NEAR(fx.makeUpGain(), std::sqrt(10.0f), 1e-5f); // +10 dB
    EXPECT_NEAR(fx.attackSmoother().getAttack(), 0.0001f, 1e-9f);
    fx.setParameter(P::Cutoff, 0.0f);
    EXPECT_EQ(fx.cutoffHz(), 1000.0f);
}

TEST(PolyOctaver, DetuneSwingsTheDelayByTwoMilliseconds)
{
    for (float rate : {44100.0f, 96000.0f, 22050.0f})
    {
        RateScope scope(rate);
        P fx;
        fx.setParameter(P::Detune, 1.0f);
        EXPECT_NEAR(fx.centreDelaySamples(), 0.0021f * rate, 1e-3f);
        EXPECT_NEAR(fx.depthTargetSamples(), 0.002f * rate, 1e-3f);
        // Let the depth settle (0.0005 a sample: 20 time constants), then follow one 2 Hz period.
        runWhole(fx, std::vector<float>(40000, 0.0f));
        float lo = 1e9f, hi = -1e9f;
        std::vector<float> one(1, 0.0f), sink(1);
        for (int i = 0; i < static_cast<int>(rate / 2.0f); ++i)
        {
            const float d = fx.nextDelaySamples();
            lo = std::min(lo, d);
            hi = std::max(hi, d);
            drivetest::runBlock(fx, one.data(), sink.data(), 1);
        }
        EXPECT_NEAR(lo / rate, 0.0001f, 1e-6f) << rate;
        EXPECT_NEAR(hi / rate, 0.0041f, 1e-6f) << rate;
    }
}

TEST(PolyOctaver, DetuneOffKeepsItsGlideAndSweepMovingInLongBlocks)
{
    // With the knob back at 0 the depth still glides to 0 (0.0005 of the way a
    // sample, in double) until a step no longer moves it (after about 200000
    // samples, among the denormals or at 0), and the sweep still counts through
    // its wraps (every 24000 or 22050 samples) as an instance that never
    // stopped swinging counts.
    constexpr int kTotal = 260000;
    constexpr int kBlock = 8192;
    for (float rate : {48000.0f, 44100.0f})
    {
        RateScope scope(rate);
        P off, on;
        for (P* fx : {&off, &on})
            fx->setParameter(P::Detune, 1.0f);
        runWhole(off, std::vector<float>(3000, 0.0f));
        runWhole(on, std::vector<float>(3000, 0.0f));
        off.setParameter(P::Detune, 0.0f);
        on.setParameter(P::Detune, 0.3f);
        float depth = off.depthNowSamples();
        ASSERT_GT(depth, 1.0f);
        const auto tone = drivetest::sine(kTotal, 220.0, 0.3f, rate);
        std::vector<float> sink(kBlock);
        for (int at = 0; at < kTotal; at += kBlock)
        {
            const int n = std::min(kBlock, kTotal - at);
            drivetest::runBlock(off, tone.data() + at, sink.data(), n);
            drivetest::runBlock(on, tone.data() + at, sink.data(), n);
            for (int i = 0; i < n; ++i)
                depth = static_cast<float>(static_cast<double>(depth) + 0.0005 * static_cast<double>(0.0f - depth));
            ASSERT_EQ(off.depthNowSamples(), depth) << rate << " at " << at;
            ASSERT_EQ(off.sweepSamples(), on.sweepSamples()) << rate << " at " << at;
        }
        // The run reached the depth that a step leaves where it is.
        EXPECT_EQ(static_cast<float>(static_cast<double>(depth) + 0.0005 * static_cast<double>(0.0f - depth)), depth);
    }
}

TEST(PolyOctaver, TwoChannelBlockGetsTheSameOutputOnBoth)
{
    std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx("ORBA.POG2PolyOctaver"));
    ASSERT_TRUE(fx);
    FxCapability cap{};
    fx->capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
    fx->setParameter(P::Detune, 0.7f);
    fx->setParameter(P::Mode, 1.0f);
    fx->powerOn(true);
    const int n = 256;
    std::vector<float> left = drivetest::sine(n, 440.0, 0.3f, kRate), right = drivetest::sine(n, 97.0, 0.8f, kRate);
    std::vector<float> outL(n), outR(n, 5.0f);
    for (int b = 0; b < 40; ++b)
    {
        float* ins[] = {left.data(), right.data()};
        float* outs[] = {outL.data(), outR.data()};
        IFxCommon::ProcessParam p{2, n, ins, outs, ins};
        fx->process(p);
        if (b >= 2) // the first block still passes each channel through: power-on starts at the next
        {
            ASSERT_EQ(outL, outR) << "block " << b;
        }
    }
    EXPECT_GT(level(outL), 0.01);
}

TEST(PolyOctaver, EachVoiceSitsAtItsOctaveBesideTheDry)
{
    RateScope rate(static_cast<float>(kRate));
    const double in = 440.0;
    auto run = [&](P::Knob voice) {
        P fx;
        for (int k = P::DryLevel; k <= P::TwoOctavesUp; ++k)
            fx.setParameter(k, k == voice ? 0.5f : 0.0f);
        const auto out = runWhole(fx, drivetest::sine(kSettle + kMeasure, in, 0.3f, kRate));
        return std::vector<float>(out.end() - kMeasure, out.end());
    };
    const auto dry = run(P::DryLevel);
    EXPECT_NEAR(pitch(dry) / in, 1.0, kPitchTolerance);
    // {voice, octaves}
    const std::pair<P::Knob, int> voices[] = {
        {P::TwoOctavesDown, -2}, {P::OneOctaveDown, -1}, {P::OneOctaveUp, 1}, {P::TwoOctavesUp, 2}};
    for (const auto& [voice, octaves] : voices)
    {
        const auto out = run(voice);
        // Two octaves up squeezes 256 input samples into each 64-sample hop with a
        // linear resampler that reads a little short: about 4 cents low, within 0.5 %.
        const double tolerance = octaves == 2 ? 0.005 : kPitchTolerance;
        EXPECT_NEAR(pitch(out, 30.0, 4000.0) / (in * std::pow(2.0, octaves)), 1.0, tolerance) << octaves;
        if (octaves < 2) // two octaves up lies at 1760 Hz, where the 4 kHz low-pass already cuts a little
        {
            EXPECT_NEAR(decibels(level(out) / level(dry)), kVoiceAboveDryDb, kLevelToleranceDb) << octaves;
        }
    }
}

// ---- Bass octaver ----

TEST(BassOctaver, RangeThresholdsOnTheWidenedFloat)
{
    B fx;
    EXPECT_EQ(fx.getParameterTypeAndValueList(B::Range), (IFxCommon::TypeAndValueList{1, {0.0f, 0.5f, 1.0f}}));
    const std::pair<float, const char*> cases[] = {{0.66f, "High"}, {0.6599f, "Mid"}, {0.33f, "Mid"},
                                                   {0.3299f, "Low"}, {1.0f, "High"},   {-1.0f, "Low"}};
    const std::map<std::string, float> hz = {{"High", 400.0f}, {"Mid", 150.0f}, {"Low", 50.0f}};
    for (const auto& [v, name] : cases)
    {
        fx.setParameter(B::Range, v);
        EXPECT_EQ(narrow(fx.getParameterText(B::Range)), name) << v;
        EXPECT_EQ(narrow(fx.getParameterText(B::Range, v)), name) << v;
        EXPECT_EQ(fx.peakHz(), hz.at(name)) << v;
    }
}

TEST(BassOctaver, DefaultsAndOctaveVoiceBesideTheDry)
{
    RateScope rate(static_cast<float>(kRate));
    {
        B fx;
        drivetest::expectDefaultsAndIgnoredIndices(fx, {1.0f, 0.4f, 1.0f}, "BassOctaver");
        EXPECT_EQ(fx.peakHz(), 150.0f);
        EXPECT_NEAR(fx.dryGain().targetGain(), 0.99881f, 1e-5f);
        EXPECT_NEAR(fx.octaveGain().targetGain(), 0.99881f, 1e-5f);
    }
    // A 1760 Hz sine: its octave at 880 Hz lies far above the "Low" peak at 50 Hz.
    const double in = 1760.0;
    auto run = [&](float dryKnob, float octaveKnob) {
        Probe<B> fx;
        fx.setParameter(B::Range, 0.0f);
        fx.setParameter(B::DryLevel, dryKnob);
        fx.setParameter(B::OctaveLevel, octaveKnob);
        return steadyResponse(fx, in);
    };
    const auto dry = run(1.0f, 0.0f);
    const auto octave = run(0.0f, 1.0f);
    EXPECT_NEAR(pitch(dry, 30.0, 4000.0) / in, 1.0, kPitchTolerance);
    EXPECT_NEAR(pitch(octave, 30.0, 4000.0) / (in / 2.0), 1.0, kPitchTolerance);
    EXPECT_NEAR(decibels(level(octave) / level(dry)), kVoiceAboveDryDb, kLevelToleranceDb);
}

// ---- Long host blocks ----

// The voice's steady level when the host's blocks are `block` samples long.
// Blocks over 512 samples run in pieces (700 as 512 + 188); the run is a
// whole number of blocks of either length, so the last block is not shorter.
template <typename Effect, typename SetUp>
double voiceLevelInBlocksOf(int block, SetUp&& setUp)
{
    RateScope rate(static_cast<float>(kRate));
    Effect fx;
    setUp(fx);
    fx.powerOn(true);
    constexpr int kLength = 89600; // 175 x 512 = 128 x 700
    const auto in = drivetest::sine(kLength, 220.0, 0.3f, kRate);
    std::vector<float> out(in.size());
    for (int at = 0; at < kLength; at += block)
        drivetest::runBlock(fx, in.data() + at, out.data() + at, block);
    return signal_probe::rms(out.data() + kLength - kMeasure, kMeasure);
}

TEST(PitchPedals, HostBlocksRunInPiecesKeepTheShiftedVoice)
{
    // Each shifter restarts when the block length changes; the pieces of one
    // host block must not count as changes, or the voice stays silent.
    auto whammy = [](W& fx) {
        fx.setParameter(W::Mode, 0.0f);
        fx.setParameter(W::Interval, 0.7f); // an octave down at the toe
        fx.setParameter(W::Level, 1.0f);
        fx.setParameter(W::Treadle, 1.0f);
    };
    auto bassOctaver = [](B& fx) {
        fx.setParameter(B::DryLevel, 0.0f);
        fx.setParameter(B::OctaveLevel, 1.0f);
    };
    auto polyOctaver = [](P& fx) {
        fx.setParameter(P::DryLevel, 0.0f);
        fx.setParameter(P::OneOctaveDown, 1.0f);
    };
    const std::pair<const char*, std::pair<double, double>> cases[] = {
        {"whammy", {voiceLevelInBlocksOf<W>(512, whammy), voiceLevelInBlocksOf<W>(700, whammy)}},
        {"bass octaver", {voiceLevelInBlocksOf<B>(512, bassOctaver), voiceLevelInBlocksOf<B>(700, bassOctaver)}},
        {"polyphonic octaver", {voiceLevelInBlocksOf<P>(512, polyOctaver), voiceLevelInBlocksOf<P>(700, polyOctaver)}},
    };
    for (const auto& [name, levels] : cases)
    {
        ASSERT_GT(levels.first, 0.01) << name;
        // Same voice, other piece lengths: the glide and the vocoder's frames
        // fall differently, well inside 2 dB; a restarting voice is silent.
        EXPECT_NEAR(decibels(levels.second / levels.first), 0.0, 2.0) << name;
    }
}

} // namespace pitch_pedals_test
