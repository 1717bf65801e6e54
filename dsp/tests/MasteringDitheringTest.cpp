// The maximizer: the ceiling, the make-up target, the dither ranges and the
// meter window.
#include "Mastering/DitheringDSP.h"
#include "Mastering/fxDithering.h"
#include "MasteringTestSupport.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace mastering_dithering_test
{
using masteringtest::runMono;
using masteringtest::switchOn;

// A power of two, so dividing a float sample by it is exact and a sample lying on the 24-bit grid
// gives a whole number.
constexpr double kStep = 1.0 / 8388608.0; // 2^-23, one step of the 24-bit input

TEST(MasteringDithering, DefaultsPassQuietSignalsAndHoldTheCeiling)
{
    testsupport::RateScope rate(44100.0f);
    fxDithering fx;
    switchOn(fx);
    std::vector<float> in(1000);
    // The sine peaks at 0.9, under the default ceiling of 1.0, so the comparison can demand the
    // input back bit for bit.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.9f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    EXPECT_EQ(runMono(fx, in), in);
    const auto out = runMono(fx, {1.7f, -3.1f});
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
}

TEST(MasteringDithering, MakeupTarget)
{
    fxDithering fx;
    // Both knobs map a value v to 30 (v - 1) dB: 1 - 10/30 reads as -10 dB, and 1 - 0.3/30 = 0.99
    // as -0.3 dB.
    fx.setParameter(fxDithering::Threshold, 1.0f - 10.0f / 30.0f);
    fx.setParameter(fxDithering::Ceiling, 1.0f - 0.3f / 30.0f);
    // Ceiling minus threshold is 9.7 dB; the expected make-up stops 0.01 dB short of it, at 9.69
    // dB. Dividing by the expected gain makes the tolerance relative.
    EXPECT_NEAR(fx.targetMakeup() / std::pow(10.0f, 9.69f / 20.0f), 1.0f, 1e-5f);
    EXPECT_EQ(fx.getParameterText(fxDithering::Threshold), L"-10.0");
    EXPECT_EQ(fx.getParameterText(fxDithering::Ceiling), L"-0.3");
    EXPECT_EQ(fx.getParameterText(fxDithering::Release), L"1000.00ms");
}

// One knob setting and the noise it must give. The range counts distinct values, so the ends are
// -range/2 and range/2 - 1: 512 gives -256 to 255.
struct RangeCase
{
    float bitsValue, ditherBitsValue;
    int range;
    double low, high; // in steps of 2^-23
};

TEST(MasteringDithering, RectangularNoiseRanges)
{
    testsupport::RateScope rate(44100.0f);
    // The range is 2^(24 - output bits + dither bits): 16 bits with 1 dither bit give 2^9 = 512,
    // 24 bits with 2 give 2^2 = 4.
    const RangeCase cases[] = {
        {0.002f, 0.0f, 512, -256.0, 255.0}, // 16 bits, 1 bit: [-2^-15, 2^-15)
        {0.004f, 1.0f, 4, -2.0, 1.0},       // 24 bits, 2 bits
        {0.0025f, 0.0f, 512, -256.0, 255.0}, // an unlisted depth is 16 bits
    };
    for (const auto& c : cases)
    {
        fxDithering fx;
        fx.setParameter(fxDithering::OutputBits, c.bitsValue);
        fx.setParameter(fxDithering::DitherBits, c.ditherBitsValue);
        fx.setParameter(fxDithering::DitherKind, 0.001f);
        fx.setParameter(fxDithering::DitherOn, 1.0f);
        EXPECT_EQ(fx.noiseRange(), c.range);
        switchOn(fx);
        std::set<double> seen;
        // Silent input leaves the noise alone in the output. With 20000 draws over at most 512
        // equally likely values, each value is expected about 39 times, so missing an end by
        // chance is negligible.
        for (float v : runMono(fx, std::vector<float>(20000, 0.0f)))
        {
            const double k = v / kStep;
            ASSERT_EQ(k, std::floor(k)) << v;
            ASSERT_GE(k, c.low);
            ASSERT_LE(k, c.high);
            seen.insert(k);
        }
        EXPECT_EQ(seen.count(c.low), 1u); // both ends are reached
        EXPECT_EQ(seen.count(c.high), 1u);
    }
}

TEST(MasteringDithering, TypeNoneAddsAConstant)
{
    testsupport::RateScope rate(44100.0f);
    fxDithering fx;
    fx.setParameter(fxDithering::DitherOn, 1.0f);
    switchOn(fx);
    // -2^-15 is -256 steps, the low end of the 16-bit, 1-bit range above. The dither kind is left
    // at its default here.
    for (float v : runMono(fx, std::vector<float>(100, 0.0f)))
        ASSERT_EQ(v, -std::pow(2.0f, 1.0f - 16.0f));
}

TEST(MasteringDithering, ShapedNoiseStaysBounded)
{
    const DitheringDSP::NoiseShapingType shapes[] = {DitheringDSP::HighPass, DitheringDSP::Nyquist,
                                                      DitheringDSP::Psych5, DitheringDSP::Psych9};
    for (auto shape : shapes)
    {
        DitheringDSP d;
        d.SetDitherType(DitheringDSP::Triangular);
        d.SetInOutBitDepth(24, 16);
        d.SetDitherBit(2);
        d.SetNoiseShaping(shape);
        // One generator runs for the whole loop, so shaping state that grew slowly would have time
        // to cross the bound.
        for (int i = 0; i < 100000; ++i)
            ASSERT_LT(std::fabs(d.NoiseGeneration()), 0.01f) << shape; // far under full scale
    }
}

// Returns a value, so it can't use the ASSERT macros; a failed read is reported and yields 0. The
// 4 is the size of a float in bytes.
float inputPeak(fxDithering& fx)
{
    float reading = 0.0f;
    EXPECT_TRUE(fx.getRealtimeData(fxDithering::InputPeakMeter, &reading, 4));
    return reading;
}

// Samples of `level`, one at a time, until the input-peak reading changes.
int samplesUntilNewReading(fxDithering& fx, float level)
{
    // The level must give a reading different from the current one, or the refresh goes unseen and
    // the result is -1.
    const float before = inputPeak(fx);
    for (int n = 1; n < 10000; ++n)
    {
        runMono(fx, {level});
        if (inputPeak(fx) != before)
            return n;
    }
    return -1;
}

TEST(MasteringDithering, MetersRefreshEvery2206SamplesAt44100)
{
    testsupport::RateScope rate(44100.0f);
    fxDithering fx;
    EXPECT_EQ(inputPeak(fx), -20.0f);
    switchOn(fx);
    // Only reaching a boundary matters here: it aligns the next count, which then spans one full
    // window.
    ASSERT_GT(samplesUntilNewReading(fx, 0.5f), 0); // the first window boundary
    EXPECT_NEAR(inputPeak(fx), -6.0206f, 1e-3f);
    EXPECT_EQ(samplesUntilNewReading(fx, 0.25f), 2206);
    EXPECT_NEAR(inputPeak(fx), -12.0412f, 1e-3f);
    // The last count ended on a boundary, so 2206 zeros fill exactly one window; its peak of 0
    // reads as minus infinity in dB.
    runMono(fx, std::vector<float>(2206, 0.0f));
    float reading = 0.0f;
    ASSERT_TRUE(fx.getRealtimeData(fxDithering::OutputPeakMeter, &reading, 4));
    EXPECT_EQ(reading, -std::numeric_limits<float>::infinity());
    EXPECT_FALSE(fx.getRealtimeData(fxDithering::BitDepthStore, &reading, 4));
    EXPECT_EQ(fx.realtimeDataSize(fxDithering::InstantReductionMeter), 4);
}

TEST(MasteringDithering, MeterSlotsAreNotStored)
{
    fxDithering fx;
    // Meters share the index space of the knobs, so a host may write to them; the write must leave
    // the stored value at 0.
    fx.setParameter(fxDithering::InputPeakMeter, 0.7f);
    fx.setParameter(fxDithering::InstantReductionMeter, 0.7f);
    EXPECT_EQ(fx.getParameter(fxDithering::InputPeakMeter), 0.0f);
    EXPECT_EQ(fx.getParameter(fxDithering::InstantReductionMeter), 0.0f);
    EXPECT_EQ(fx.getNumParameters(), 13);
}
} // namespace mastering_dithering_test
