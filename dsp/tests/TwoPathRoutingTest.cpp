// The two-path splitter, the mixers and the middle routing blocks: their
// laws and texts, the four-buffer behaviour and the engine's two buffers,
// with which path B mirrors path A and no block touches a third buffer.
#include "ORBA/System/fxMixer.h"
#include "ORBA/System/fxSplitter.h"
#include "ORBA2/System/fxMiddleFxInputRouting.h"
#include "ORBA2/System/fxMixerStereoOut.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace two_path_routing_test
{
constexpr int kSamples = 64;

// Four path buffers (A-left, A-right, B-left, B-right), each with its own
// fill, and the arrays a host passes.
struct Paths
{
    std::array<std::vector<float>, 4> in;
    std::array<std::vector<float>, 4> out;
    float* inputs[4];
    float* outputs[4];
    // The engine's arrays hold two pointers: a block that indexed a third
    // would read past them (and the address sanitizer would say so).
    float* engineInputs[2];
    float* engineOutputs[2];

    explicit Paths(int n = kSamples)
    {
        for (int k = 0; k < 4; ++k)
        {
            in[k].assign(static_cast<size_t>(n), 0.0f);
            out[k].assign(static_cast<size_t>(n), -7.0f); // untouched buffers keep this
            for (int i = 0; i < n; ++i)
                in[k][static_cast<size_t>(i)] = 0.1f * static_cast<float>(k + 1) + 0.001f * static_cast<float>(i);
            inputs[k] = in[k].data();
            outputs[k] = out[k].data();
        }
        for (int k = 0; k < 2; ++k)
        {
            engineInputs[k] = inputs[k];
            engineOutputs[k] = outputs[k];
        }
    }
    IFxCommon::ProcessParam param(int channels, int buffers)
    {
        IFxCommon::ProcessParam p;
        p.iChannels = channels;
        p.iSamples = static_cast<int>(in[0].size());
        const bool engine = buffers < 4;
        p.ppInputs = engine ? engineInputs : inputs;
        p.ppOutputs = engine ? engineOutputs : outputs;
        p.iBuffers = buffers;
        return p;
    }
};

// Switches on and runs silence until the fade-in has passed.
void switchOn(IFxCommon& fx)
{
    fx.powerOn(true);
    std::vector<float> silence[4];
    float* buffers[4];
    for (int k = 0; k < 4; ++k)
    {
        silence[k].assign(4096, 0.0f);
        buffers[k] = silence[k].data();
    }
    IFxCommon::ProcessParam p;
    p.iChannels = 2;
    p.iSamples = 4096;
    p.ppInputs = buffers;
    p.ppOutputs = buffers;
    p.iBuffers = 4;
    for (int block = 0; block < 4; ++block) // the switch fades out, then in, over blocks
        fx.process(p);
}

TEST(TwoPathSplitter, ThresholdsTextsAndCrossover)
{
    fxSplitter fx;
    EXPECT_EQ(fx.getNumParameters(), 4);
    const struct
    {
        float x;
        const wchar_t* route;
    } routes[] = {{0.0f, L"LeftOut"},
                  {0.00049f, L"LeftOut"},
                  {0.0005f, L"LeftRightOut"},
                  {0.0015f, L"RightOut"},
                  {0.5f, L"RightOut"}};
    for (const auto& c : routes)
        EXPECT_EQ(fx.getParameterText(fxSplitter::Destination, c.x), c.route) << c.x;
    EXPECT_EQ(fx.getParameterText(fxSplitter::Destination), L"RightOut"); // the default 0.5
    EXPECT_EQ(fx.getParameterText(fxSplitter::Mode), L"Signal");
    EXPECT_EQ(fx.getParameterText(fxSplitter::Mode, 0.001f), L"Freq");
    EXPECT_EQ(fx.getParameterText(fxSplitter::Mode, 0.002f), L"Level");
    // Printed to whole hertz.
    EXPECT_NEAR(fxSplitter::crossoverHz(0.0f), 100.0f, 1e-4f);
    EXPECT_NEAR(fxSplitter::crossoverHz(0.5f), 279.0f, 1.0f);
    EXPECT_NEAR(fxSplitter::crossoverHz(1.0f), 1951.0f, 1.0f);
    EXPECT_EQ(fx.getParameterText(fxSplitter::Crossover, 0.0f), L"100Hz");
    EXPECT_EQ(fx.getParameterText(fxSplitter::Crossover, 1.0f), L"1.95KHz");
    EXPECT_EQ(fx.getParameterText(fxSplitter::Threshold, 0.5f), L"-30.0dB");
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxSplitter::Mode).first, 1);
}

