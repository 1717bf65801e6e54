#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "MivoModulation/ModulationModule/ModulationOutputStage.h"
#include "MivoModulation/ModulationModule/fxMivoMod2AutoSwell.h"
#include "MivoModulation/ModulationModule/fxMivoMod2Pan.h"
#include "MivoModulation/ModulationModule/fxMivoMod2RingMod.h"
#include "MivoModulation/ModulationModule/fxMivoMod2Tremolo.h"
#include "ModulationTestSupport.h"
#include "Tables/Taper.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace modulation_second_set_frame_test
{
using F = MivoMod2Frame;
using fxdrive::ChannelPointerDriver;

using modtest::narrow;
using modtest::settle;

struct Module
{
    const char* name;
    std::function<std::unique_ptr<FxCommon>()> make;
};

const Module kModules[] = {
    {"Tremolo", [] { return std::make_unique<fxMivoMod2Tremolo>(); }},
    {"Pan", [] { return std::make_unique<fxMivoMod2Pan>(); }},
    {"RingMod", [] { return std::make_unique<fxMivoMod2RingMod>(); }},
    {"AutoSwell", [] { return std::make_unique<fxMivoMod2AutoSwell>(); }},
};

TEST(ModulationSecondSetLayout, WaveChoicesByModule)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float knob;
        int tremoloType;
        int panType;
        const char* text;
    };
    // The cuts are strict: 0.0005 already picks the second choice.
    for (const Case c : {Case{0.0f, 0, 0, "Triangle"}, Case{0.0004f, 0, 0, "Triangle"}, Case{0.0005f, 1, 1, "Sine"},
                         Case{0.001f, 1, 1, "Sine"}, Case{0.002f, 2, 7, "Pulse"}, Case{0.003f, 3, 8, "Rounded Pulse"},
                         Case{1.0f, 3, 8, "Rounded Pulse"}})
    {
        fxMivoMod2Tremolo tremolo;
        fxMivoMod2Pan pan;
        fxMivoMod2RingMod ring;
        fxMivoMod2AutoSwell swell;
        for (FxCommon* fx : std::initializer_list<FxCommon*>{&tremolo, &pan, &ring, &swell})
        {
            fx->setParameter(F::Wave, c.knob);
            EXPECT_EQ(narrow(fx->getParameterText(F::Wave)), c.text) << c.knob;
        }
        EXPECT_EQ(tremolo.mainLfo().getType(), c.tremoloType) << c.knob;
        EXPECT_EQ(ring.mainLfo().getType(), c.tremoloType) << c.knob;
        EXPECT_EQ(swell.tremoloLfo().getType(), c.tremoloType) << c.knob;
        EXPECT_EQ(pan.mainLfo().getType(), c.panType) << c.knob;
    }
}

TEST(ModulationSecondSetLayout, SyncedRateNotesAndTempo)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2Tremolo fx;
    EXPECT_TRUE(fx.synced());
    EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), "1/2d");
    EXPECT_FLOAT_EQ(fx.noteValue(), 12.0f / 13.0f);
    struct Case
    {
        float knob;
        const char* note;
    };
    for (const Case c :
         {Case{0.05f, "1/2d"}, Case{0.0f, "1/1"}, Case{0.4f, "1/2t"}, Case{0.88f, "1/32"}, Case{1.0f, "1/32"}})
    {
        fx.setParameter(F::Rate, c.knob);
        EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), c.note) << c.knob;
    }
    // "1/1" at 60 BPM: a bar of 4 s.
    fx.setParameter(F::Rate, 0.0f);
    EXPECT_FLOAT_EQ(fx.rateHz(), 0.25f);
    EXPECT_FLOAT_EQ(fx.mainLfo().getRate(), 0.25f);
    // "1/4" at 120 BPM: half a second; the tempo change applies at once.
    fx.setParameter(F::Rate, 0.5f);
    fx.setBpm(120.0f);
    EXPECT_FLOAT_EQ(fx.rateHz(), 2.0f);
    EXPECT_FLOAT_EQ(fx.mainLfo().getRate(), 2.0f);
    // Tempi of 0 or less are ignored.
    fx.setBpm(0.0f);
    fx.setBpm(-10.0f);
    EXPECT_FLOAT_EQ(fx.rateHz(), 2.0f);

    // Sync from exactly 0.5; turning it off gives the free rate at once.
    fx.setParameter(F::Sync, 0.4999f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Sync)), "OFF");
    EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), "5.0 Hz");
    EXPECT_FLOAT_EQ(fx.mainLfo().getRate(), 5.0f);
    fx.setParameter(F::Sync, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(F::Sync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(F::Rate)), "1/4");
}

