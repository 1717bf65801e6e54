// The tone-matching analyser: when a capture buffer is analysed, the
// magnitude scale, clears and freezes, the normalisation band, and the
// design with its guards.
#include "CabTestSupport.h"
#include "ToneMatchTestSupport.h"
#include "ToneMatching/FreqResponseDiff.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace freq_response_diff_test
{
using namespace tonematchtest;

namespace
{
constexpr int kBins = FreqResponseDiff::kBins;

std::vector<float> spectrumOf(const FreqResponseDiff& a, bool target)
{
    std::vector<float> v(kBins);
    if (target)
        a.GetTargetMag(v.data());
    else
        a.GetSourceMag(v.data());
    return v;
}

std::vector<float> coefficientsOf(const FreqResponseDiff& a)
{
    std::vector<float> h(FreqResponseDiff::kTaps);
    a.GetCoefs(h.data());
    return h;
}

void feed(FreqResponseDiff& a, const std::vector<float>& x, int block)
{
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block))
        a.process(x.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - at)));
}

// Source and target given as exported magnitudes (the scale documents store).
std::unique_ptr<FreqResponseDiff> designFrom(const std::vector<float>& source, const std::vector<float>& target,
                                             float rate = 44100.0f)
{
    auto a = std::make_unique<FreqResponseDiff>();
    a->SetSampleRate(rate);
    a->SetSourceMag(source.data());
    a->SetTargetMag(target.data());
    a->SetMode(FreqResponseDiff::Compute);
    return a;
}
} // namespace

TEST(FreqResponseDiff, AnalysesWhenTheCaptureBufferFillsAndDropsTheRestOfThatBlock)
{
    struct Case
    {
        int block;
        int analysedOnBlock;
    };
    // 64 x 512 fills the 32768 samples exactly; 75 x 441 overshoots by 307.
    for (const Case c : {Case{512, 64}, Case{441, 75}})
    {
        SCOPED_TRACE(c.block);
        auto a = std::make_unique<FreqResponseDiff>();
        const std::vector<float> x = cabtest::noise(c.block, 5);
        for (int b = 1; b < c.analysedOnBlock; ++b)
            a->process(x.data(), c.block);
        EXPECT_EQ(a->filled(), (c.analysedOnBlock - 1) * c.block);
        a->SetMode(FreqResponseDiff::FreezeSource);
        EXPECT_EQ(spectrumOf(*a, false)[100], 0.0f) << "analysed before the buffer was full";

        a->process(x.data(), c.block);
        EXPECT_EQ(a->filled(), 0) << "the samples past the full buffer are not kept";
        a->SetMode(FreqResponseDiff::FreezeSource);
        EXPECT_GT(spectrumOf(*a, false)[100], 0.0f);
    }
}

TEST(FreqResponseDiff, ExportedMagnitudesReadTheAmplitudeOfACentredSine)
{
    const float rate = 44100.0f;
    auto a = std::make_unique<FreqResponseDiff>();
    const int bin = 200;
    const float amplitude = 0.5f;
    std::vector<float> x =
        dsptest::sine(FreqResponseDiff::kCaptureLength, bin * rate / FreqResponseDiff::kFftLength, rate, amplitude);
    // A constant adds to bin 0 only, where 0 Hz and Nyquist are packed
    // together at twice the plain transform: a level c reads 2c there.
    const float dc = 0.125f;
    for (float& v : x)
        v += dc;
    feed(*a, x, 512);
    a->SetMode(FreqResponseDiff::FreezeSource);
    const std::vector<float> s = spectrumOf(*a, false);
    // Sums of 4096 windowed float samples: well within 1e-3 of the level.
    EXPECT_NEAR(s[bin], amplitude, 1e-3f);
    EXPECT_NEAR(s[0], 2.0f * dc, 1e-3f);
    // The Hamming window's side lobes are more than 40 dB down a few bins away.
    EXPECT_LT(s[bin + 4], amplitude * 0.01f);
    EXPECT_NEAR(a->windowSum(), 2211.84f, 0.01f);
}

TEST(FreqResponseDiff, MaxHoldKeepsTheLoudestBufferUntilAClearWhichSparesTheFrozenSpectra)
{
    auto a = std::make_unique<FreqResponseDiff>();
    const std::vector<float> loud = cabtest::noise(FreqResponseDiff::kCaptureLength, 1);
    std::vector<float> quiet = loud;
    for (float& v : quiet)
        v *= 0.25f;
    feed(*a, loud, 512);
    feed(*a, quiet, 512);
    a->SetMode(FreqResponseDiff::FreezeSource);
    const std::vector<float> held = spectrumOf(*a, false);

    auto loudOnly = std::make_unique<FreqResponseDiff>();
    feed(*loudOnly, loud, 512);
    loudOnly->SetMode(FreqResponseDiff::FreezeSource);
    EXPECT_EQ(held, spectrumOf(*loudOnly, false));

    // A clear drops a partial buffer and the max-hold: freezing right after it stores zeros.
    feed(*a, std::vector<float>(loud.begin(), loud.begin() + 20000), 500);
    a->SetMode(FreqResponseDiff::CaptureTarget);
    feed(*a, std::vector<float>(loud.begin(), loud.begin() + 20000), 500);
    EXPECT_EQ(a->filled(), 20000) << "the partial buffer before the clear was kept";
    a->SetMode(FreqResponseDiff::FreezeTarget);
    EXPECT_EQ(spectrumOf(*a, true), std::vector<float>(kBins, 0.0f));
    EXPECT_EQ(spectrumOf(*a, false), held) << "a clear must not touch the frozen source";
}

