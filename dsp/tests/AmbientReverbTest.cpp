// The ambient reverb: its types and what each runs, the size's three
// settings, the modulated delay's sweep, the dry path, and the shimmer loop
// judged by levels (an octave above the played note) rather than samples.
#include "ChannelPointerDriver.h"
#include "DspTestSupport.h"
#include "ORBA/Reverb/Freeverb/fxAmbientReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace ambient_reverb_test
{
using testsupport::RateScope;

// Level of one frequency in a block (Goertzel), as an amplitude.
double levelAt(const std::vector<float>& x, size_t from, double hz, double rate)
{
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < x.size(); ++i)
    {
        const double s = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(x.size() - from);
}

// Mono blocks of `block` samples of `in` through the effect (switched on first).
std::vector<float> run(fxAmbientReverb& fx, const std::vector<float>& in, int block)
{
    fxdrive::switchOn(fx, 1);
    std::vector<float> out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(block)));
        float* ins[1] = {const_cast<float*>(in.data()) + at};
        float* outs[1] = {out.data() + at};
        IFxCommon::ProcessParam p{1, n, ins, outs, nullptr};
        fx.process(p);
    }
    return out;
}

TEST(AmbientReverb, StartsAsShimmer)
{
    fxAmbientReverb fx;
    EXPECT_EQ(fx.typeIndex(), fxAmbientReverb::Shimmer);
    EXPECT_EQ(fx.getParameterText(fxAmbientReverb::Type), L"Shimmer");
    EXPECT_TRUE(fx.runsShimmer());
    EXPECT_FALSE(fx.runsModulatedDelay());
    EXPECT_EQ(fx.getNumParameters(), 4);
}

TEST(AmbientReverb, TypeListPicksEachTypeAndItsStages)
{
    fxAmbientReverb fx;
    const auto list = fx.getParameterTypeAndValueList(fxAmbientReverb::Type);
    ASSERT_EQ(list.first, 1);
    ASSERT_EQ(list.second, (std::vector<float>{0.0f, 0.15f, 0.25f, 0.35f, 0.45f}));
    const struct
    {
        const wchar_t* text;
        bool shimmer, modulated, phaser;
    } expected[] = {
        {L"Plate", false, false, false},   {L"PlateMod", false, true, false}, {L"Shimmer", true, false, false},
        {L"Shine", true, true, false},     {L"Pherb", false, false, true},
    };
    for (size_t i = 0; i < 5; ++i)
    {
        fx.setParameter(fxAmbientReverb::Type, list.second[i]);
        EXPECT_EQ(fx.typeIndex(), static_cast<int>(i));
        EXPECT_EQ(fx.getParameterText(fxAmbientReverb::Type), expected[i].text);
        EXPECT_EQ(fx.runsShimmer(), expected[i].shimmer) << i;
        EXPECT_EQ(fx.runsModulatedDelay(), expected[i].modulated) << i;
        EXPECT_EQ(fx.runsPhaser(), expected[i].phaser) << i;
        EXPECT_FLOAT_EQ(fx.room().getwet(), fxAmbientReverb::kTypeRows[i].wet);
    }
    // 0.5 and above read "Pherb" but run the plain path on the last row loaded.
    for (float v : {0.5f, 0.9f, 1.0f})
    {
        fx.setParameter(fxAmbientReverb::Type, 0.15f);
        fx.setParameter(fxAmbientReverb::Type, v);
        EXPECT_EQ(fx.getParameterText(fxAmbientReverb::Type), L"Pherb") << v;
        EXPECT_FALSE(fx.runsShimmer() || fx.runsModulatedDelay() || fx.runsPhaser()) << v;
        EXPECT_FLOAT_EQ(fx.room().getwet(), 0.7f) << v; // PlateMod's row stays
    }
}

TEST(AmbientReverb, SizeSetsRoomShimmerGainAndSliceFeedback)
{
    const struct
    {
        float size, room, shimmer, feedback;
    } cases[] = {{0.0f, 0.82f, 0.3f, 0.8f}, {1.0f, 0.96f, 0.5f, 0.93f}, {0.5f, 0.89f, 0.4f, 0.865f}};
    for (const auto& c : cases)
    {
        fxAmbientReverb fx;
        fx.setParameter(fxAmbientReverb::Size, c.size);
        EXPECT_NEAR(fx.roomSizeGiven(), c.room, 1e-6f) << c.size;
        EXPECT_FLOAT_EQ(fx.shimmerGain(), c.shimmer) << c.size;
        EXPECT_FLOAT_EQ(fx.sliceDelay().getFeedback(), c.feedback) << c.size;
    }
}

