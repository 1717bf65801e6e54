/*
 * Checks the knob laws shared by a set of modulation modules, then the common frame behind them,
 * using the chorus and the phaser as its working examples. The first tests call the modknobs
 * functions directly. The later ones set knobs on a module and follow the result into its texts,
 * its sweep rates and the samples it writes.
 */
#include "ChannelPointerDriver.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Chorus.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Phaser.h"
#include "Tempo/DelayBPM.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace modulation_first_set_frame_test
{
using F = MivoMod1Frame;
using fxdrive::ChannelPointerDriver;

// Copies character by character, which is enough for the plain ASCII texts compared here.
std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

TEST(ModulationFirstSetRows, SyncedRateRowsAndTheirStoredValues)
{
    // Row numbers index the DelayBPM table and do not follow the knob steadily: from 0.3 to 0.4
    // the row goes from 9 up to 11. Knobs beyond either end, such as -3 and 7, take the end rows.
    struct Case
    {
        float knob;
        int row;
        const char* note;
    };
    // The cuts are strict: a knob exactly on a cut belongs to the next row.
    for (const Case c : {Case{0.0f, 13, "1/1"}, Case{0.0499f, 13, "1/1"}, Case{0.05f, 12, "1/2d"},
                         Case{0.1f, 12, "1/2d"}, Case{0.2f, 10, "1/2"}, Case{0.3f, 9, "1/4d"}, Case{0.4f, 11, "1/2t"},
                         Case{0.5f, 7, "1/4"}, Case{0.55f, 6, "1/8d"}, Case{0.6f, 8, "1/4t"}, Case{0.65f, 4, "1/8"},
                         Case{0.7f, 3, "1/16d"}, Case{0.75f, 5, "1/8t"}, Case{0.8f, 1, "1/16"}, Case{0.85f, 2, "1/16t"},
                         Case{0.88f, 0, "1/32"}, Case{1.0f, 0, "1/32"}, Case{-3.0f, 13, "1/1"}, Case{7.0f, 0, "1/32"}})
    {
        EXPECT_EQ(modknobs::syncedRateRow(c.knob), c.row) << c.knob;
        // Goes the whole way round: the knob gives a row, the row is stored as a quotient of 13,
        // and DelayBPM must name the same note from that quotient.
        EXPECT_EQ(narrow(DelayBPM().getBPMName(modknobs::syncedNoteValue(c.knob))), c.note) << c.knob;
    }
    // Every stored quotient k/13 must lead DelayBPM back to row k.
    for (int k = 0; k <= 13; ++k)
        EXPECT_EQ(DelayBPM::rowOf(static_cast<float>(k) / 13.0f), k) << k;
    // Pins the exact float for row 12, the 1/2d row that the chorus starts on.
    EXPECT_EQ(static_cast<float>(12) / 13.0f, 0.923076928f);
}

TEST(ModulationFirstSetRows, ChoicesLevelAndFilterLaws)
{
    struct Choice
    {
        float knob;
        int wave;
        int fourWay;
    };
    // One knob value means different things to the two laws: 0.001 is already the second wave but
    // still the first of four choices. Past the last code both stay on their last choice.
    for (const Choice c : {Choice{0.0f, 0, 0}, Choice{0.001f, 1, 0}, Choice{0.002f, 7, 1}, Choice{0.003f, 8, 2},
                           Choice{0.004f, 8, 3}, Choice{1.0f, 8, 3}})
    {
        EXPECT_EQ(modknobs::waveType(c.knob), c.wave) << c.knob;
        EXPECT_EQ(modknobs::fourWayChoice(c.knob), c.fourWay) << c.knob;
    }
    // Up to half, the gain is twice the knob, so 0.25 gives 0.5 and the middle is unity. Full knob
    // is +12 dB, or 10^(12/20) = 3.981.
    struct Level
    {
        float knob;
        float gain;
    };
    // Tolerance: single-precision powers of ten.
    for (const Level l :
         {Level{0.0f, 0.0f}, Level{0.1f, 0.2f}, Level{0.25f, 0.5f}, Level{0.5f, 1.0f}, Level{1.0f, 3.9810717f}})
        EXPECT_NEAR(modknobs::levelGain(l.knob), l.gain, 1e-5f) << l.knob;
    EXPECT_FLOAT_EQ(modknobs::lowCutHz(0.0f), 20.0f);
    EXPECT_FLOAT_EQ(modknobs::lowCutHz(1.0f), 500.0f);
    // The tone knob is a tilt around its middle: at full, the high shelf gains 8 dB while the low
    // shelf loses 8 dB.
    EXPECT_FLOAT_EQ(modknobs::toneLowShelfDb(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(modknobs::toneHighShelfDb(1.0f), 8.0f);
    EXPECT_FLOAT_EQ(modknobs::toneLowShelfDb(1.0f), -8.0f);
}

TEST(ModulationFirstSetFrame, ChorusDefaultsFollowTheTempo)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Chorus fx;
    EXPECT_TRUE(fx.synced());
    EXPECT_EQ(narrow(fx.getParameterText(F::Sync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), "1/2d");
    // A dotted half note is three beats, which take 3 s at 60 BPM, so the sweep runs at 1/3 Hz. At
    // 120 BPM it takes 1.5 s, giving the 2/3 Hz below.
    EXPECT_NEAR(fx.rateHz(), 1.0f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(fx.noteValue(), 12.0f / 13.0f);

    fx.setBpm(120.0f);
    EXPECT_NEAR(fx.rateHz(), 2.0f / 3.0f, 1e-6f);
    // Tempi of 0 or less are ignored.
    fx.setBpm(0.0f);
    fx.setBpm(-60.0f);
    EXPECT_NEAR(fx.rateHz(), 2.0f / 3.0f, 1e-6f);

    for (const auto& [knob, note] : {std::pair{0.05f, "1/2d"}, std::pair{0.88f, "1/32"}})
    {
        fx.setParameter(F::Rate, knob);
        EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), note) << knob;
    }

    // Returns to the starting tempo and rate knob, so that switching the sync off is what changes
    // the rate.
    fx.setBpm(60.0f);
    fx.setParameter(F::Rate, 0.1f);
    fx.setParameter(F::Sync, 0.0f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Sync)), "OFF");
    // The free law is 0.01 + 5.99x Hz, and a knob of 0.1 gives 0.609.
    EXPECT_NEAR(fx.rateHz(), 0.609f, 1e-6f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), "0.6 Hz");
    EXPECT_FLOAT_EQ(fx.mainLfo().getRate(), fx.rateHz());
}

