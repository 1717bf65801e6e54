// The acoustic reverbs of both generations and the digital reverb: the room
// knob's regions, the type rows and what stays in force, the rate-following
// taps, levels and texts, and the dry path (also with the outputs written
// over the inputs).
#include "ChannelPointerDriver.h"
#include "DspTestSupport.h"
#include "Fx/Reverb/Freeverb/FxRevbAcoustic.h"
#include "ORBA/Reverb/Freeverb/FxDigitalReverb.h"
#include "ORBA/Reverb/Freeverb/FxRevbAcousticOrba.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pedal_reverb_test
{
using testsupport::RateScope;

// revmodel stores its knobs scaled and returns them unscaled: float rounding only.
constexpr float kKnobTolerance = 1e-6f;

struct AcousticFlavour
{
    const char* name;
    std::function<std::unique_ptr<AcousticReverbFrame>()> make;
    const wchar_t* givenLevelText; // the text of a given 0.5 at index 0
};

const AcousticFlavour kAcoustic[] = {
    {"AcousticReverb", [] { return std::make_unique<FxRevbAcoustic>(); }, L"5.0"},
    {"ORBA.AcousticReverb", [] { return std::make_unique<FxRevbAcousticOrba>(); }, L"0.0dB"},
};

struct RegionCase
{
    float knob;
    int region;
    float t;
    float room, damp;
};

TEST(AcousticReverb, RoomKnobPicksRegionPlaceAndRoom)
{
    const RegionCase cases[] = {
        {0.26f, 1, 0.0f, 0.4f, 0.8f},
        {0.7f, 2, 0.0f, 0.82f, 0.14f},
        {0.0f, 0, 0.0f, 0.82f, 0.2f},
        {1.0f, 2, 1.0f, 0.96f, 0.08f},
        {0.48f, 1, 0.5f, 0.6f, 0.75f},
    };
    for (const AcousticFlavour& f : kAcoustic)
        for (const RegionCase& c : cases)
        {
            auto fx = f.make();
            fx->setParameter(AcousticReverbFrame::Room, c.knob);
            const std::string where = std::string(f.name) + " knob " + std::to_string(c.knob);
            EXPECT_EQ(AcousticReverbFrame::regionOf(static_cast<double>(c.knob)), c.region) << where;
            EXPECT_NEAR(AcousticReverbFrame::placeInRegion(static_cast<double>(c.knob)), c.t, 1e-6f) << where;
            EXPECT_NEAR(fx->voice().room().getroomsize(), c.room, kKnobTolerance) << where;
            EXPECT_NEAR(fx->voice().room().getdamp(), c.damp, kKnobTolerance) << where;
            EXPECT_FLOAT_EQ(fx->getParameter(AcousticReverbFrame::Room), c.knob) << where;
        }
    // Just below the first boundary the room is nearly the top of region A.
    FxRevbAcoustic fx;
    fx.setParameter(AcousticReverbFrame::Room, 0.2599f);
    EXPECT_NEAR(fx.voice().room().getroomsize(), 0.96f, 1e-3f);
    EXPECT_FLOAT_EQ(fx.voice().earlyGain(), 0.499f);
    EXPECT_FLOAT_EQ(fx.voice().reverbGain(), 0.999f);
}

TEST(AcousticReverb, LevelAndTexts)
{
    const struct
    {
        float knob, gain;
    } levels[] = {{0.5f, 1.0f}, {0.0f, 0.12589254f}, {1.0f, 7.9432823f}};
    for (const AcousticFlavour& f : kAcoustic)
    {
        auto fx = f.make();
        for (const auto& l : levels)
        {
            fx->setParameter(AcousticReverbFrame::Level, l.knob);
            EXPECT_NEAR(fx->outputLevel(), l.gain, l.gain * 1e-6f) << f.name;
        }
        fx->setParameter(AcousticReverbFrame::Level, 0.5f);
        EXPECT_EQ(fx->getParameterText(AcousticReverbFrame::Level), L"0.0dB") << f.name;
        EXPECT_EQ(fx->getParameterText(AcousticReverbFrame::Level, 0.5f), f.givenLevelText) << f.name;
        EXPECT_EQ(fx->getParameterText(AcousticReverbFrame::Room, 0.26f), L"2.6") << f.name;
        EXPECT_EQ(fx->getNumParameters(), 3);
    }
}

// A stereo block whose inputs are also its outputs, against distinct buffers:
// the dry terms come from copies, so both give the same samples.
TEST(PedalReverbs, OutputsOverTheInputsSoundAsDistinctBuffers)
{
    const std::function<std::unique_ptr<FxCommon>()> makers[] = {
        [] { return std::make_unique<FxRevbAcoustic>(); },
        [] { return std::make_unique<FxRevbAcousticOrba>(); },
        [] { return std::make_unique<FxDigitalReverb>(); },
    };
    for (const auto& make : makers)
    {
        auto distinct = make();
        auto aliased = make();
        fxdrive::switchOn(*distinct);
        fxdrive::switchOn(*aliased);
        const auto left = dsptest::fullScaleNoise(700, 3);
        const auto right = dsptest::fullScaleNoise(700, 4);
        std::vector<float> outL(700), outR(700);
        std::vector<float> ioL = left, ioR = right;
        float* ins[2] = {const_cast<float*>(left.data()), const_cast<float*>(right.data())};
        float* outs[2] = {outL.data(), outR.data()};
        float* io[2] = {ioL.data(), ioR.data()};
        IFxCommon::ProcessParam apart{2, 700, ins, outs, nullptr};
        IFxCommon::ProcessParam over{2, 700, io, io, nullptr};
        distinct->process(apart);
        aliased->process(over);
        for (size_t i = 0; i < 700; ++i)
        {
            ASSERT_EQ(outL[i], ioL[i]) << i;
            ASSERT_EQ(outR[i], ioR[i]) << i;
        }
    }
}

TEST(DigitalReverb, TapDelaysFollowTheRate)
{
    const struct
    {
        float rate;
        int taps[6];
    } cases[] = {
        {22050.0f, {74, 258, 235, 71, 21, 52}},       {32000.0f, {108, 375, 341, 103, 31, 75}},
        {44100.0f, {149, 517, 471, 142, 43, 104}},    {48000.0f, {162, 562, 512, 154, 46, 113}},
        {88200.0f, {298, 1034, 942, 284, 86, 208}},   {96000.0f, {324, 1125, 1025, 309, 93, 226}},
    };
    for (const auto& c : cases)
    {
        RateScope rate(c.rate);
        FxDigitalReverb fx;
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(FxDigitalReverb::tapDelayAt(k, c.rate), c.taps[k]) << c.rate << " tap " << k;
            EXPECT_EQ(fx.voice().reflections().delay(k), c.taps[k]) << c.rate << " tap " << k;
        }
    }
}