TEST(ModulationSecondSetLayout, DefaultsAndTextsOfEachModule)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        const char* module;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {"Tremolo", F::Sync, "ON"},     {"Tremolo", F::Rate, "1/2d"},      {"Tremolo", F::Knob4, "0.6 Hz"},
        {"Tremolo", F::Depth, "5.0"},   {"Tremolo", F::Level, "5.0"},      {"Pan", F::Knob4, "3.0 Hz"},
        {"Pan", F::Wave, "Triangle"},   {"RingMod", F::Sync, "OFF"},       {"RingMod", F::Rate, "0.5 Hz"},
        {"RingMod", F::Wave, "Sine"},   {"RingMod", F::Knob4, "220.9 Hz"}, {"AutoSwell", F::Rate, "1/2d"},
        {"AutoSwell", F::Knob4, "0.0"}, {"AutoSwell", F::Mix, "10.0"},     {"AutoSwell", F::Duty, "1.5"},
    };
    for (const Module& m : kModules)
    {
        std::unique_ptr<FxCommon> fx = m.make();
        EXPECT_EQ(fx->getNumParameters(), 9) << m.name;
        FxCapability cap;
        fx->capability(cap);
        EXPECT_EQ(cap, FxCapabilityAllChannels) << m.name;
        for (const Case& c : cases)
        {
            if (std::string(c.module) == m.name)
            {
                EXPECT_EQ(narrow(fx->getParameterText(c.index)), c.text) << m.name << " knob " << c.index;
            }
        }
        // Type 0 for every knob, the wave choice included.
        EXPECT_EQ(fx->getParameterTypeAndValueList(F::Wave).first, 0) << m.name;
        // Indices outside the layout: ignored, 0 and an empty text.
        for (int index : {-1, 9, 40})
        {
            fx->setParameter(index, 0.7f);
            EXPECT_EQ(fx->getParameter(index), 0.0f) << m.name;
            EXPECT_TRUE(fx->getParameterText(index).empty()) << m.name;
        }
    }
}

TEST(ModulationSecondSetLayout, LevelAndMixLaws)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2Tremolo fx;
    struct Level
    {
        float knob;
        float gain;
    };
    // Tolerance: single-precision powers of ten.
    for (const Level l : {Level{0.0f, 0.0f}, Level{0.125f, 0.25f}, Level{0.25f, 0.5f}, Level{0.2500001f, 0.5011872f},
                          Level{0.5f, 1.0f}, Level{1.0f, 3.9810717f}})
    {
        fx.setParameter(F::Level, l.knob);
        EXPECT_NEAR(fx.levelTarget(), l.gain, 1e-5f) << l.knob;
    }
    // The tremolo's mix runs the type 5 taper, unclipped at the top.
    fx.setParameter(F::Mix, 1.0f);
    EXPECT_NEAR(fx.mixTarget(), 1.0009f, 1e-4f);
    fx.setParameter(F::Mix, 0.5f);
    EXPECT_NEAR(fx.mixTarget(), 0.7029f, 1e-4f);
    fx.setParameter(F::Depth, 1.0f);
    EXPECT_NEAR(fx.mainLfo().getDepth(), 1.0009f, 1e-4f);
    EXPECT_EQ(fx.auxLfo().getDepth(), 1.0f);

    fxMivoMod2Pan pan;
    for (float knob : {0.0f, 1.0f})
    {
        pan.setParameter(F::Mix, knob);
        EXPECT_FLOAT_EQ(pan.mixTarget(), 0.99999f * knob + 0.00001f);
    }
}

TEST(ModulationSecondSetFrame, NewModuleFadesMixAndLevelInFromZero)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2Tremolo fx;
    EXPECT_EQ(fx.mixInUse(), 0.0f);
    EXPECT_EQ(fx.levelInUse(), 0.0f);
    // Past the switch's fade out, the first sample the module runs is one step of each glide.
    fx.powerOn(true);
    ChannelPointerDriver one(2, 1);
    for (int k = 0; k < 1000 && fx.levelInUse() == 0.0f; ++k)
        one.run(fx);
    EXPECT_FLOAT_EQ(fx.mixInUse(), 0.01f * fx.mixTarget());
    EXPECT_FLOAT_EQ(fx.levelInUse(), 0.01f * fx.levelTarget());

    // Tolerance: a float glide of 1 % per sample stalls within 50 ulp of its target.
    constexpr float kStall = 1e-5f;
    settle(fx);
    EXPECT_NEAR(fx.mixInUse(), fx.mixTarget(), kStall);
    // A power cycle fades the wet share in again but keeps the level.
    fx.reset();
    EXPECT_EQ(fx.mixInUse(), 0.0f);
    EXPECT_NEAR(fx.levelInUse(), 1.0f, kStall);
    one.run(fx);
    EXPECT_FLOAT_EQ(fx.mixInUse(), 0.01f * fx.mixTarget());
    // A tempo change restarts the LFOs and keeps the mix.
    settle(fx);
    fx.setBpm(90.0f);
    EXPECT_NEAR(fx.mixInUse(), fx.mixTarget(), kStall);
    EXPECT_EQ(fx.mainLfo().position(), 0);
    EXPECT_EQ(fx.mainLfo().rateInUse(), 0.0f);
    EXPECT_FLOAT_EQ(fx.mainLfo().getDepth(), taperGain(5, 0.5f));
}