TEST(FreqResponseDiff, NormalisationBandRunsFrom70HzTo10kHzInWholeBins)
{
    struct Case
    {
        float rate;
        int first, last;
    };
    for (const Case c : {Case{44100.0f, 7, 1000}, Case{48000.0f, 6, 909}, Case{96000.0f, 3, 434},
                         Case{22050.0f, 14, 2000}, Case{32000.0f, 10, 1428}})
    {
        const FreqResponseDiff::Band b = FreqResponseDiff::normalisationBand(c.rate);
        EXPECT_EQ(b.first, c.first) << c.rate;
        EXPECT_EQ(b.last, c.last) << c.rate;
    }
}

TEST(FreqResponseDiff, DesignMatchesTheRatioWithItsLevelSetOverTheBand)
{
    const std::vector<float> source = cabtest::noise(kBins, 3);
    std::vector<float> flat(kBins), shaped(kBins), louder(kBins);
    for (int k = 0; k < kBins; ++k)
    {
        const float s = 0.1f + std::fabs(source[static_cast<size_t>(k)]);
        flat[static_cast<size_t>(k)] = s;
        louder[static_cast<size_t>(k)] = 3.0f * s;
        // Above the band (bin 1000 at 44.1 kHz) the target is 4x the source.
        shaped[static_cast<size_t>(k)] = k > 1100 ? 4.0f * s : s;
    }
    struct Case
    {
        const char* what;
        const std::vector<float>& target;
        double lowDb, highDb; // expected at 1 kHz and at 15 kHz
    };
    // Frequency sampling and the minimum-phase transform keep a smooth
    // response within a few hundredths of a dB; the step at bin 1100 is
    // 5 kHz away from the frequencies checked.
    const double tolerance = 0.1;
    for (const Case& c : {Case{"identical", flat, 0.0, 0.0}, Case{"level only", louder, 0.0, 0.0},
                          Case{"ratio outside the band", shaped, 0.0, 20.0 * std::log10(4.0)}})
    {
        SCOPED_TRACE(c.what);
        auto a = designFrom(flat, c.target);
        const std::vector<float> h = coefficientsOf(*a);
        EXPECT_NEAR(responseDb(h, 1000.0 / 44100.0), c.lowDb, tolerance);
        EXPECT_NEAR(responseDb(h, 15000.0 / 44100.0), c.highDb, tolerance);
        EXPECT_LT(energyCentre(h), 64u) << "not minimum phase";
    }
    // Identical spectra: a ratio of 1 in every bin, unit gain everywhere.
    auto same = designFrom(flat, flat);
    std::vector<float> ratio(kBins);
    same->GetDiffMag(ratio.data());
    EXPECT_FLOAT_EQ(ratio[500] * same->windowSum(), 1.0f);
    const std::vector<float> h = coefficientsOf(*same);
    for (double f : {100.0, 1000.0, 5000.0, 12000.0, 18000.0})
        EXPECT_NEAR(responseDb(h, f / 44100.0), 0.0, 0.05) << f;
}

TEST(FreqResponseDiff, DesignRunsOncePerComputeRequest)
{
    std::vector<float> s(kBins, 1.0f), t(kBins, 1.0f);
    auto a = designFrom(s, t);
    const std::vector<float> first = coefficientsOf(*a);
    for (int k = 1500; k < kBins; ++k)
        t[static_cast<size_t>(k)] = 0.1f;
    a->SetTargetMag(t.data());
    a->CalculateAllFilt();
    EXPECT_EQ(coefficientsOf(*a), first) << "a direct design after a design must do nothing";
    a->SetMode(FreqResponseDiff::Compute);
    EXPECT_NE(coefficientsOf(*a), first) << "a compute request designs again";
}

TEST(FreqResponseDiff, SilentOrExtremeCapturesDesignFiniteTaps)
{
    const std::vector<float> zeros(kBins, 0.0f), ones(kBins, 1.0f);
    std::vector<float> tiny(kBins, 1e-30f), huge(kBins, 3e38f / 2211.84f);
    struct Case
    {
        const char* what;
        const std::vector<float>& source;
        const std::vector<float>& target;
    };
    for (const Case& c : {Case{"both silent", zeros, zeros}, Case{"silent source", zeros, ones},
                          Case{"silent target", ones, zeros}, Case{"extreme ratio", tiny, huge}})
    {
        SCOPED_TRACE(c.what);
        auto a = designFrom(c.source, c.target);
        EXPECT_TRUE(a->computed());
        EXPECT_TRUE(allFinite(coefficientsOf(*a)));
    }
    // Both silent: every ratio and the level count as 1, so the filter passes the signal.
    auto silent = designFrom(zeros, zeros);
    EXPECT_NEAR(responseDb(coefficientsOf(*silent), 1000.0 / 44100.0), 0.0, 0.05);
}
} // namespace freq_response_diff_test
