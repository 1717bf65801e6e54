// The stereo imager: the neutral 3 dB rise, width gains, mono below, panning,
// polarity and swap, a mono block.
#include "Mastering/fxStereoImaging.h"
#include "MasteringTestSupport.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mastering_stereo_imaging_test
{
using masteringtest::switchOn;

// Both sides must have the same length, as run() takes the sample count from the left one alone.
struct Stereo
{
    std::vector<float> left, right;
};

// Sends the whole signal through as one block. The input is taken by value because ProcessParam
// wants writable pointers, so callers can pass const signals and use them again afterwards.
Stereo run(fxStereoImaging& fx, Stereo in)
{
    Stereo out{std::vector<float>(in.left.size()), std::vector<float>(in.left.size())};
    float* ins[2] = {in.left.data(), in.right.data()};
    float* outs[2] = {out.left.data(), out.right.data()};
    IFxCommon::ProcessParam p;
    p.iChannels = 2;
    p.iSamples = static_cast<int>(in.left.size());
    p.ppInputs = ins;
    p.ppOutputs = outs;
    fx.process(p);
    return out;
}

// The phase is worked out from i for each sample, so no error builds up along the signal. The rate
// is fixed at 44100 Hz, and hz is true only in tests that run at that rate.
std::vector<float> tone(int n, double hz)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / 44100.0));
    return v;
}

constexpr size_t kSettled = 4000; // the 15 Hz mono-below low-pass has settled

TEST(MasteringStereoImaging, NeutralSettingsRaiseAMonoSignalBy3Db)
{
    testsupport::RateScope rate(44100.0f);
    fxStereoImaging fx;
    switchOn(fx, 2);
    const auto x = tone(8000, 1000.0);
    // Equal sides leave no side signal, so this measures the mid path alone, whatever the width.
    const Stereo out = run(fx, {x, x});
    for (size_t i = kSettled; i < x.size(); ++i)
    {
        // 2 x 0.707, as the decoding adds mid and side without a second 0.707
        ASSERT_NEAR(out.left[i], 1.414f * x[i], 1e-4f) << i;
        ASSERT_NEAR(out.right[i], 1.414f * x[i], 1e-4f) << i;
    }
}

TEST(MasteringStereoImaging, WidthGains)
{
    fxStereoImaging fx;
    // The lower end of the knob is -12 dB on the side signal, a factor of about 0.251, with the
    // mid left at full level.
    fx.setParameter(fxStereoImaging::Width, 0.0f);
    EXPECT_NEAR(fx.imaging().sideGain(), std::pow(10.0f, -12.0f / 20.0f), 1e-6f);
    EXPECT_EQ(fx.imaging().midGain(), 1.0f);
    // The upper end is +12 dB, a factor of about 3.98, and here the mid is lowered too. The
    // tolerance is wider than above because a float of this size has coarser steps.
    fx.setParameter(fxStereoImaging::Width, 1.0f);
    EXPECT_NEAR(fx.imaging().sideGain(), std::pow(10.0f, 12.0f / 20.0f), 1e-5f);
    EXPECT_NEAR(fx.imaging().midGain(), 0.707f, 1e-6f);
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::Width), L"12.0dB");
    fx.setParameter(fxStereoImaging::Width, 1.5f); // out of range: the DSP keeps its gains
    EXPECT_NEAR(fx.imaging().midGain(), 0.707f, 1e-6f);
}

TEST(MasteringStereoImaging, MonoBelowCorner)
{
    fxStereoImaging fx;
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::MonoBelow), L"1.0Hz");
    // The text shows the knob's own 1.0 Hz, but the filter runs no lower than 15 Hz. At the top of
    // the knob both agree on 430 Hz.
    EXPECT_EQ(fx.imaging().monoCorner(), 15.0f);
    fx.setParameter(fxStereoImaging::MonoBelow, 1.0f);
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::MonoBelow), L"430.0Hz");
    EXPECT_EQ(fx.imaging().monoCorner(), 430.0f);
}

