// The first-generation general and spring reverbs: type voicings and texts,
// room and tone mappings, the fixed early-reflection taps, the dry path, the
// spring's echo network and its two-channel dry term.
#include "DriveTestSupport.h"
#include "Filters/FiltBiquad.h"
#include "Fx/Reverb/Freeverb/FxFreeverb.h"
#include "Fx/Reverb/Freeverb/fxFreeverbSpring.h"

#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace first_gen_reverbs_test
{
using drivetest::RateScope;
using testsupport::noise;
using F = FxFreeverb;
using S = fxFreeverbSpring;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

// Runs `fx` switched on (past its fade-in) over one or two channels in
// blocks of `block`; returns the outputs.
std::vector<std::vector<float>> runChannels(IFxCommon& fx, std::vector<std::vector<float>> in, int block = 256)
{
    const int channels = static_cast<int>(in.size());
    const size_t length = in[0].size();
    std::vector<std::vector<float>> out(in.size(), std::vector<float>(length));
    std::vector<std::vector<float>> silence(in.size(), std::vector<float>(static_cast<size_t>(block)));
    auto runBlock = [&](std::vector<std::vector<float>>& from, std::vector<std::vector<float>>& to, size_t at, int n) {
        float* ins[2] = {from[0].data() + at, from[static_cast<size_t>(channels - 1)].data() + at};
        float* outs[2] = {to[0].data() + at, to[static_cast<size_t>(channels - 1)].data() + at};
        IFxCommon::ProcessParam p{channels, n, ins, outs, ins};
        fx.process(p);
    };
    fx.powerOn(true);
    for (int i = 0; i < 4; ++i) // past the power switch's fades
    {
        auto sink = silence;
        auto source = silence;
        runBlock(source, sink, 0, block);
    }
    for (size_t at = 0; at < length; at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(length - at, static_cast<size_t>(block)));
        auto source = in; // the effect may use its inputs as scratch
        runBlock(source, out, at, n);
    }
    return out;
}

// ---- FreeVerb ----

TEST(FreeVerb, DefaultsAreTheChamberAtHalfSize)
{
    F fx;
    drivetest::expectDefaultsAndIgnoredIndices(fx, {0.5f, 0.5f, 0.5f, 0.6f}, "FreeVerb");
    EXPECT_EQ(narrow(fx.getParameterText(F::Type)), "CHAM");
    EXPECT_FLOAT_EQ(fx.roomSizeGiven(), 0.8f);
    EXPECT_FLOAT_EQ(fx.voice().earlyGain(), 0.899f);
    EXPECT_FLOAT_EQ(fx.voice().reverbGain(), 0.899f);
    EXPECT_FLOAT_EQ(fx.outputLevel(), 0.5f);
    EXPECT_FLOAT_EQ(fx.toneCornerHz(), 4250.0f);
}

TEST(FreeVerb, TypeValuesPickTextAndVoicingApart)
{
    struct Case
    {
        float before, value;
        const char* text;
        float earlyGain; // of the voicing in force afterwards
    };
    const Case cases[] = {
        {0.7f, 0.5f, "CHAM", 0.999f},   // no voicing of its own: "ROOM" stays
        {0.6f, 0.0f, "PLATE", 0.899f},  // shows "PLATE", keeps "CHAM"
        {0.6f, 0.35f, "HALL", 0.499f},  // applies "PLATE", shows "HALL"
        {0.6f, 0.3f, "PLATE", 0.499f},  //
        {0.6f, 0.4f, "HALL", 0.699f},   //
        {0.3f, 0.6f, "CHAM", 0.899f},   //
        {0.3f, 0.7f, "ROOM", 0.999f},   //
        {0.3f, 0.41f, "HALL", 0.699f},  // 0.41f lies below 0.41 in double
        {0.3f, 1.0f, "ROOM", 0.499f},   // type 10: no voicing
        {0.7f, -1.0f, "PLATE", 0.999f}, // held to 0: no voicing
    };
    for (const Case& c : cases)
    {
        F fx;
        fx.setParameter(F::Type, c.before);
        fx.setParameter(F::Type, c.value);
        EXPECT_EQ(narrow(fx.getParameterText(F::Type)), c.text) << c.value;
        EXPECT_EQ(narrow(fx.getParameterText(F::Type, c.value)), c.text) << c.value;
        EXPECT_FLOAT_EQ(fx.voice().earlyGain(), c.earlyGain) << c.value;
        EXPECT_EQ(fx.getParameter(F::Type), c.value);
    }
}

TEST(FreeVerb, SizeSweepsTheRoomRangeOfTheVoicing)
{
    // {type, size, room, core feedback (room x 0.28 + 0.7)}
    const float cases[][4] = {{0.7f, 0.0f, 0.4f, 0.812f}, {0.3f, 1.0f, 0.96f, 0.9688f}, {0.6f, 0.5f, 0.8f, 0.924f}};
    for (const auto& c : cases)
    {
        F fx;
        fx.setParameter(F::Type, c[0]);
        fx.setParameter(F::Size, c[1]);
        EXPECT_FLOAT_EQ(fx.roomSizeGiven(), c[2]);
        EXPECT_NEAR(fx.voice().room().combFeedback(), c[3], 1e-6f);
        // The voicing re-applies the stored size within its own range.
        F other;
        other.setParameter(F::Size, c[1]);
        other.setParameter(F::Type, c[0]);
        EXPECT_FLOAT_EQ(other.roomSizeGiven(), c[2]);
    }
}

