// "mivo.IRLoader": the fresh block, conversion of a loaded response to the
// engine rate, the length control, pre-delay, cuts, and refused data.
#include "CabTestSupport.h"
#include "mivoAmp/mivoIRLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using cabtest::RateScope;

namespace
{
// A decaying 2048-sample response, as the import commands hand over: noise
// through a low-pass of a few hundred Hz (a cabinet's energy lies well below
// 5 kHz, which is what lets a linear-interpolation conversion keep its level).
std::vector<float> roomResponse(int n = 2048)
{
    std::vector<float> h = cabtest::noise(n, 3);
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        a = 0.9f * a + 0.1f * h[static_cast<size_t>(i)];
        b = 0.9f * b + 0.1f * a;
        h[static_cast<size_t>(i)] = b * std::exp(-static_cast<float>(i) / 300.0f);
    }
    return h;
}

bool load(mivoIRLoader& loader, std::vector<float> samples)
{
    return loader.setBinaryData(0, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
}

// Both channels of a stereo block.
std::vector<std::vector<float>> runStereo(mivoIRLoader& fx, const std::vector<float>& left,
                                          const std::vector<float>& right)
{
    std::vector<float> l = left, r = right, outL(left.size()), outR(right.size());
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {outL.data(), outR.data()};
    IFxCommon::ProcessParam p{2, static_cast<int>(left.size()), ins, outs, ins};
    fx.process(p);
    return {outL, outR};
}
} // namespace

TEST(mivoIRLoader, FreshBlockIsTheInputTwelveDecibelsDown)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    EXPECT_EQ(fx.workingLength(), 256);
    EXPECT_EQ(fx.appliedLength(), 256);
    cabtest::Driver drive(fx);
    drive.powerOnAndSettle();
    const auto in = cabtest::noise(1000);
    const auto out = drive.run(in);
    const float gain = std::pow(10.0f, -12.0f / 20.0f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i] * gain, 1e-6f) << i; // float rounding of the two products
}

TEST(mivoIRLoader, ConvertsA44100ResponseForA48000Engine)
{
    RateScope rate(48000.0f);
    mivoIRLoader fx;
    fx.setParameter(8, 44100.0f);
    ASSERT_TRUE(load(fx, roomResponse()));
    EXPECT_EQ(fx.getBinaryDataSize(0), 8192);
    // 2048 x 48000 / 44100 = 2229 samples; the energy ratio is near 44100 / 48000.
    EXPECT_NEAR(fx.workingLength(), 2229, 2);
    EXPECT_NEAR(fx.levelCorrection(), 0.919f, 0.01f);
    EXPECT_EQ(fx.appliedLength(), 2048);
    EXPECT_EQ(fx.getParameter(8), 44100.0f);

    fx.setParameter(8, -1.0f);
    EXPECT_EQ(fx.workingLength(), 2048);
    EXPECT_EQ(fx.levelCorrection(), 1.0f);
}

TEST(mivoIRLoader, SameRateLoadsTheSamplesAsTheyCame)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    fx.setParameter(8, 44100.0f);
    const auto h = roomResponse();
    ASSERT_TRUE(load(fx, h));
    EXPECT_EQ(fx.workingLength(), 2048);
    EXPECT_EQ(fx.levelCorrection(), 1.0f);
    fx.setParameter(5, 0.8f); // 0 dB
    cabtest::Driver drive(fx);
    drive.powerOnAndSettle();
    const auto out = drive.run(cabtest::impulse(2100));
    for (int i = 0; i < 2048; i += 111)
        EXPECT_NEAR(out[static_cast<size_t>(i)], h[static_cast<size_t>(i)], 1e-6f) << i;
    std::vector<float> back(2048);
    EXPECT_TRUE(fx.getBinaryData(0, back.data(), 8192));
    EXPECT_EQ(back, h);
}

TEST(mivoIRLoader, LengthControl)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    ASSERT_TRUE(load(fx, roomResponse()));
    struct Case
    {
        float x;
        int taps;
    };
    for (const Case c : {Case{0.0f, 64}, Case{0.5f, 1056}, Case{1.0f, 2048}, Case{-3.0f, 64}, Case{5.0f, 2048}})
    {
        fx.setParameter(7, c.x);
        EXPECT_EQ(fx.appliedLength(), c.taps) << c.x;
    }
    EXPECT_EQ(fx.getParameterText(7), L"500%");
}