TEST(MasteringStereoImaging, PositionTexts)
{
    fxStereoImaging fx;
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::LeftPosition), L"100.0L");
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::RightPosition), L"100.0R");
    // The letter belongs to the parameter and not to the direction, so dead centre reads 0.0L for
    // one and 0.0R for the other.
    fx.setParameter(fxStereoImaging::LeftPosition, 0.5f);
    fx.setParameter(fxStereoImaging::RightPosition, 0.5f);
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::LeftPosition), L"0.0L");
    EXPECT_EQ(fx.getParameterText(fxStereoImaging::RightPosition), L"0.0R");
}

TEST(MasteringStereoImaging, PanningPolarityAndSwap)
{
    testsupport::RateScope rate(44100.0f);
    // Signals well above the mono-below corner, different on each side.
    const auto a = tone(8000, 1000.0);
    const auto b = tone(8000, 3000.0);
    // Each variant gets a new effect with its settings made before switchOn(), so all have been
    // through the same silence when the tones start and can be compared sample by sample.
    auto runWith = [&](std::initializer_list<std::pair<int, float>> settings) {
        fxStereoImaging fx;
        for (const auto& s : settings)
            fx.setParameter(s.first, s.second);
        switchOn(fx, 2);
        return run(fx, {a, b});
    };
    // The reference for the other runs. Comparing with this instead of with the input takes the
    // neutral gain and the mono-below filter out of the question.
    const Stereo plain = runWith({});
    // Each side is sent fully to the opposite one, so the outputs trade places.
    const Stereo panned = runWith({{fxStereoImaging::LeftPosition, 1.0f}, {fxStereoImaging::RightPosition, 0.0f}});
    // Swap exchanges the sides once more, which undoes the crossed positions and gives the plain
    // result back.
    const Stereo back = runWith(
        {{fxStereoImaging::LeftPosition, 1.0f}, {fxStereoImaging::RightPosition, 0.0f}, {fxStereoImaging::Swap, 1.0f}});
    const Stereo inverted = runWith({{fxStereoImaging::InvertLeft, 1.0f}, {fxStereoImaging::InvertRight, 1.0f}});
    const Stereo centred =
        runWith({{fxStereoImaging::LeftPosition, 0.5f}, {fxStereoImaging::RightPosition, 0.5f}});
    for (size_t i = kSettled; i < a.size(); ++i)
    {
        // The panned runs are allowed float rounding, but the inverted ones below must match
        // exactly, since changing the sign of a float loses nothing.
        ASSERT_NEAR(panned.left[i], plain.right[i], 1e-6f);
        ASSERT_NEAR(panned.right[i], plain.left[i], 1e-6f);
        ASSERT_NEAR(back.left[i], plain.left[i], 1e-6f);
        ASSERT_NEAR(back.right[i], plain.right[i], 1e-6f);
        ASSERT_EQ(inverted.left[i], -plain.left[i]);
        ASSERT_EQ(inverted.right[i], -plain.right[i]);
        ASSERT_EQ(centred.left[i], plain.left[i]); // both centred: left unpanned
    }
}

TEST(MasteringStereoImaging, MonoFoldsBothSides)
{
    testsupport::RateScope rate(44100.0f);
    fxStereoImaging fx;
    fx.setParameter(fxStereoImaging::Mono, 1.0f);
    switchOn(fx, 2);
    // Two different tones, so the sides can only come out equal if they are really folded
    // together.
    const Stereo out = run(fx, {tone(8000, 1000.0), tone(8000, 2500.0)});
    // Starts at sample 0, unlike the other loops: the sides must match even while the filter is
    // still settling.
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i], out.right[i]);
}

TEST(MasteringStereoImaging, AMonoBlockIsBothSides)
{
    testsupport::RateScope rate(44100.0f);
    fxStereoImaging fx;
    // One channel from the power-on onwards, so the effect never sees a second side.
    switchOn(fx, 1);
    auto x = tone(8000, 1000.0);
    const auto out = masteringtest::runMono(fx, x);
    // The same 1.414 as for two equal sides, which shows that a single channel is treated as both
    // left and right.
    for (size_t i = kSettled; i < x.size(); ++i)
        ASSERT_NEAR(out[i], 1.414f * x[i], 1e-4f) << i;
}
} // namespace mastering_stereo_imaging_test
