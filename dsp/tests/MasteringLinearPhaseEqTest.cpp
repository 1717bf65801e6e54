// The eight-band mastering EQ: identity when off, the 127-sample delay of
// each enabled band, the FIR design's corner cases, the hand-over of a new
// design, the band convolution against the plain form, texts.
#include "Mastering/LinearPhaseFilterProcess.h"
#include "Mastering/fxLinearPhaseEQ.h"
#include "MasteringTestSupport.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mastering_linear_phase_eq_test
{
using masteringtest::runMono;
using masteringtest::switchOn;

int idx(int band, fxLinearPhaseEQ::BandParameter k)
{
    return fxLinearPhaseEQ::index(band - 1, k);
}

std::vector<float> impulseAt(int n, int at)
{
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    v[static_cast<size_t>(at)] = 1.0f;
    return v;
}

// The Hamming window at tap 127 of 256: the gain of a flat band.
const float kFlatGain = static_cast<float>(0.54 - 0.46 * std::cos(2.0 * M_PI * 127.0 / 255.0));

TEST(MasteringLinearPhaseEq, AllBandsOffIsTheIdentity)
{
    testsupport::RateScope rate(44100.0f);
    fxLinearPhaseEQ fx;
    fx.setParameter(idx(3, fxLinearPhaseEQ::Gain), 6.0f); // a band that is off changes nothing
    switchOn(fx);
    auto in = testsupport::uniformNoise(3000, 0.8f, 3u);
    EXPECT_EQ(runMono(fx, in), in);
}

TEST(MasteringLinearPhaseEq, EachFlatBandDelaysBy127Samples)
{
    testsupport::RateScope rate(44100.0f);
    struct Case
    {
        float type;
        int bands;
    } cases[] = {{0.0f, 1}, {0.001f, 1}, {0.002f, 1}, {0.0f, 3}};
    EXPECT_NEAR(kFlatGain, 0.99997f, 1e-5f);
    for (const auto& c : cases)
    {
        fxLinearPhaseEQ fx;
        for (int b = 1; b <= c.bands; ++b)
        {
            fx.setParameter(idx(b, fxLinearPhaseEQ::Type), c.type);
            fx.setParameter(idx(b, fxLinearPhaseEQ::Frequency), 1000.0f);
            fx.setParameter(idx(b, fxLinearPhaseEQ::On), 1.0f);
        }
        switchOn(fx);
        const auto out = runMono(fx, impulseAt(2000, 10));
        const size_t peak = static_cast<size_t>(10 + 127 * c.bands);
        // A 0 dB design is a unit impulse up to float rounding of its coefficients.
        EXPECT_NEAR(out[peak], std::pow(kFlatGain, c.bands), 1e-5f) << c.type << " " << c.bands;
        for (size_t i = 0; i < out.size(); ++i)
        {
            if (i == peak)
                continue;
            ASSERT_NEAR(out[i], 0.0f, 1e-5f) << i << " " << c.type << " " << c.bands;
        }
    }
}

TEST(MasteringLinearPhaseEq, LowPassAtZeroHertzIsSilent)
{
    testsupport::RateScope rate(44100.0f);
    fxLinearPhaseEQ fx;
    fx.setParameter(idx(1, fxLinearPhaseEQ::Type), 0.003f);
    fx.setParameter(idx(1, fxLinearPhaseEQ::Frequency), 0.0f);
    fx.setParameter(idx(1, fxLinearPhaseEQ::On), 1.0f);
    switchOn(fx);
    for (float v : runMono(fx, testsupport::uniformNoise(2000, 1.0f, 5u)))
        ASSERT_EQ(v, 0.0f);
}

TEST(MasteringLinearPhaseEq, UnlistedTypeKeepsTheLastDesign)
{
    testsupport::RateScope rate(44100.0f);
    auto response = [](bool unlisted) {
        fxLinearPhaseEQ fx;
        fx.setParameter(idx(1, fxLinearPhaseEQ::Type), 0.0f);
        fx.setParameter(idx(1, fxLinearPhaseEQ::Frequency), 2000.0f);
        fx.setParameter(idx(1, fxLinearPhaseEQ::Gain), 6.0f);
        if (unlisted)
        {
            fx.setParameter(idx(1, fxLinearPhaseEQ::Type), 0.0015f);
            fx.setParameter(idx(1, fxLinearPhaseEQ::Gain), -9.0f);
        }
        fx.setParameter(idx(1, fxLinearPhaseEQ::On), 1.0f);
        switchOn(fx);
        return runMono(fx, impulseAt(600, 0));
    };
    EXPECT_EQ(response(true), response(false));
}

TEST(MasteringLinearPhaseEq, SettingOnClearsTheHistory)
{
    testsupport::RateScope rate(44100.0f);
    fxLinearPhaseEQ fx;
    fx.setParameter(idx(1, fxLinearPhaseEQ::Type), 0.0f);
    fx.setParameter(idx(1, fxLinearPhaseEQ::On), 1.0f);
    switchOn(fx);
    runMono(fx, impulseAt(200, 199)); // the impulse is still in the history
    fx.setParameter(idx(1, fxLinearPhaseEQ::On), 1.0f);
    for (float v : runMono(fx, std::vector<float>(300, 0.0f)))
        ASSERT_EQ(v, 0.0f);
}

TEST(MasteringLinearPhaseEq, OddQAndFrequenciesStayFinite)
{
    testsupport::RateScope rate(44100.0f);
    const float qs[] = {0.0f, -1.0f, 1e-6f, 40.0f};
    const float hz[] = {-5.0f, 0.0f, 21000.0f, 1e6f};
    for (float q : qs)
        for (float f : hz)
        {
            fxLinearPhaseEQ fx;
            fx.setParameter(idx(1, fxLinearPhaseEQ::Type), 0.0f);
            fx.setParameter(idx(1, fxLinearPhaseEQ::Gain), 12.0f);
            fx.setParameter(idx(1, fxLinearPhaseEQ::Frequency), f);
            fx.setParameter(idx(1, fxLinearPhaseEQ::Q), q);
            fx.setParameter(idx(1, fxLinearPhaseEQ::On), 1.0f);
            switchOn(fx);
            for (float v : runMono(fx, testsupport::uniformNoise(1000, 1.0f, 9u)))
                ASSERT_TRUE(std::isfinite(v)) << q << " " << f;
        }
}

// A band's design as the message thread makes it.
std::vector<float> designed(LinearPhaseFilter::FilterType type, float normalised, float dB, float q, int taps)
{
    LinearPhaseFilter f;
    f.SetFilterCoefLength(taps);
    f.SetFilterType(type);
    f.SetFreq(normalised);
    f.SetDBGain(dB);
    f.SetQ(q);
    f.GenerateFilterParam();
    return {f.coefficients(), f.coefficients() + taps};
}

bool sameBits(const float* a, const float* b, size_t n)
{
    return std::memcmp(a, b, sizeof(float) * n) == 0;
}

// A setter designs on its own thread: the new taps are published when it
// returns, before any block; the next block takes them whole from its first
// sample, the block before keeps the old ones.
TEST(MasteringLinearPhaseEq, BandChangeIsDesignedBeforeTheBlockThatTakesIt)
{
    constexpr int kTaps = 256;
    LinearPhaseFilterProcess band(kTaps);
    band.SetType(LinearPhaseFilter::Peak);
    band.SetQ(0.707f);
    band.SetDBGain(6.0f);
    band.SetFreq(1000.0f / 44100.0f);
    const auto first = designed(LinearPhaseFilter::Peak, 1000.0f / 44100.0f, 6.0f, 0.707f, kTaps);
    ASSERT_TRUE(sameBits(band.publishedTaps(), first.data(), kTaps));

    // An impulse at the start of a block plays the taps themselves.
    auto impulseResponse = [&] {
        std::vector<float> out(kTaps);
        band.ClearProcessBuffer();
        band.Process(impulseAt(kTaps, 0).data(), out.data(), kTaps);
        return out;
    };
    EXPECT_TRUE(sameBits(impulseResponse().data(), first.data(), kTaps));

    band.SetFreq(5000.0f / 44100.0f);
    const auto second = designed(LinearPhaseFilter::Peak, 5000.0f / 44100.0f, 6.0f, 0.707f, kTaps);
    ASSERT_FALSE(sameBits(first.data(), second.data(), kTaps));
    EXPECT_TRUE(sameBits(band.publishedTaps(), second.data(), kTaps));
    EXPECT_TRUE(sameBits(impulseResponse().data(), second.data(), kTaps));
}

// A design prepared ahead of its setParameter is adopted as it is: the same
// output to the bit as the design made inline, and no design left to the
// setter. A preparation that no longer fits (another value arrives, or the
// band changed since) is dropped and the setter designs itself.
TEST(MasteringLinearPhaseEq, PreparedDesignsPlayAsTheInlineOnes)
{
    testsupport::RateScope rate(44100.0f);
    using P = fxLinearPhaseEQ;
    struct Move
    {
        int index;
        float value;
        float prepared; // the value prepared ahead
        int setterDesigns;
    } moves[] = {
        {idx(1, P::On), 1.0f, 1.0f, 0},
        {idx(1, P::Gain), 6.0f, 6.0f, 0},
        {idx(1, P::Frequency), 2500.0f, 2500.0f, 0},
        {idx(1, P::Q), 3.0f, 3.0f, 0},
        {idx(2, P::On), 1.0f, 1.0f, 0},
        {idx(2, P::Type), 0.003f, 0.003f, 0},     // low-pass
        {idx(2, P::Frequency), 8000.0f, 7000.0f, 1}, // another value: designed by the setter
        {idx(2, P::Type), 0.4f, 0.4f, 0},         // no type: the last section stays
        {idx(2, P::Q), 9.0f, 9.0f, 0},
        {idx(3, P::On), 1.0f, 1.0f, 0},
        {idx(3, P::Type), 0.002f, 0.002f, 0},
        {idx(3, P::Gain), -9.0f, -9.0f, 0},
    };
    P inlineFx, preparedFx;
    switchOn(inlineFx);
    switchOn(preparedFx);
    const auto in = testsupport::uniformNoise(700, 0.8f, 9u);
    for (const auto& m : moves)
    {
        inlineFx.setParameter(m.index, m.value);
        const long before = LinearPhaseFilterProcess::designsInSetters();
        preparedFx.prepareParameter(m.index, m.prepared);
        preparedFx.setParameter(m.index, m.value);
        EXPECT_EQ(LinearPhaseFilterProcess::designsInSetters() - before, m.setterDesigns) << m.index;
        const auto a = runMono(inlineFx, in);
        const auto b = runMono(preparedFx, in);
        ASSERT_TRUE(sameBits(a.data(), b.data(), a.size())) << m.index;
    }

    // Prepared, then the band changed by another of its knobs: the preparation
    // is dropped. A knob of another band leaves it standing.
    const long before = LinearPhaseFilterProcess::designsInSetters();
    const Move tail[] = {{idx(3, P::Q), 2.0f, 0, 0}, {idx(3, P::Frequency), 300.0f, 0, 0},
                         {idx(2, P::Gain), 3.0f, 0, 0}, {idx(3, P::Frequency), 600.0f, 0, 0}};
    preparedFx.prepareParameter(idx(3, P::Frequency), 300.0f);
    preparedFx.setParameter(tail[0].index, tail[0].value);
    preparedFx.setParameter(tail[1].index, tail[1].value);
    preparedFx.prepareParameter(idx(3, P::Frequency), 600.0f);
    preparedFx.setParameter(tail[2].index, tail[2].value);
    preparedFx.setParameter(tail[3].index, tail[3].value);
    EXPECT_EQ(LinearPhaseFilterProcess::designsInSetters() - before, 3);
    for (const auto& m : tail)
        inlineFx.setParameter(m.index, m.value);
    const auto a = runMono(inlineFx, in);
    const auto b = runMono(preparedFx, in);
    EXPECT_TRUE(sameBits(a.data(), b.data(), a.size()));
}

// The plain direct form the band convolution must equal to the bit: every
// output sums its taps in order from +0.
std::vector<float> plainForm(const std::vector<float>& h, const std::vector<float>& x)
{
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        float acc = 0.0f;
        for (size_t k = 0; k < h.size(); ++k)
            acc += h[k] * (i >= k ? x[i - k] : 0.0f);
        y[i] = acc;
    }
    return y;
}