TEST(mivoIRLoader, RefusesEmptyOrBrokenDataAndKeepsTheResponse)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    ASSERT_TRUE(load(fx, roomResponse(1000)));
    float some[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_FALSE(fx.setBinaryData(0, some, 0));
    EXPECT_FALSE(fx.setBinaryData(0, some, 6));
    EXPECT_FALSE(fx.setBinaryData(0, nullptr, 8));
    EXPECT_FALSE(fx.setBinaryData(1, some, 12));
    EXPECT_EQ(fx.getBinaryDataSize(0), 4000);
    EXPECT_EQ(fx.workingLength(), 1000);
    // A buffer shorter than the data is not written past.
    std::vector<float> small(10);
    EXPECT_FALSE(fx.getBinaryData(0, small.data(), 40));
    EXPECT_EQ(fx.getBinaryDataSize(1), 0);
}

TEST(mivoIRLoader, ResponseRateFromADocumentIsBounded)
{
    RateScope rate(48000.0f);
    mivoIRLoader fx;
    ASSERT_TRUE(load(fx, roomResponse()));
    // 1 Hz would ask for a 123-million-sample buffer; it counts as 8000 Hz.
    fx.setParameter(8, 1.0f);
    EXPECT_NEAR(fx.workingLength(), 2048 * 6, 4);
    EXPECT_EQ(fx.appliedLength(), 2048);
    fx.setParameter(8, 1.0e12f); // counts as 384000 Hz
    EXPECT_NEAR(fx.workingLength(), 2048 / 8, 2);
    EXPECT_EQ(fx.getParameter(8), 1.0e12f);
}

TEST(mivoIRLoader, PreDelayGlidesToTwentyMilliseconds)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    fx.setParameter(5, 0.8f);
    cabtest::Driver drive(fx);
    drive.powerOnAndSettle();
    fx.setParameter(6, 1.0f);
    EXPECT_EQ(fx.getParameterText(6), L"20.0ms");
    // 1 % per sample: within 0.0001 sample of 882 after about 1300 samples.
    drive.run(std::vector<float>(4096, 0.0f));
    const auto out = drive.run(cabtest::impulse(1024));
    EXPECT_FLOAT_EQ(out[882], 1.0f);
    EXPECT_EQ(out[881], 0.0f);
    EXPECT_EQ(out[883], 0.0f);
}

TEST(mivoIRLoader, CutsAndTheirTexts)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    EXPECT_EQ(fx.getParameterText(1), L"off");
    EXPECT_EQ(fx.getParameterText(3), L"off");
    fx.setParameter(1, 1.0f);
    EXPECT_EQ(fx.getParameterText(1), L"700Hz");
    fx.setParameter(3, 0.0f);
    EXPECT_EQ(fx.getParameterText(3), L"3.0kHz");
    fx.setParameter(5, 0.8f);
    cabtest::Driver drive(fx);
    drive.powerOnAndSettle();
    const auto h = drive.run(cabtest::impulse(8192));
    // Both cuts on: a 700 Hz high-pass and a 3 kHz low-pass (Q 1) in series.
    EXPECT_LT(cabtest::magnitudeDb(h, 100, 44100), -25.0);
    EXPECT_LT(cabtest::magnitudeDb(h, 12000, 44100), -25.0);
    // Between them the pass band; two Q 1 corners lift it by up to 2 dB.
    EXPECT_NEAR(cabtest::magnitudeDb(h, 1450, 44100), 0.0, 2.0);
    EXPECT_EQ(fx.getParameterText(5), L"0.0dB");
}

TEST(mivoIRLoader, BothChannelsPlayTheSameResponse)
{
    RateScope rate(44100.0f);
    mivoIRLoader fx;
    ASSERT_TRUE(load(fx, roomResponse()));
    fx.powerOn(true);
    std::vector<float> silence(2048, 0.0f);
    runStereo(fx, silence, silence);
    const auto in = cabtest::noise(512);
    const auto out = runStereo(fx, in, in);
    EXPECT_EQ(out[0], out[1]);
}