TEST(ModulationFirstSetFrame, SharedKnobTexts)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Chorus fx;
    struct Case
    {
        int index;
        float x;
        const char* text;
    };
    // The cases run on one effect and leave their knobs set. Wave ends on the rounded pulse, type
    // 8, and knob 4 ends on 2.5 Hz, which the two sweep checks after the loop rely on.
    for (const Case c :
         {Case{F::Wave, 0.0f, "Triangle"}, Case{F::Wave, 0.001f, "Sine"}, Case{F::Wave, 0.002f, "Pulse"},
          Case{F::Wave, 0.003f, "Rounded Pulse"}, Case{F::LowCut, 0.0f, "0 Hz"}, Case{F::LowCut, 1.0f, "500 Hz"},
          Case{F::Level, 0.5f, "5.0"}, Case{F::Tone, 0.3f, "3.0"}, Case{F::Knob4, 0.5f, "2.5 Hz"}})
    {
        fx.setParameter(c.index, c.x);
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index << " " << c.x;
    }
    EXPECT_EQ(fx.mainLfo().getType(), 8);
    EXPECT_FLOAT_EQ(fx.secondLfo().getRate(), 2.5f);

    // Indices outside the table: ignored, 0 and an empty text.
    for (int index : {-1, 13, 100})
    {
        // Valid indices are 0 to 12, so 13 is the first one outside.
        fx.setParameter(index, 0.7f);
        EXPECT_EQ(fx.getParameter(index), 0.0f);
        EXPECT_TRUE(fx.getParameterText(index).empty());
    }
    EXPECT_EQ(fx.getNumParameters(), 13);
    FxCapability cap;
    fx.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
}