TEST(TwoPathSplitter, PlainSplitRoutesEachChannelWithFourBuffers)
{
    const struct
    {
        float destination;
        bool toA, toB;
    } cases[] = {{0.0f, true, false}, {0.001f, true, true}, {0.002f, false, true}};
    for (const auto& c : cases)
    {
        fxSplitter fx;
        fx.setParameter(fxSplitter::Destination, c.destination);
        switchOn(fx);
        Paths paths;
        fx.process(paths.param(2, 4));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kSamples; ++i)
            {
                const float x = paths.in[static_cast<size_t>(ch)][static_cast<size_t>(i)];
                EXPECT_EQ(paths.out[static_cast<size_t>(ch)][static_cast<size_t>(i)], c.toA ? x : 0.0f);
                EXPECT_EQ(paths.out[static_cast<size_t>(2 + ch)][static_cast<size_t>(i)], c.toB ? x : 0.0f);
            }
    }
}

TEST(TwoPathSplitter, LevelSplitFirstMovesToPathAThenQuietToPathB)
{
    testsupport::RateScope rate(1000.0f); // short times: the 0.5 s ramp is 500 samples
    fxSplitter fx;
    switchOn(fx); // plain split: the level state stays at its start
    fx.setParameter(fxSplitter::Mode, 0.002f);
    Paths paths(3000);
    for (auto& b : paths.in)
        std::fill(b.begin(), b.end(), 1e-5f); // far below the -60 dB threshold
    fx.process(paths.param(1, 4));
    // The envelope starts at 0.5, above the threshold: w falls from 0.5 to 0
    // in 250 samples; the 0.2 s release takes it below the threshold after
    // about 1240 samples, and w then rises to 1 within 500 more. w may pass
    // 0 or 1 by less than one step (0.002).
    const float x = 1e-5f;
    EXPECT_NEAR(paths.out[0][300], x, 0.003f * x);
    EXPECT_NEAR(paths.out[2][300], 0.0f, 0.003f * x);
    EXPECT_NEAR(paths.out[2].back(), x, 0.003f * x);
    EXPECT_NEAR(paths.out[0].back(), 0.0f, 0.003f * x);
}

TEST(TwoPathSplitter, LevelSplitRecoversFromANonFiniteSample)
{
    fxSplitter fx;
    fx.setParameter(fxSplitter::Mode, 0.002f);
    switchOn(fx);
    Paths broken;
    broken.in[0][5] = std::numeric_limits<float>::quiet_NaN();
    fx.process(broken.param(1, 4));
    Paths next;
    fx.process(next.param(1, 4));
    for (int k : {0, 2})
        for (float y : next.out[static_cast<size_t>(k)])
            ASSERT_TRUE(std::isfinite(y)) << k;
}

TEST(TwoPathSplitter, TwoBuffersPassTheInputThrough)
{
    for (float mode : {0.0f, 0.001f, 0.002f})
    {
        fxSplitter fx;
        fx.setParameter(fxSplitter::Mode, mode);
        fx.setParameter(fxSplitter::Destination, 0.002f); // path B only: A would be silent
        switchOn(fx);
        Paths paths;
        fx.process(paths.param(2, 0));
        EXPECT_EQ(paths.out[0], paths.in[0]) << mode;
        EXPECT_EQ(paths.out[1], paths.in[1]) << mode;
        EXPECT_EQ(paths.out[2][0], -7.0f);
        EXPECT_EQ(paths.out[3][0], -7.0f);
    }
}

TEST(TwoPathMixers, LevelLawAndTexts)
{
    // The law is printed to four and three decimals.
    EXPECT_NEAR(TwoPathMixerFrame::levelDb(0.0f), -100.1f, 1e-4f);
    EXPECT_NEAR(TwoPathMixerFrame::levelDb(0.76f), -6.0326f, 1e-3f);
    EXPECT_NEAR(TwoPathMixerFrame::levelDb(1.0f), 5.995f, 1e-3f);
    const struct
    {
        float x;
        const wchar_t* text;
    } pans[] = {{0.505f, L"0"}, {0.49f, L"0"}, {0.48f, L"2L"}, {1.0f, L"50R"}, {0.0f, L"50L"}};
    for (const auto& c : pans)
        EXPECT_EQ(TwoPathMixerFrame::panText(c.x), c.text) << c.x;
    fxMixer mixer;
    EXPECT_EQ(mixer.getParameterText(TwoPathMixerFrame::LevelA), L"-6.0dB");
    EXPECT_EQ(mixer.getParameterText(TwoPathMixerFrame::LevelA, 0.0f), L"-inf");
    EXPECT_EQ(mixer.getParameterText(TwoPathMixerFrame::DelayA, 1.0f), L"3.0ms");
    fxMixerStereoOut stereo;
    EXPECT_EQ(stereo.getParameterText(TwoPathMixerFrame::LevelB, 1.0f), L"+12 dB");
    EXPECT_EQ(stereo.getParameterText(TwoPathMixerFrame::LevelB, 0.0f), L"-inf");
}