TEST(ModulationSecondSetFrame, MixBlendsTheTonedWetWithTheDry)
{
    testsupport::RateScope rate(44100.0f);
    const std::vector<float> input = testsupport::noise(2048, 11);
    // No throb (depth 0): the wet signal is the input through the tone.
    TiltTone reference;
    reference.design(1.0f);
    std::vector<float> toned(input.size());
    reference.lowShelf.vDSP_process(input.data(), toned.data(), static_cast<int>(input.size()));
    reference.highShelf.vDSP_process(toned.data(), toned.data(), static_cast<int>(input.size()));

    struct Case
    {
        float mixKnob;
        float wetShare;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{1.0f, taperGain(5, 1.0f)}})
    {
        fxMivoMod2Tremolo fx;
        fx.setParameter(F::Depth, 0.0f);
        fx.setParameter(F::Tone, 1.0f);
        fx.setParameter(F::Mix, c.mixKnob);
        settle(fx, 1);
        ChannelPointerDriver drive(1, static_cast<int>(input.size()));
        drive.in[0] = input;
        drive.run(fx);
        // Tolerance: the settled float glides stall within 50 ulp (6e-6) of their targets.
        for (size_t j = 0; j < input.size(); ++j)
            ASSERT_NEAR(drive.out[0][j], c.wetShare * toned[j] + (1.0f - c.wetShare) * input[j], 2e-5f)
                << c.mixKnob << " at " << j;
    }
}

// The output of channel 0 for each of `windows` windows of `window` samples
// of a steady input of 1 on both channels (which must come out alike).
std::vector<std::vector<float>> dcWindows(FxCommon& fx, int windows, int window)
{
    std::vector<std::vector<float>> result;
    ChannelPointerDriver drive(2, window);
    drive.in[0] = fxdrive::step(window);
    drive.in[1] = drive.in[0];
    for (int w = 0; w < windows; ++w)
    {
        drive.run(fx);
        EXPECT_EQ(drive.out[0], drive.out[1]);
        result.push_back(drive.out[0]);
    }
    return result;
}

float swing(const std::vector<float>& window)
{
    const auto [low, high] = std::minmax_element(window.begin(), window.end());
    return *high - *low;
}

TEST(ModulationSecondSetTremolo, FullDepthSwingsFromSilenceToDouble)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2Tremolo fx;
    fx.setParameter(F::Sync, 0.0f);
    fx.setParameter(F::Wave, 0.001f);
    fx.setParameter(F::Rate, 0.5f); // 5 Hz
    fx.setParameter(F::Depth, 1.0f);
    fx.setParameter(fxMivoMod2Tremolo::SweepRate, 0.0f); // the sweep holds its start, +1
    settle(fx);
    // One tremolo period per window: the gain 1 + T reaches 1 +- 1.0009, then
    // the mix of 1.0009 adds -0.0009 of dry.
    for (const std::vector<float>& window : dcWindows(fx, 10, 8820))
    {
        const auto [low, high] = std::minmax_element(window.begin(), window.end());
        // Tolerance: the sine's samples miss its peaks by far less; the flat shelves round.
        EXPECT_NEAR(*low, 1.0009f * (1.0f - 1.0009f) - 0.0009f, 1e-4f);
        EXPECT_NEAR(*high, 1.0009f * (1.0f + 1.0009f) - 0.0009f, 1e-4f);
    }
}