TEST(ModulationFirstSetFrame, OnlyOneOrTwoChannelsAreWritten)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Chorus fx;
    fxdrive::switchOn(fx, 2);
    for (int pointers : {3, 4})
    {
        ChannelPointerDriver drive(pointers, 256);
        for (auto& channel : drive.in)
            channel = testsupport::noise(256);
        // The second argument is the value the outputs hold beforehand. Finding 5 everywhere
        // afterwards shows that a block with three or four channels leaves them untouched.
        drive.run(fx, 5.0f);
        for (const auto& channel : drive.out)
            for (float v : channel)
                ASSERT_EQ(v, 5.0f) << pointers << " channels";
    }
    ChannelPointerDriver empty(2, 1);
    // Filled in by hand to pass a block of zero samples while the pointers still lead to real
    // buffers. The one sample behind them must stay 0.
    IFxCommon::ProcessParam param;
    float* ins[2] = {empty.in[0].data(), empty.in[1].data()};
    float* outs[2] = {empty.out[0].data(), empty.out[1].data()};
    param.iChannels = 2;
    param.iSamples = 0;
    param.ppInputs = ins;
    param.ppOutputs = outs;
    fx.process(param);
    EXPECT_EQ(empty.out[0][0], 0.0f);
}

// Left minus right of a stereo block whose two inputs are the same.
float stereoDifference(float stereoPhase)
{
    // Sets no sample rate of its own, so the calling test must have a RateScope in force.
    fxMivoMod1Chorus fx;
    fx.setParameter(F::Sync, 0.0f);
    fx.setParameter(F::Rate, 1.0f);
    fx.setParameter(F::Depth, 1.0f);
    fx.setParameter(fxMivoMod1Chorus::StereoPhase, stereoPhase);
    fxdrive::switchOn(fx, 2);
    ChannelPointerDriver drive(2, 4096);
    drive.in[0] = testsupport::noise(4096);
    drive.in[1] = drive.in[0];
    float difference = 0.0f;
    // Twenty blocks are 81920 samples, about 1.9 s at 44100 Hz. At the 6 Hz of a full rate knob
    // that covers some eleven sweeps, so the largest difference is not missed.
    for (int block = 0; block < 20; ++block)
    {
        drive.run(fx);
        for (size_t j = 0; j < drive.out[0].size(); ++j)
            difference = std::max(difference, std::fabs(drive.out[0][j] - drive.out[1][j]));
    }
    return difference;
}

TEST(ModulationFirstSetFrame, StereoPhaseSweepsTheRightChannelApart)
{
    testsupport::RateScope rate(44100.0f);
    // Same input on both sides: without a phase shift both channels sweep alike.
    EXPECT_LT(stereoDifference(0.0f), 1e-6f);
    EXPECT_GT(stereoDifference(1.0f), 0.05f);
}

TEST(ModulationFirstSetFrame, OutputMixesDryAndWetWithSmoothedMixAndLevel)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod1Phaser fx;
    // Mix 0 and level 1.0 (+12 dB): the dry input alone, four times louder once the glides settle.
    fx.setParameter(F::Mix, 0.0f);
    fx.setParameter(F::Level, 1.0f);
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver drive(1, 4096);
    drive.in[0] = testsupport::noise(4096);
    drive.run(fx);
    // Skips the first 2048 samples, about 46 ms, in which mix and level are still gliding to their
    // new values.
    for (int j = 2048; j < 4096; ++j)
        ASSERT_NEAR(drive.out[0][static_cast<size_t>(j)], 3.9810717f * drive.in[0][static_cast<size_t>(j)], 1e-4f) << j;
}
} // namespace modulation_first_set_frame_test