TEST(AmbientReverb, ModulatedDelaySweepsAroundItsBaseOnceSettled)
{
    RateScope rate(44100.0f);
    fxAmbientReverb fx;
    fx.setParameter(fxAmbientReverb::Type, 0.15f);
    EXPECT_FLOAT_EQ(fx.modulatedDelay().baseDelay(), 92.61f);
    EXPECT_FLOAT_EQ(fx.modulatedDelay().targetDepth(), 26.46f);
    EXPECT_EQ(fx.modulatedDelay().smoothedDepth(), 0.0f);
    fxdrive::switchOn(fx, 1);
    fxdrive::ChannelPointerDriver drive(1, 441);
    // The depth moves 0.0005 of the way a sample: after 2 s it is within 1e-19 of its target.
    for (int b = 0; b < 200; ++b)
        drive.run(fx);
    float lowest = 1e9f, highest = -1e9f;
    for (int b = 0; b < 100; ++b) // one second: more than one whole 1.2 Hz cycle
    {
        drive.run(fx);
        lowest = std::min(lowest, fx.modulatedDelay().currentDelay());
        highest = std::max(highest, fx.modulatedDelay().currentDelay());
    }
    // Sampled once a block (10 ms): the extremes are met within a hundredth of the depth.
    EXPECT_NEAR(highest, 92.61f + 26.46f, 0.3f);
    EXPECT_NEAR(lowest, 92.61f - 26.46f, 0.3f);
}

TEST(AmbientReverb, MixZeroGivesTheInputAloneInEveryType)
{
    for (float type : {0.0f, 0.15f, 0.25f, 0.35f, 0.45f, 0.7f})
    {
        fxAmbientReverb fx;
        fx.setParameter(fxAmbientReverb::Mix, 0.0f);
        fx.setParameter(fxAmbientReverb::Type, type);
        const auto in = dsptest::fullScaleNoise(3000, 5);
        EXPECT_EQ(run(fx, in, 600), in) << type;
    }
}

TEST(AmbientReverb, OutputOverTheInputSoundsAsDistinctBuffers)
{
    fxAmbientReverb apart, over;
    fxdrive::switchOn(apart, 1);
    fxdrive::switchOn(over, 1);
    const auto in = dsptest::fullScaleNoise(1024, 9);
    std::vector<float> out(1024), io = in;
    float* ins[1] = {const_cast<float*>(in.data())};
    float* outs[1] = {out.data()};
    float* ios[1] = {io.data()};
    IFxCommon::ProcessParam a{1, 1024, ins, outs, nullptr}, o{1, 1024, ios, ios, nullptr};
    apart.process(a);
    over.process(o);
    EXPECT_EQ(out, io);
}

// The loop puts the room's output an octave up back into the room: a 220 Hz
// tone comes out with a strong 440 Hz partner in the shimmer types only.
TEST(AmbientReverb, ShimmerLoopAddsTheOctaveAbove)
{
    RateScope rate(44100.0f);
    const auto tone = dsptest::sine(44100 * 3, 220.0, 44100.0, 0.25f);
    struct Result
    {
        float type;
        double octaveShare;
    } results[] = {{0.0f, 0.0}, {0.25f, 0.0}, {0.35f, 0.0}};
    for (Result& r : results)
    {
        fxAmbientReverb fx;
        fx.setParameter(fxAmbientReverb::Mix, 1.0f);
        fx.setParameter(fxAmbientReverb::Type, r.type);
        const auto out = run(fx, tone, 512);
        const size_t from = 44100 * 2;
        r.octaveShare = levelAt(out, from, 440.0, 44100.0) / levelAt(out, from, 220.0, 44100.0);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
    }
    // A linear path (Plate) has nothing at the octave beyond leakage of the 220 Hz tone.
    EXPECT_LT(results[0].octaveShare, 0.01);
    EXPECT_GT(results[1].octaveShare, 0.05);
    EXPECT_GT(results[2].octaveShare, 0.05);
}

} // namespace ambient_reverb_test