TEST(DigitalReverb, TypeRowsAndWhatStaysInForce)
{
    FxDigitalReverb fx;
    EXPECT_EQ(fx.typeInForce(), 4); // the default 0.41, "CHAMBER"
    EXPECT_EQ(fx.getParameterText(FxDigitalReverb::Type), L"CHAMBER");
    const auto list = fx.getParameterTypeAndValueList(FxDigitalReverb::Type);
    EXPECT_EQ(list.first, 1);
    EXPECT_EQ(list.second, (std::vector<float>{0.35f, 0.45f, 0.55f, 0.65f}));
    const wchar_t* names[] = {L"ROOM", L"CHAMBER", L"HALL", L"PLATE"};
    for (int i = 0; i < 4; ++i)
    {
        fx.setParameter(FxDigitalReverb::Type, list.second[static_cast<size_t>(i)]);
        EXPECT_EQ(fx.typeInForce(), 3 + i);
        EXPECT_EQ(fx.getParameterText(FxDigitalReverb::Type), names[i]);
        EXPECT_FLOAT_EQ(fx.voice().room().getdamp(), FxDigitalReverb::kTypeRows[i].damp);
    }
    // Outside the rows the text changes but the type in force stays.
    const struct
    {
        float value;
        const wchar_t* text;
    } outside[] = {{0.2f, L"ROOM"}, {0.0f, L"ROOM"}, {0.75f, L"PLATE"}, {1.0f, L"PLATE"}};
    for (const auto& o : outside)
    {
        fx.setParameter(FxDigitalReverb::Type, 0.35f);
        fx.setParameter(FxDigitalReverb::Type, o.value);
        EXPECT_EQ(fx.typeInForce(), 3) << o.value;
        EXPECT_EQ(fx.getParameterText(FxDigitalReverb::Type), o.text) << o.value;
        EXPECT_NEAR(fx.voice().room().getdamp(), 0.8f, kKnobTolerance) << o.value;
    }
}

