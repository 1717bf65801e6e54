// The three-band split: what its response function says is what process does,
// and its one pass gives the samples of the pass-per-stage form.
#include "Filters/ThreeBandSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

TEST(ThreeBandSplit, ResponseIsWhatProcessDoes)
{
    // An impulse through the running split, transformed at a few frequencies,
    // against the response function; the table's corners range from a slow
    // low-pass (long tail, well inside the 16384 samples) to one near Nyquist.
    // Float processing against double: 1e-5 of full scale.
    struct Case
    {
        float b0A, b0B, low, mid, high;
        double rate;
    };
    const Case cases[] = {
        {0.02f, 0.25f, 0.8f, 0.1f, 0.6f, 44100.0},
        {0.005f, 0.6f, 1.0f, 0.02f, 2.0f, 96000.0},
        {0.3f, 0.95f, 0.2f, 1.5f, 0.001f, 22050.0},
    };
    const double hz[] = {50.0, 700.0, 3000.0, 9000.0};
    for (const Case& c : cases)
    {
        ThreeBandSplit split;
        split.setSplit(c.b0A, c.b0B);
        std::vector<float> impulse(16384, 0.0f);
        impulse[0] = 1.0f;
        split.process(impulse.data(), impulse.data(), int(impulse.size()), c.low, c.mid, c.high);
        for (double f : hz)
        {
            std::complex<double> measured = 0.0;
            for (size_t n = 0; n < impulse.size(); ++n)
                measured += double(impulse[n]) * std::polar(1.0, -2.0 * M_PI * f * double(n) / c.rate);
            const std::complex<double> expected =
                ThreeBandSplit::response(c.b0A, c.b0B, f, c.rate).mix(c.low, c.mid, c.high);
            EXPECT_NEAR(std::abs(measured - expected), 0.0, 1.0e-5) << f << " Hz at " << c.rate;
        }
    }
}

TEST(ThreeBandSplit, OnePassIsThePassPerStageFormToTheBit)
{
    // The form it replaced: both low-passes over the block, then the bands,
    // then their sum; here against blocks of changing length, in place and
    // not, with the gains moving from block to block.
    struct PassPerStage
    {
        FiltOnePole a, b;
        void process(const float* in, float* out, int n, float lowGain, float midGain, float highGain)
        {
            std::vector<float> lo(n), md(n), hi(n);
            FiltOnePole::processPair(a, b, in, lo.data(), md.data(), n);
            for (int i = 0; i < n; ++i)
                hi[i] = in[i] - md[i];
            for (int i = 0; i < n; ++i)
                md[i] = md[i] - lo[i];
            for (int i = 0; i < n; ++i)
                out[i] = lowGain * lo[i] + midGain * md[i] + highGain * hi[i];
        }
    };
    const float splits[][2] = {{0.02f, 0.25f}, {0.005f, 0.6f}, {0.3f, 0.95f}};
    const int lengths[] = {1, 2, 5, 64, 512, 255, 3, 128};
    for (const auto& s : splits)
        for (bool inPlace : {false, true})
        {
            ThreeBandSplit split;
            split.setSplit(s[0], s[1]);
            PassPerStage reference;
            reference.a.setB0(s[0]);
            reference.a.setA1(-(1.0f - s[0]));
            reference.b.setB0(s[1]);
            reference.b.setA1(-(1.0f - s[1]));
            std::vector<float> in(6000);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = std::sin(0.003f * static_cast<float>(i * i % 9973)) * (i % 2000 < 1000 ? 1.0f : 0.001f);
            std::vector<float> out(in.size()), expected(in.size());
            size_t at = 0;
            for (int k = 0; at < in.size(); ++k)
            {
                const int n = static_cast<int>(std::min(in.size() - at, static_cast<size_t>(lengths[k % 8])));
                const float low = 0.5f + 0.01f * static_cast<float>(k % 13), mid = 1.7f - 0.02f * static_cast<float>(k % 7),
                            high = 0.03f * static_cast<float>(k % 11);
                reference.process(in.data() + at, expected.data() + at, n, low, mid, high);
                if (inPlace)
                {
                    std::copy(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at) + n, out.begin() + static_cast<long>(at));
                    split.process(out.data() + at, out.data() + at, n, low, mid, high);
                }
                else
                    split.process(in.data() + at, out.data() + at, n, low, mid, high);
                at += static_cast<size_t>(n);
            }
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], expected[i]) << "split " << s[0] << "/" << s[1] << " in place " << inPlace << " at " << i;
        }
}

TEST(ThreeBandSplit, PairIsEachSidesProcessToTheBit)
{
    // Two splits with their own corners, gains and signals, one side in
    // place, blocks of changing length: the same samples as each alone.
    std::vector<float> inL(3000), inR(3000);
    unsigned state = 4242u;
    for (size_t i = 0; i < inL.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        inL[i] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        inR[inR.size() - 1 - i] = inL[i] * (i % 600 < 300 ? 1.5f : 0.03f);
    }
    ThreeBandSplit pairL, pairR, soloL, soloR;
    pairL.setSplit(0.05f, 0.4f);
    soloL.setSplit(0.05f, 0.4f);
    pairR.setSplit(0.2f, 0.7f);
    soloR.setSplit(0.2f, 0.7f);
    const float gainsL[3] = {1.3f, 0.6f, 2.1f}, gainsR[3] = {0.2f, 1.7f, 0.9f};
    std::vector<float> outL(inL.size()), outR = inR, wantL(inL.size()), wantR(inR.size());
    const int lengths[] = {1, 7, 512, 3, 64, 255, 4, 67, 129};
    for (size_t at = 0, k = 0; at < inL.size(); ++k)
    {
        const int n = static_cast<int>(std::min(inL.size() - at, static_cast<size_t>(lengths[k % 9])));
        ThreeBandSplit::processPair(pairL, pairR, inL.data() + at, outR.data() + at, outL.data() + at,
                                    outR.data() + at, n, gainsL, gainsR);
        soloL.process(inL.data() + at, wantL.data() + at, n, gainsL[0], gainsL[1], gainsL[2]);
        soloR.process(inR.data() + at, wantR.data() + at, n, gainsR[0], gainsR[1], gainsR[2]);
        at += static_cast<size_t>(n);
    }
    EXPECT_EQ(outL, wantL);
    EXPECT_EQ(outR, wantR);
}