TEST(MasteringLinearPhaseEq, BandConvolutionEqualsThePlainFormToTheBit)
{
    constexpr int kTaps = 256;
    struct Case
    {
        LinearPhaseFilter::FilterType type;
        float hz, dB, q;
    } cases[] = {{LinearPhaseFilter::Peak, 900.0f, 7.5f, 2.0f},
                 {LinearPhaseFilter::LowShelf, 150.0f, -4.0f, 0.7f},
                 {LinearPhaseFilter::HighPass, 0.0f, 0.0f, 0.7f}}; // a high-pass at 0 Hz gives -0 products
    // Block lengths of every kind of tail: whole groups of 64, 32 and 8, and rests.
    const int blocks[] = {512, 1, 7, 100, 333, 64, 40, 8};
    auto x = testsupport::uniformNoise(1005, 0.9f, 21u);
    std::fill(x.begin() + 600, x.begin() + 900, 0.0f); // a silent run: sums of zeros
    for (const auto& c : cases)
    {
        LinearPhaseFilterProcess band(kTaps);
        band.SetType(c.type);
        band.SetQ(c.q);
        band.SetDBGain(c.dB);
        band.SetFreq(c.hz / 44100.0f);
        std::vector<float> y(x.size());
        size_t at = 0;
        for (int i = 0; at < x.size(); ++i)
        {
            const size_t n = std::min(x.size() - at, static_cast<size_t>(blocks[i % 8]));
            band.Process(x.data() + at, y.data() + at, static_cast<int>(n));
            at += n;
        }
        const auto expected = plainForm(designed(c.type, c.hz / 44100.0f, c.dB, c.q, kTaps), x);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE(sameBits(&y[i], &expected[i], 1))
                << c.type << " sample " << i << ": " << y[i] << " vs " << expected[i];
    }
}

TEST(MasteringLinearPhaseEq, Texts)
{
    fxLinearPhaseEQ fx;
    fx.setParameter(idx(2, fxLinearPhaseEQ::Frequency), 1000.0f);
    fx.setParameter(idx(2, fxLinearPhaseEQ::Gain), -3.0f);
    EXPECT_EQ(fx.getParameterText(idx(2, fxLinearPhaseEQ::Frequency)), L"1000.00Hz");
    EXPECT_EQ(fx.getParameterText(idx(2, fxLinearPhaseEQ::Gain)), L"-3.00dB");
    EXPECT_EQ(fx.getParameterText(idx(2, fxLinearPhaseEQ::Q)), L"0.71");
    EXPECT_EQ(fx.getParameterText(idx(2, fxLinearPhaseEQ::Type)), L"");
    EXPECT_EQ(fx.getParameterText(40), L"");
    EXPECT_EQ(fx.getNumParameters(), 40);
}
} // namespace mastering_linear_phase_eq_test