TEST(FreeVerb, ToneCornerAndFixedTapsAtEveryRate)
{
    F fx;
    fx.setParameter(F::Tone, 0.0f);
    EXPECT_FLOAT_EQ(fx.toneCornerHz(), 500.0f);
    fx.setParameter(F::Tone, 1.0f);
    EXPECT_FLOAT_EQ(fx.toneCornerHz(), 8000.0f);
    const int taps[] = {149, 517, 471, 142, 43, 104};
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
    {
        RateScope scope(rate);
        F at;
        at.setSampleRate(rate);
        at.fxOnSampleRateChanged();
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(at.voice().reflections().delay(k), taps[k]) << rate;
        EXPECT_EQ(at.voice().reflections().length(), 2048);
    }
}

TEST(FreeVerb, LevelZeroLeavesTheDrySignalAloneOnEitherChannelCount)
{
    for (int channels : {1, 2})
    {
        F fx;
        fx.setParameter(F::Level, 0.0f);
        std::vector<std::vector<float>> in;
        for (int ch = 0; ch < channels; ++ch)
            in.push_back(noise(4096, 7u + static_cast<unsigned>(ch)));
        const auto out = runChannels(fx, in);
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ(out[static_cast<size_t>(ch)], in[static_cast<size_t>(ch)]) << channels;
    }
    // At the default level the reverb joins the dry signal.
    F fx;
    const auto in = noise(4096, 3u);
    const auto out = runChannels(fx, {in});
    EXPECT_NE(out[0], in);
}

// ---- SpringReverb ----

TEST(SpringReverb, DefaultsAndKnobMappings)
{
    S fx;
    drivetest::expectDefaultsAndIgnoredIndices(fx, {0.4f, 0.4f, 0.6f, 0.0f}, "SpringReverb");
    EXPECT_FLOAT_EQ(fx.roomSizeGiven(), 0.864f);
    EXPECT_NEAR(fx.tail().getroomsize(), 0.864f, 1e-6f);
    EXPECT_FLOAT_EQ(fx.mixGain(), 0.2f);
    // {tone, cutoff Hz}: 5500 a(x) + 500 with the audio taper.
    const std::pair<float, float> tones[] = {{0.0f, 500.0f}, {0.6f, 2661.74f}, {1.0f, 5993.46f}};
    for (const auto& [x, hz] : tones)
    {
        fx.setParameter(S::Tone, x);
        EXPECT_NEAR(fx.cutoffHz(), hz, 0.05f) << x;
    }
    fx.setParameter(S::Mix, 1.0f);
    EXPECT_FLOAT_EQ(fx.mixGain(), 0.5f);
    fx.setParameter(S::Room, 1.0f);
    EXPECT_FLOAT_EQ(fx.roomSizeGiven(), 0.96f);
}

TEST(SpringReverb, MixZeroPassesEachChannelsOwnInput)
{
    for (int channels : {1, 2})
    {
        S fx;
        fx.setParameter(S::Mix, 0.0f);
        std::vector<std::vector<float>> in;
        for (int ch = 0; ch < channels; ++ch)
            in.push_back(noise(4096, 11u + static_cast<unsigned>(ch)));
        const auto out = runChannels(fx, in, 700);
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_EQ(out[static_cast<size_t>(ch)], in[static_cast<size_t>(ch)]) << channels;
    }
}

TEST(SpringReverb, FirstEchoComesFromTheShortestTap)
{
    RateScope scope(44100.0f);
    S fx;
    FiltBiquad peak;
    peak.setPK(15.0f, 3550.0f, 0.19f);
    std::vector<float> impulse(64, 0.0f), response(64);
    impulse[0] = 1.0f;
    peak.vDSP_process(impulse.data(), response.data(), 64);

    fx.powerOn(true);
    std::vector<float> silence(64, 0.0f), sink(64);
    for (int i = 0; i < 16; ++i) // past the power switch's fades
    {
        auto source = silence;
        drivetest::runBlock(fx, source.data(), sink.data(), 64);
    }
    fx.reset(); // an empty ring, so that only this impulse feeds it
    auto source = impulse;
    drivetest::runBlock(fx, source.data(), sink.data(), 64);
    const float* echoes = fx.lastEchoes();
    for (int i = 0; i < 43; ++i)
        ASSERT_EQ(echoes[i], 0.0f) << i;
    EXPECT_FLOAT_EQ(echoes[43], 0.439657f * (response[0] * fxFreeverbSpring::kInputScale));
}

TEST(SpringReverb, OppositeChannelsLeaveTheRingEmptyButFeedTheTail)
{
    S fx;
    const auto left = noise(2048, 5u);
    std::vector<float> right(left.size());
    for (size_t i = 0; i < left.size(); ++i)
        right[i] = -left[i];
    const auto out = runChannels(fx, {left, right});
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(fx.lastEchoes()[i], 0.0f) << i;
    // The tail sounds: the output is more than the dry inputs.
    EXPECT_NE(out[0], left);
    EXPECT_NE(out[1], right);
}

TEST(SpringReverb, ReservedKnobChangesNothing)
{
    const auto in = noise(4096, 9u);
    S a, b;
    b.setParameter(S::Reserved, 0.9f);
    EXPECT_EQ(b.getParameter(S::Reserved), 0.9f);
    EXPECT_EQ(runChannels(a, {in}), runChannels(b, {in}));
}

} // namespace first_gen_reverbs_test
