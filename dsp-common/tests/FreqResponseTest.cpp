// Spectrum analyser: frame timing, max-hold and noise floor, silence timing,
// host-rate conversion and blocks of any length.
#include "SignalProbe.h"
#include "Spectral/FreqResponse.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int kBins = FreqResponse::kBins;

void feed(FreqResponse& fr, const std::vector<float>& x, int block)
{
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block))
        fr.analyze(x.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - at)));
}
} // namespace

TEST(FreqResponse, SteadySineGivesTwoFramesPeakingAtItsBin)
{
    FreqResponse fr;
    feed(fr, signal_probe::sine(1000.0, 44100.0, 4096, 1.0), 512);
    EXPECT_EQ(fr.framesAnalysed(), 2);
    std::vector<float> spectrum(kBins);
    fr.getMaxFreqResponse(spectrum.data(), kBins);
    const auto peak = std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin();
    EXPECT_EQ(peak, 93);             // 1000 Hz / 10.77 Hz
    EXPECT_GT(spectrum[93], 500.0f); // full scale reads up to N/4 = 1024 at a bin centre
}

TEST(FreqResponse, NoiseFloorHoldsOneUntilTwentyFiveFramesThenFalls)
{
    FreqResponse fr;
    std::vector<float> floorBins(kBins);
    const auto tone = signal_probe::sine(500.0, 44100.0, 2048 * 24, 0.01);
    feed(fr, tone, 2048);
    fr.getNoiseFloorFreqResponse(floorBins.data(), kBins);
    ASSERT_EQ(fr.framesAnalysed(), 24);
    for (float v : floorBins)
        ASSERT_EQ(v, 1.0f);

    feed(fr, signal_probe::sine(500.0, 44100.0, 2048, 0.01), 2048); // the 25th frame
    fr.getNoiseFloorFreqResponse(floorBins.data(), kBins);
    EXPECT_LT(floorBins[300], 1.0f); // far from the tone: the average of near-silence
    EXPECT_EQ(floorBins[46], 1.0f);  // the tone's bin averages above 1 and keeps the start value
}

TEST(FreqResponse, DigitalSilenceCountsSilentTimeOnly)
{
    FreqResponse fr;
    feed(fr, std::vector<float>(2048 * 10, 0.0f), 256);
    EXPECT_FLOAT_EQ(fr.getMaxSilenceTime(), 10 * 2048 / 44100.0f);
    EXPECT_EQ(fr.getMaxNonSilenceTime(), 0.0f);
    fr.reset();
    EXPECT_EQ(fr.getMaxSilenceTime(), 0.0f);
}

TEST(FreqResponse, OtherHostRatesAnalyseTheConvertedStream)
{
    FreqResponse fr;
    fr.setSampleRate(48000.0f);
    feed(fr, signal_probe::sine(1000.0, 48000.0, 512 * 40, 1.0), 512); // 40 blocks of 470 samples
    EXPECT_EQ(fr.framesAnalysed(), 470 * 40 / 2048);
    std::vector<float> spectrum(kBins);
    fr.getMaxFreqResponse(spectrum.data(), kBins);
    EXPECT_EQ(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin(), 93);
}

TEST(FreqResponse, AnyBlockLengthGivesTheSameSpectrumAsSteadyHops)
{
    const auto noise = testsupport::noise(50000, 7);
    FreqResponse reference;
    feed(reference, noise, 2048);
    std::vector<float> expected(kBins), got(kBins);
    reference.getMaxFreqResponse(expected.data(), kBins);

    // Lengths that are not powers of two, and blocks larger than the ring.
    for (int block : {441, 1000, 6145, 10000, 50000})
    {
        auto fr = std::make_unique<FreqResponse>();
        feed(*fr, noise, block);
        ASSERT_EQ(fr->framesAnalysed(), reference.framesAnalysed()) << "block " << block;
        fr->getMaxFreqResponse(got.data(), kBins);
        for (int k = 0; k < kBins; ++k)
            ASSERT_EQ(got[k], expected[k]) << "block " << block << " bin " << k;
    }
}

TEST(FreqResponse, CopiesAtMostTheBinsItHas)
{
    FreqResponse fr;
    std::vector<float> out(kBins + 10, -5.0f);
    fr.getMaxFreqResponse(out.data(), kBins + 10);
    EXPECT_EQ(out[kBins - 1], 0.0f);
    EXPECT_EQ(out[kBins], -5.0f);
    fr.getNoiseFloorFreqResponse(out.data(), kBins + 10);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[kBins + 9], -5.0f);
}