TEST(TwoPathMixers, DelayOfThreeMillisecondsAt44100)
{
    testsupport::RateScope rate(44100.0f);
    EXPECT_EQ(TwoPathMixerFrame::delaySamples(1.0f), 132);
}

// out = gain (A + B) with the default levels and centred pans.
TEST(TwoPathMixers, DefaultsSumThePathsWithFourBuffers)
{
    const struct
    {
        bool stereoOut;
        int channels;
        float gain; // per output, of the sum of every path channel read
    } cases[] = {{false, 1, 0.4993f}, {false, 2, 0.2497f}, {true, 1, 0.5f}, {true, 2, 0.25f}};
    for (const auto& c : cases)
    {
        fxMixer plain;
        fxMixerStereoOut stereo;
        TwoPathMixerFrame& fx = c.stereoOut ? static_cast<TwoPathMixerFrame&>(stereo) : plain;
        switchOn(fx);
        Paths paths;
        fx.process(paths.param(c.channels, 4));
        const int outputs = c.stereoOut ? 2 : c.channels;
        for (int o = 0; o < outputs; ++o)
            for (int i = 0; i < kSamples; i += 7)
            {
                const size_t s = static_cast<size_t>(i);
                float sum = paths.in[0][s] + paths.in[2][s];
                if (c.channels == 2)
                    sum += paths.in[1][s] + paths.in[3][s];
                // The gains are printed to four digits.
                EXPECT_NEAR(paths.out[static_cast<size_t>(o)][s], c.gain * sum, 2e-4f * sum)
                    << c.stereoOut << " " << c.channels << " " << o;
            }
        EXPECT_EQ(paths.out[2][0], -7.0f); // the mixers write no path buffer
    }
}

TEST(TwoPathMixers, DelayedPathAndMutedLevel)
{
    testsupport::RateScope rate(44100.0f);
    fxMixerStereoOut fx;
    fx.setParameter(TwoPathMixerFrame::LevelA, 0.0f);           // mutes path A exactly
    fx.setParameter(TwoPathMixerFrame::DelayB, 10.0f / 132.0f); // 10 samples
    switchOn(fx);
    Paths paths;
    fx.process(paths.param(1, 4));
    for (int i = 0; i < kSamples; ++i)
    {
        const float expected = i < 10 ? 0.0f : 0.5f * paths.in[2][static_cast<size_t>(i - 10)];
        EXPECT_NEAR(paths.out[0][static_cast<size_t>(i)], expected, 1e-6f) << i;
    }
}

TEST(TwoPathMixers, TwoBuffersReadPathBFromPathA)
{
    fxMixer fx;
    fx.setParameter(TwoPathMixerFrame::LevelB, 0.0f); // path B all but silent
    switchOn(fx);
    Paths paths;
    fx.process(paths.param(2, 2));
    for (int i = 0; i < kSamples; ++i)
    {
        const size_t s = static_cast<size_t>(i);
        const float sumA = paths.in[0][s] + paths.in[1][s];
        // 0.5 pan of 0.4993 on the channel sum; path B leaves about -100 dB.
        EXPECT_NEAR(paths.out[0][s], 0.4993f * 0.5f * sumA, 2e-4f);
    }
    EXPECT_EQ(paths.out[2][0], -7.0f);
    EXPECT_EQ(paths.out[3][0], -7.0f);
}

TEST(MiddleRouting, ExchangesInPlaceAndTwiceRestores)
{
    fxMiddleFxInputRouting fx;
    switchOn(fx);
    Paths paths;
    const auto original = paths.in;
    // In place: the outputs are the inputs' own buffers.
    IFxCommon::ProcessParam p = paths.param(2, 4);
    p.ppOutputs = paths.inputs;
    fx.process(p);
    EXPECT_EQ(paths.in[0], original[0]);
    EXPECT_EQ(paths.in[1], original[2]);
    EXPECT_EQ(paths.in[2], original[1]);
    EXPECT_EQ(paths.in[3], original[3]);
    fx.process(p);
    EXPECT_EQ(paths.in, original);
}

TEST(MiddleRouting, MonoAndTwoBuffers)
{
    fxMiddleFxInputRouting fx;
    switchOn(fx);
    Paths mono;
    fx.process(mono.param(1, 4));
    EXPECT_EQ(mono.out[0], mono.in[0]);
    EXPECT_EQ(mono.out[2], mono.in[2]);
    EXPECT_EQ(mono.out[1][0], -7.0f);
    EXPECT_EQ(mono.out[3][0], -7.0f);
    Paths engine;
    fx.process(engine.param(2, 0));
    EXPECT_EQ(engine.out[0], engine.in[0]);
    EXPECT_EQ(engine.out[1], engine.in[1]);
    EXPECT_EQ(engine.out[2][0], -7.0f);
}
} // namespace two_path_routing_test