TEST(DigitalReverb, SizeSweepsTheRangeOfTheTypeInForce)
{
    FxDigitalReverb fx;
    fx.setParameter(FxDigitalReverb::Type, 0.35f); // ROOM 0.4..0.8
    fx.setParameter(FxDigitalReverb::Size, 0.5f);
    EXPECT_NEAR(fx.roomSizeGiven(), 0.6f, 1e-6f);
    fx.setParameter(FxDigitalReverb::Type, 0.55f); // HALL 0.82..0.96, the stored size again
    EXPECT_NEAR(fx.roomSizeGiven(), 0.89f, 1e-6f);
    EXPECT_NEAR(fx.voice().room().getroomsize(), 0.89f, kKnobTolerance);
    fx.setParameter(FxDigitalReverb::Type, 0.9f); // no row: HALL stays for the next size
    fx.setParameter(FxDigitalReverb::Size, 1.0f);
    EXPECT_NEAR(fx.roomSizeGiven(), 0.96f, 1e-6f);
}

TEST(DigitalReverb, MixZeroLeavesTheDrySignalAlone)
{
    for (int channels : {1, 2})
    {
        FxDigitalReverb fx;
        fx.setParameter(FxDigitalReverb::Mix, 0.0f);
        fxdrive::switchOn(fx, channels);
        fxdrive::ChannelPointerDriver drive(channels, 1000);
        for (int ch = 0; ch < channels; ++ch)
            drive.in[static_cast<size_t>(ch)] = dsptest::fullScaleNoise(1000, 10u + static_cast<unsigned>(ch));
        for (int b = 0; b < 3; ++b)
        {
            drive.run(fx);
            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ(drive.out[static_cast<size_t>(ch)], drive.in[static_cast<size_t>(ch)]) << channels;
        }
    }
}

// A mono block feeds the reflections with its one input; a stereo block with
// both inputs' mean, and the same reflections reach both outputs.
TEST(PedalReverbs, StereoFeedsTheMeanMonoTheLeftInput)
{
    FxRevbAcousticOrba mono, stereo;
    fxdrive::switchOn(mono, 1);
    fxdrive::switchOn(stereo, 2);
    fxdrive::ChannelPointerDriver one(1, 2048), two(2, 2048);
    one.in[0] = dsptest::fullScaleNoise(2048, 7);
    two.in[0] = one.in[0];
    two.in[1] = one.in[0];
    one.run(mono);
    two.run(stereo);
    // The same signal in both channels gives the mono reflections and room on each side.
    double worst = 0.0;
    for (size_t i = 0; i < 2048; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(one.out[0][i]) - two.out[0][i]));
    // The two sides' room models are tuned apart, so only the left side equals the mono path.
    EXPECT_LT(worst, 1e-6);
}
} // namespace pedal_reverb_test
