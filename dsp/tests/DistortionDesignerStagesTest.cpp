// The designer's two clipping stages: the circuit selectors' exact codes, the
// offset and corner laws, silence through every circuit, the gain tables by
// rate, the second stage's level, mix, band glide and tone modes.
#include "Common/Distortion/ToneKnobTables.h"
#include "CompressorTestSupport.h"
#include "DspTestSupport.h"
#include "MivoDistortion/fxMivoDistPostDist.h"
#include "MivoDistortion/fxMivoDistPreDist.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace distortion_designer_stages_test
{
using comptest::run;
using comptest::switchOn;
using dsptest::kSixRates;
using testsupport::RateScope;
using Pre = fxMivoDistPreDist;
using Post = fxMivoDistPostDist;

// The float a page sends for each circuit, and values that must not match.
struct CircuitCase
{
    float selector;
    int circuit;
};
// Not constexpr: std::nextafter is constant only to GCC.
const CircuitCase kCircuits[] = {
    {0.004f, 0}, {0.003f, 1}, {0.002f, 2}, {0.001f, 3}, {0.0f, 4}, {0.005f, 4}, {0.0035f, 4}, {1.0f, 4},
    // The double constants rounded differently: not the page's codes.
    {std::nextafter(0.004f, 1.0f), 4}, {std::nextafter(0.001f, 0.0f), 4},
};

TEST(DistortionDesigner, CircuitSelectorsMatchExactCodesOnly)
{
    for (const auto& c : kCircuits)
    {
        Pre pre;
        pre.setParameter(Pre::Circuit, c.selector);
        EXPECT_EQ(pre.clipper().circuit(), c.circuit) << c.selector;
        EXPECT_EQ(pre.getParameter(Pre::Circuit), c.selector);
        Post post;
        post.setParameter(Post::Circuit, c.selector);
        EXPECT_EQ(post.clipper().circuit(), c.circuit) << c.selector;
    }
    Pre pre;
    EXPECT_EQ(pre.getParameterText(Pre::Circuit), L"0.0"); // 0.004 x 10, as every stepped knob reads
    EXPECT_EQ(pre.clipper().circuit(), 0);
    EXPECT_EQ(Post().clipper().circuit(), 4);
}

TEST(DistortionDesigner, OffsetFollowsTheCircuitAndIsStoredHeld)
{
    Pre fx;
    fx.setParameter(Pre::Offset, 1.0f);
    EXPECT_FLOAT_EQ(fx.clipper().targetOffset(), 0.35f);
    fx.setParameter(Pre::Circuit, 0.003f); // the stored offset maps anew for circuit 1
    EXPECT_NEAR(fx.clipper().targetOffset(), 0.0001f, 1e-9f);
    struct Case
    {
        float given, stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases)
    {
        fx.setParameter(Pre::Offset, c.given);
        EXPECT_EQ(fx.getParameter(Pre::Offset), c.stored) << c.given;
    }
    fx.setParameter(Pre::Offset, 1.5f);
    fx.setParameter(Pre::Circuit, 0.004f);
    EXPECT_FLOAT_EQ(fx.clipper().targetOffset(), 0.35f);

    // The second stage has no offset knob: circuit 0 sits at 0.236, the others at 0.
    Post post;
    EXPECT_EQ(post.clipper().targetOffset(), 0.0f);
    post.setParameter(Post::Circuit, 0.004f);
    EXPECT_FLOAT_EQ(post.clipper().targetOffset(), 0.236f);
}

TEST(DistortionDesigner, CornerLawsMeetRoundTops)
{
    struct Case
    {
        int knob;
        float x, hz;
        const wchar_t* text;
    } cases[] = {
        {Pre::InputHighPass, 0.0f, 20.0f, L"20Hz"},   {Pre::InputHighPass, 0.5f, 384.378f, L"384Hz"},
        {Pre::InputHighPass, 1.0f, 1250.0f, L"1250Hz"}, {Pre::InputLowPass, 0.0f, 500.0f, L"500Hz"},
        {Pre::InputLowPass, 0.5f, 1250.0f, L"1250Hz"}, {Pre::InputLowPass, 0.75f, 3249.64f, L"3250Hz"},
        {Pre::InputLowPass, 1.0f, 8000.0f, L"8000Hz"}, {Pre::OutputHighPass, 1.0f, 1250.0f, L"1250Hz"},
        {Pre::OutputLowPass, 0.0f, 500.0f, L"500Hz"},
    };
    for (const auto& c : cases)
    {
        Pre fx;
        fx.setParameter(c.knob, c.x);
        const SwitchedCorners& f = c.knob < Pre::Character ? fx.inputFilters() : fx.outputFilters();
        const bool highPass = c.knob == Pre::InputHighPass || c.knob == Pre::OutputHighPass;
        // The taper polynomial in float: a few ulps off the rounded decimals.
        EXPECT_NEAR(highPass ? f.highPassHz() : f.lowPassHz(), c.hz, 0.01f) << c.knob << " " << c.x;
        if (c.x == 1.0f)
        {
            EXPECT_EQ(highPass ? f.highPassHz() : f.lowPassHz(), c.hz);
        }
        EXPECT_EQ(fx.getParameterText(c.knob), c.text);
    }
    // Above 1 the corner stays where it was; the stored value is kept as given.
    Pre fx;
    fx.setParameter(Pre::InputHighPass, 0.5f);
    fx.setParameter(Pre::InputHighPass, 1.5f);
    EXPECT_NEAR(fx.inputFilters().highPassHz(), 384.378f, 0.01f);
    EXPECT_EQ(fx.getParameter(Pre::InputHighPass), 1.5f);
    Post post;
    post.setParameter(Post::LowPass, 0.5f);
    post.setParameter(Post::LowPass, 7.0f);
    EXPECT_EQ(post.filters().lowPassHz(), 1250.0f);
    EXPECT_EQ(post.getParameterText(Post::LowPass), L"1250Hz");
}

TEST(DistortionDesigner, NewStagesStartAsDescribed)
{
    Pre pre;
    EXPECT_TRUE(pre.isVintage());
    EXPECT_TRUE(pre.inputFilters().highPassOn());
    EXPECT_EQ(pre.inputFilters().highPassHz(), 20.0f);
    EXPECT_TRUE(pre.outputFilters().lowPassOn());
    EXPECT_EQ(pre.outputFilters().lowPassHz(), 8000.0f);
    const wchar_t* preTexts[Pre::Count] = {L"ON", L"20Hz", L"OFF", L"8000Hz", L"Vintage", L"5.0", L"5.0",
                                           L"5.0", L"0.0", L"OFF", L"20Hz", L"ON", L"8000Hz"};
    for (int i = 0; i < Pre::Count; ++i)
        EXPECT_EQ(pre.getParameterText(i), preTexts[i]) << i;

    Post post;
    EXPECT_FALSE(post.isResonate());
    EXPECT_EQ(post.currentLevel(), 1.0f);
    EXPECT_EQ(post.currentMix(), 1.0f);
    for (int b = 0; b < Post::BandCount; ++b)
    {
        EXPECT_EQ(post.bandGainDb(b), 1.0f);
        EXPECT_EQ(post.bandTargetDb(b), 0.0f);
    }
    const wchar_t* postTexts[Post::Count] = {L"ON",  L"20Hz", L"OFF", L"8000Hz", L"5.0", L"0.0", L"5.0",
                                             L"5.0", L"5.0",  L"Tilt", L"5.0",   L"5.0", L"100%"};
    for (int i = 0; i < Post::Count; ++i)
        EXPECT_EQ(post.getParameterText(i), postTexts[i]) << i;
    EXPECT_EQ(post.getNumParameters(), 13);
    EXPECT_EQ(pre.getNumParameters(), 13);
}

TEST(DistortionDesigner, GainsComeFromEachStagesTable)
{
    struct Case
    {
        float selector, drive, preDb, postDb;
    } preCases[] = {{0.004f, 1.0f, 22.0f + 12.0f, -6.0f}, {0.003f, 0.0f, -4.0f - 12.0f, -23.0f},
                    {0.002f, 0.5f, 0.0f, 15.0f},          {0.001f, 0.5f, -10.0f, -20.0f},
                    {0.0f, 0.75f, -5.0f + 6.0f, 10.0f}},
      postCases[] = {{0.004f, 0.5f, 14.0f, -6.0f}, {0.0f, 1.0f, -5.0f + 24.0f, 10.0f}, {0.003f, 0.0f, -28.0f, -23.0f}};
    // dB to gain in float: a relative error of a few ulps.
    const auto near = [](float got, float db) { EXPECT_NEAR(got, std::pow(10.0f, db / 20.0f), 1e-5f * got) << db; };
    for (const auto& c : preCases)
    {
        Pre fx;
        fx.setParameter(Pre::Drive, c.drive);
        fx.setParameter(Pre::Circuit, c.selector);
        near(fx.clipper().targetPreGain(), c.preDb);
        near(fx.clipper().postGain(), c.postDb);
    }
    for (const auto& c : postCases)
    {
        Post fx;
        fx.setParameter(Post::Circuit, c.selector);
        fx.setParameter(Post::Drive, c.drive);
        near(fx.clipper().targetPreGain(), c.preDb);
        near(fx.clipper().postGain(), c.postDb);
    }
}

// Silence in gives silence out in every circuit, at any offset: each
// subtracts its curve's value at the offset point.
TEST(DistortionDesigner, SilenceStaysSilentInEveryCircuit)
{
    const float offsets[] = {0.0f, 0.0001f, 0.5f, 1.0f};
    for (const auto& c : kCircuits)
        for (float offset : offsets)
        {
            Pre fx;
            fx.setParameter(Pre::Offset, offset);
            fx.setParameter(Pre::Circuit, c.selector);
            fx.setParameter(Pre::Drive, 1.0f);
            switchOn(fx);
            const auto out = run(fx, std::vector<float>(4096, 0.0f));
            // The quartic is re-centred in float: its residue at the offset
            // point is a rounding step of its coefficients, then DC-blocked.
            const float allowed = c.circuit == 0 ? 1e-6f : 0.0f;
            EXPECT_LE(dsptest::peakFrom(out, 0), allowed) << c.selector << " " << offset;
        }
    for (const auto& c : kCircuits)
    {
        Post post;
        post.setParameter(Post::Circuit, c.selector);
        switchOn(post);
        const auto out = run(post, std::vector<float>(4096, 0.0f));
        EXPECT_LE(dsptest::peakFrom(out, 0), c.circuit == 0 ? 1e-6f : 0.0f) << c.selector;
    }
}

// Each circuit clips: doubling a driven input raises the output far less than 6 dB.
TEST(DistortionDesigner, EveryCircuitCompressesADrivenInput)
{
    for (const auto& c : kCircuits)
    {
        if (c.selector > 0.0f && c.selector != 0.004f && c.circuit == 4)
            continue; // one value per circuit
        double rms[2] = {};
        for (int k = 0; k < 2; ++k)
        {
            RateScope rate(44100.0f);
            Pre fx;
            fx.setParameter(Pre::Circuit, c.selector);
            fx.setParameter(Pre::Drive, 1.0f);
            fx.setParameter(Pre::Gain, 1.0f);
            switchOn(fx);
            const auto out = run(fx, dsptest::sine(44100, 220.0, 44100.0, k == 0 ? 0.25f : 0.5f));
            for (size_t i = 22050; i < out.size(); ++i)
                rms[k] += static_cast<double>(out[i]) * out[i];
            ASSERT_TRUE(std::isfinite(rms[k]));
        }
        ASSERT_GT(rms[0], 0.0) << c.selector;
        EXPECT_LT(10.0 * std::log10(rms[1] / rms[0]), 3.0) << c.selector;
    }
}

// Circuit 4 holds its curve to a window of width 0.1 whose centre moves from
// 0.01 (below -36.87 dB) toward -0.02 as the block's level rises to 0 dB,
// and sits at 0 from 0 dB up.
TEST(DistortionDesigner, LevelWindowFollowsTheBlock)
{
    RateScope rate(44100.0f);
    struct Case
    {
        float amplitude, lowestCentre, highestCentre;
    } cases[] = {{0.0f, 0.01f, 0.01f}, {0.001f, 0.01f, 0.01f}, {0.3f, -0.02f, 0.005f}, {8.0f, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        DesignerClipper clipper;
        clipper.prepareForRate();
        clipper.setCircuit(4);
        clipper.setGainsDb(-5.0f, 10.0f);
        auto block = dsptest::sine(512, 1000.0, 44100.0, c.amplitude);
        for (int k = 0; k < 4; ++k) // the gain into the curve glides in over a few blocks
        {
            block = dsptest::sine(512, 1000.0, 44100.0, c.amplitude);
            clipper.process(block.data(), 512);
        }
        const float centre = 0.5f * (clipper.lastWindow()[0] + clipper.lastWindow()[1]);
        EXPECT_NEAR(clipper.lastWindow()[1] - clipper.lastWindow()[0], 0.1f, 1e-6f);
        EXPECT_GE(centre, c.lowestCentre - 1e-6f) << c.amplitude;
        EXPECT_LE(centre, c.highestCentre + 1e-6f) << c.amplitude;
        // The DC term is the held curve at the offset point, times the gain after it.
        EXPECT_GE(clipper.lastDcTerm(), clipper.lastWindow()[0] * clipper.postGain() - 1e-6f);
        EXPECT_LE(clipper.lastDcTerm(), clipper.lastWindow()[1] * clipper.postGain() + 1e-6f);
        EXPECT_TRUE(std::isfinite(dsptest::peakFrom(block, 0)));
    }
}

TEST(DistortionDesigner, VintageTableBySetAndRate)
{
    KnobTable setB44 = {};
    computeKnobTable(kGainJCM800SetBRows, 44100.0f, setB44);
    for (float r : kSixRates)
    {
        RateScope rate(r);
        Pre fx;
        const KnobTable* table = fx.vintageStage().knobData();
        ASSERT_NE(table, nullptr);
        KnobTable expected = {};
        if (r == 48000.0f || r == 88200.0f || r == 96000.0f)
            computeKnobTable(kGainJCM800, r, expected);
        else
            computeKnobTable(kGainJCM800SetBRows, 44100.0f, expected);
        for (int i = 0; i < kKnobRows; ++i)
            for (int j = 0; j < kKnobColumns; ++j)
                EXPECT_EQ((*table)[i][j], expected[i][j]) << r << " " << i << " " << j;
    }
    // 44.1 and 22.05 kHz give the same targets for the same knob.
    float targets[2][3];
    const float rates[2] = {44100.0f, 22050.0f};
    for (int k = 0; k < 2; ++k)
    {
        RateScope rate(rates[k]);
        Pre fx;
        fx.setParameter(Pre::Gain, 0.6f);
        for (int b = 0; b < 3; ++b)
            targets[k][b] = fx.vintageStage().targetGains()[b];
    }
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(targets[0][b], targets[1][b]);
}

TEST(DistortionDesigner, ResonateWorksAtEveryRate)
{
    for (float r : kSixRates)
    {
        RateScope rate(r);
        Post fx;
        ASSERT_NE(fx.resonateStage().knobData(), nullptr) << r;
        fx.setParameter(Post::ToneMode, 1.0f);
        fx.setParameter(Post::Tone, 0.8f);
        EXPECT_GT(fx.resonateStage().targetGains()[2], 0.0f) << r;
        switchOn(fx);
        const auto out = run(fx, dsptest::sine(8192, 440.0, r, 0.5f));
        const float peak = dsptest::peakFrom(out, 4096);
        EXPECT_TRUE(std::isfinite(peak)) << r;
        EXPECT_GT(peak, 0.01f) << r;
    }
}

TEST(DistortionDesigner, SecondStageLevelMixAndBands)
{
    struct LevelCase
    {
        float x, level;
    } levels[] = {{0.25f, 0.5f}, {0.1f, 0.2f}, {0.5f, 1.0f}, {0.2501f, 0.5013257f}, {1.0f, 3.9810717f}};
    for (const auto& c : levels)
    {
        Post fx;
        fx.setParameter(Post::Level, c.x);
        EXPECT_NEAR(fx.levelTarget(), c.level, 1e-5f) << c.x;
    }

    // Mix 0: the unpadded input times the level, once the glides have settled.
    // A glide in float stops once its step falls under half an ulp of the
    // target, so the level rests within 6e-5 of it (relative).
    Post fx;
    fx.setParameter(Post::Mix, 0.0f);
    fx.setParameter(Post::Level, 0.25f);
    switchOn(fx);
    run(fx, std::vector<float>(30000, 0.0f));
    const auto in = testsupport::uniformNoise(2048, 0.5f, 3);
    const auto out = run(fx, in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i] * 0.5f, 1e-4f * std::fabs(in[i])) << i;

    // A band moves 1 % of the remaining distance per block.
    Post bands;
    switchOn(bands);
    for (int b = 0; b < 1500 && std::fabs(bands.bandGainDb(Post::LowBand)) > 0.0001f; ++b)
        run(bands, std::vector<float>(64, 0.0f));
    const float before = bands.bandGainDb(Post::LowBand);
    EXPECT_LE(std::fabs(before), 0.0001f);
    bands.setParameter(Post::Low, 1.0f);
    EXPECT_EQ(bands.bandTargetDb(Post::LowBand), 15.0f);
    run(bands, std::vector<float>(64, 0.0f));
    EXPECT_FLOAT_EQ(bands.bandGainDb(Post::LowBand), before + 0.01f * (15.0f - before));
}

TEST(DistortionDesigner, TiltShelvesMirrorAroundTheCentre)
{
    struct Case
    {
        float tone, lowDb, highDb;
    } cases[] = {{0.5f, 0.0f, 0.0f}, {0.0f, 9.0f, -9.0f}, {1.0f, -9.0f, 9.0f}};
    for (const auto& c : cases)
    {
        RateScope rate(44100.0f);
        Post fx;
        fx.setParameter(Post::Tone, c.tone);
        // Float coefficients: the shelf's gain at DC and at Nyquist within 0.01 dB.
        EXPECT_NEAR(dsptest::toDb(dsptest::dcGain(fx.tiltCoeffs(0))), c.lowDb, 0.01) << c.tone;
        EXPECT_NEAR(dsptest::toDb(dsptest::magnitude(fx.tiltCoeffs(1), 22050.0, 44100.0)), c.highDb, 0.01) << c.tone;
    }
}
} // namespace distortion_designer_stages_test