TEST(ModulationSecondSetTremolo, SweepFadesTheThrobOutAndBackInverted)
{
    testsupport::RateScope rate(44100.0f);
    fxMivoMod2Tremolo fx;
    fx.setParameter(F::Sync, 0.0f);
    fx.setParameter(F::Wave, 0.001f);
    fx.setParameter(F::Rate, 1.0f); // 10 Hz: periods of 4410 samples
    fx.setParameter(F::Depth, 1.0f);
    fx.setParameter(fxMivoMod2Tremolo::SweepRate, 0.05f); // 0.1 Hz: zero at 2.5 s, -1 at 5 s
    fx.setParameter(F::Mix, 0.5f);
    settle(fx);
    fx.setBpm(60.0f); // both LFOs restart
    // Windows of one tremolo period: out - 1 = mix x T x S.
    const auto windows = dcWindows(fx, 51, 4410);
    const float full = 2.0f * taperGain(5, 0.5f) * 1.0009f;
    // Tolerance: the sweep moves by at most 2 % of its swing within a window.
    EXPECT_NEAR(swing(windows[50]), full, 0.02f * full);
    EXPECT_LT(swing(windows[25]), 0.07f * full);
    EXPECT_GT(swing(windows[10]), 0.7f * full);
    EXPECT_GT(swing(windows[40]), 0.7f * full);
    // At the same tremolo phase the throb of the sweep's far side is inverted.
    double product = 0.0, early = 0.0, late = 0.0;
    for (size_t j = 0; j < windows[2].size(); ++j)
    {
        const double a = windows[2][j] - 1.0;
        const double b = windows[50][j] - 1.0;
        product += a * b;
        early += a * a;
        late += b * b;
    }
    EXPECT_LT(product / std::sqrt(early * late), -0.99);
}

// Runs a block of one channel through arrays of two pointers; output 1 must stay untouched.
void expectOnlyOutputZero(FxCommon& fx, const char* name)
{
    ChannelPointerDriver drive(2, 600, true);
    drive.in[0] = testsupport::noise(600, 3);
    drive.in[1] = testsupport::noise(600, 4);
    drive.side = drive.in;
    float* ins[2] = {drive.in[0].data(), drive.in[1].data()};
    float* outs[2] = {drive.out[0].data(), drive.out[1].data()};
    float* sides[2] = {drive.side[0].data(), drive.side[1].data()};
    std::fill(drive.out[1].begin(), drive.out[1].end(), 5.0f);
    IFxCommon::ProcessParam param;
    param.iChannels = 1;
    param.iSamples = 600;
    param.ppInputs = ins;
    param.ppOutputs = outs;
    param.ppSideChainInputs = sides;
    fx.process(param);
    for (float v : drive.out[1])
        ASSERT_EQ(v, 5.0f) << name;
    EXPECT_GT(*std::max_element(drive.out[0].begin(), drive.out[0].end()), 0.0f) << name;
}

TEST(ModulationSecondSetFrame, ChannelCountsEachModuleServes)
{
    testsupport::RateScope rate(44100.0f);
    for (const Module& m : kModules)
    {
        std::unique_ptr<FxCommon> fx = m.make();
        // Mix 0 lets the dry (or delayed) signal through whatever the module does.
        fx->setParameter(F::Mix, 0.0f);
        settle(*fx, 2);
        expectOnlyOutputZero(*fx, m.name);
        // Three or four channels, or an empty block: nothing is written.
        for (int pointers : {3, 4})
        {
            ChannelPointerDriver drive(pointers, 256);
            for (auto& channel : drive.in)
                channel = testsupport::noise(256);
            drive.run(*fx, 5.0f);
            for (const auto& channel : drive.out)
                for (float v : channel)
                    ASSERT_EQ(v, 5.0f) << m.name << " " << pointers;
        }
    }
}

TEST(ModulationSecondSetFrame, StoppedFreeRateKeepsEveryWaveFinite)
{
    testsupport::RateScope rate(44100.0f);
    // Knob 2 at 0 with sync off asks each LFO for 0 Hz.
    for (const Module& m : kModules)
        for (float wave : {0.0f, 0.001f, 0.002f, 0.003f})
        {
            std::unique_ptr<FxCommon> fx = m.make();
            fx->setParameter(F::Sync, 0.0f);
            fx->setParameter(F::Rate, 0.0f);
            fx->setParameter(F::Wave, wave);
            fx->setParameter(F::Knob4, 0.0f);
            settle(*fx, 2);
            ChannelPointerDriver drive(2, 2048, true);
            drive.in[0] = testsupport::noise(2048, 5);
            drive.in[1] = testsupport::noise(2048, 6);
            drive.side = drive.in;
            for (int block = 0; block < 4; ++block)
            {
                drive.run(*fx);
                for (const auto& channel : drive.out)
                    for (float v : channel)
                        ASSERT_TRUE(std::isfinite(v)) << m.name << " wave " << wave;
            }
        }
}
} // namespace modulation_second_set_frame_test
