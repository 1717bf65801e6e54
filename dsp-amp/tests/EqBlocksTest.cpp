// The EQ blocks: physical-unit band parameters with their limits, enables,
// mix and level, and the graphic EQ's fixed bands.
#include "DesignBlockTestSupport.h"
#include "mivoAmp/mivoEQ.h"
#include "mivoAmp/mivoEQ5.h"
#include "mivoAmp/mivoPeaveyEQ.h"

#include <cmath>
#include <limits>
#include <string>

using blocktest::changeRate;

namespace
{
using F = ParametricEqFrame;

int gain(int band)
{
    return F::bandParameter(band, F::Gain);
}
int frequency(int band)
{
    return F::bandParameter(band, F::Frequency);
}
int q(int band)
{
    return F::bandParameter(band, F::Q);
}
int enable(int band)
{
    return F::bandParameter(band, F::Enable);
}

} // namespace

class EqBlocks : public AmpBlockTest
{
};

TEST_F(EqBlocks, ParameterCountsAndDefaults)
{
    mivoEQ eq;
    mivoEQ5 eq5;
    mivoPeaveyEQ peavey;
    EXPECT_EQ(eq.getNumParameters(), 34);
    EXPECT_EQ(eq5.getNumParameters(), 22);
    EXPECT_EQ(peavey.getNumParameters(), 9);
    for (ParametricEqFrame* block : {static_cast<ParametricEqFrame*>(&eq), static_cast<ParametricEqFrame*>(&eq5)})
    {
        EXPECT_EQ(block->getParameter(F::Mix), 1.0f);
        EXPECT_EQ(block->getParameter(F::Level), 0.5f);
        EXPECT_EQ(block->getParameter(frequency(1)), 100.0f);
        EXPECT_EQ(block->getParameter(q(1)), 0.7f);
        EXPECT_EQ(block->getParameter(enable(1)), 0.0f);
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(peavey.getParameter(i), 0.5f);
}

TEST_F(EqBlocks, NewBlocksPassTheSignalUnchanged)
{
    mivoEQ eq;
    mivoEQ5 eq5;
    mivoPeaveyEQ peavey;
    const auto in = sine(4096, 440.0f, 0.5f);
    struct Case
    {
        IFxCommon* fx;
        float tolerance;
    };
    // The parametric EQs: every band off, mix 1, level exactly 1. The Peavey
    // runs eight flat peaks (0 dB: numerator equal to denominator); their
    // float rounding, recirculated through poles close to the unit circle at
    // 100 Hz, stays within a few parts in 100000.
    const Case cases[] = {{&eq, 0.0f}, {&eq5, 0.0f}, {&peavey, 1.0e-4f}};
    for (const Case& c : cases)
    {
        blocktest::switchOn(*c.fx);
        const auto out = blocktest::run(*c.fx, in);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i], c.tolerance) << i;
    }
}

TEST_F(EqBlocks, OnlyAnEnableOfExactlyOneSwitchesABandOn)
{
    mivoEQ eq;
    eq.setParameter(gain(3), 12.0f);
    eq.setParameter(frequency(3), 1000.0f);
    blocktest::switchOn(eq);
    const auto in = sine(8192, 1000.0f, 0.5f);
    eq.setParameter(enable(3), 0.999f);
    EXPECT_NEAR(blocktest::tailPeak(blocktest::run(eq, in), 2048), 0.5f, 1.0e-5f);
    eq.setParameter(enable(3), 1.0f);
    EXPECT_NEAR(20.0 * std::log10(blocktest::tailPeak(blocktest::run(eq, in), 2048) / 0.5), 12.0, 0.05);
}

TEST_F(EqBlocks, FrequencyAndQLimits)
{
    mivoEQ eq;
    mivoEQ5 eq5;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    eq.setParameter(frequency(2), 30000.0f);
    eq5.setParameter(frequency(2), 30000.0f);
    eq.setParameter(frequency(3), nan);
    eq.setParameter(q(0), 20.0f); // low shelf
    eq.setParameter(q(7), 20.0f); // high shelf
    eq.setParameter(q(2), 20.0f); // peak
    eq.setParameter(q(3), 0.0f);
    eq.setParameter(q(4), nan);
    eq5.setParameter(q(0), 20.0f);
    eq5.setParameter(q(4), 0.0f);
    EXPECT_EQ(eq.designFrequency(2), 20000.0f);
    EXPECT_EQ(eq5.designFrequency(2), 30000.0f);
    EXPECT_EQ(eq.designFrequency(3), 20000.0f);
    EXPECT_EQ(eq.designQ(0), 14.0f);
    EXPECT_EQ(eq.designQ(7), 14.0f);
    EXPECT_EQ(eq.designQ(2), 20.0f);
    EXPECT_EQ(eq.designQ(3), 0.1f);
    EXPECT_EQ(eq.designQ(4), 0.1f);
    EXPECT_EQ(eq5.designQ(0), 20.0f);
    EXPECT_EQ(eq5.designQ(4), 0.1f);
    // Stored and returned as given.
    EXPECT_EQ(eq.getParameter(frequency(2)), 30000.0f);
    EXPECT_EQ(eq.getParameter(q(0)), 20.0f);
}

TEST_F(EqBlocks, BandTypes)
{
    // Band 0 a low shelf, the last band a high shelf, the rest peaks: +12 dB
    // at 1 kHz with a steep slope gives +12 dB far below / far above / at 1 kHz.
    mivoEQ eq;
    for (int band : {0, 4, 7})
    {
        eq.setParameter(gain(band), 12.0f);
        eq.setParameter(frequency(band), 1000.0f);
        eq.setParameter(q(band), 4.0f);
    }
    EXPECT_NEAR(blocktest::sectionDb(eq.bandCoeffs(0), 20.0, 44100.0), 12.0, 0.1);
    EXPECT_NEAR(blocktest::sectionDb(eq.bandCoeffs(0), 15000.0, 44100.0), 0.0, 0.1);
    EXPECT_NEAR(blocktest::sectionDb(eq.bandCoeffs(7), 15000.0, 44100.0), 12.0, 0.1);
    EXPECT_NEAR(blocktest::sectionDb(eq.bandCoeffs(7), 20.0, 44100.0), 0.0, 0.1);
    EXPECT_NEAR(blocktest::sectionDb(eq.bandCoeffs(4), 1000.0, 44100.0), 12.0, 1.0e-3);
}

TEST_F(EqBlocks, MixAndLevel)
{
    struct Case
    {
        float mix, level;
        double expectedGainDb;
    };
    // A +12 dB peak at the tone's frequency is on in every case.
    const Case cases[] = {
        {0.0f, 0.5f, 0.0},                                                  // dry only
        {0.0f, 1.0f, 15.0},                                                 // dry times the level
        {1.0f, 0.0f, -3.0},                                                 // +12 dB wet, -15 dB level
        {0.5f, 0.5f, 20.0 * std::log10((std::pow(10.0, 0.6) + 1.0) / 2.0)}, // in phase at the centre
    };
    for (const Case& c : cases)
    {
        mivoEQ eq;
        eq.setParameter(gain(2), 12.0f);
        eq.setParameter(frequency(2), 1000.0f);
        eq.setParameter(enable(2), 1.0f);
        eq.setParameter(F::Mix, c.mix);
        eq.setParameter(F::Level, c.level);
        blocktest::switchOn(eq);
        const auto out = blocktest::run(eq, sine(8192, 1000.0f, 0.5f));
        EXPECT_NEAR(20.0 * std::log10(blocktest::tailPeak(out, 2048) / 0.5), c.expectedGainDb, 0.05)
            << c.mix << " " << c.level;
    }
}

TEST_F(EqBlocks, FiveBandLevelIsSixDbButReadsFifteen)
{
    mivoEQ5 eq5;
    eq5.setParameter(F::Level, 1.0f);
    EXPECT_NEAR(20.0 * std::log10(eq5.levelGain()), 6.0, 1.0e-5);
    EXPECT_EQ(eq5.getParameterText(F::Level), L"15.0dB");
    mivoEQ eq;
    eq.setParameter(F::Level, 1.0f);
    EXPECT_NEAR(20.0 * std::log10(eq.levelGain()), 15.0, 1.0e-5);
}

// A band's gain knob travels +-24 dB, an EQ pedal's span: at +60 dB one band
// took the output past full scale. A gain stored beyond it (an older amp)
// still plays and reads as stored; the design's own hold stays +-60 dB.
TEST_F(EqBlocks, BandGainKnobsTravelTwentyFourDecibelsAndAStoredGainBeyondPlaysAsStored)
{
    mivoEQ eq;
    mivoEQ5 eq5;
    for (ParametricEqFrame* block : {static_cast<ParametricEqFrame*>(&eq), static_cast<ParametricEqFrame*>(&eq5)})
    {
        const int bands = (block->getNumParameters() - F::kFirstBandParameter) / F::kParametersPerBand;
        for (int band = 0; band < bands; ++band)
        {
            const ParameterRange range = block->parameterRange(gain(band));
            EXPECT_EQ(range.low, -24.0f) << band;
            EXPECT_EQ(range.high, 24.0f) << band;
            EXPECT_EQ(std::wstring(range.unit), L"dB") << band;
        }
        block->setParameter(gain(2), 40.0f);
        block->setParameter(frequency(2), 1000.0f);
        EXPECT_EQ(block->getParameter(gain(2)), 40.0f);
        EXPECT_EQ(block->getParameterText(gain(2)), L"40.0dB");
        EXPECT_NEAR(blocktest::sectionDb(block->bandCoeffs(2), 1000.0, 44100.0), 40.0, 1.0e-3);
    }
}

TEST_F(EqBlocks, Texts)
{
    mivoEQ eq;
    EXPECT_EQ(eq.getParameterText(F::Mix), L"100.0%");
    EXPECT_EQ(eq.getParameterText(F::Level), L"0.0dB");
    // A band value reads as itself, in its unit.
    EXPECT_EQ(eq.getParameterText(frequency(1)), L"100Hz");
    EXPECT_EQ(eq.getParameterText(q(1)), L"0.70");
    mivoPeaveyEQ peavey;
    peavey.setParameter(2, 1.0f);
    EXPECT_EQ(peavey.getParameterText(2), L"15.0dB");
    EXPECT_EQ(peavey.getParameterText(8), L"0.0dB");
}

TEST_F(EqBlocks, IndicesOutsideTheCountAreIgnored)
{
    mivoEQ5 eq5;
    eq5.setParameter(22, 5.0f);
    eq5.setParameter(-1, 5.0f);
    EXPECT_EQ(eq5.getParameter(22), 0.0f);
    mivoPeaveyEQ peavey;
    peavey.setParameter(9, 1.0f);
    EXPECT_EQ(peavey.getParameter(9), 0.0f);
}

TEST_F(EqBlocks, PeaveyBandsAndLevel)
{
    mivoPeaveyEQ peavey;
    peavey.setParameter(5, 1.0f);
    EXPECT_NEAR(blocktest::sectionDb(peavey.bandCoeffs(5), 2000.0, 44100.0), 15.0, 1.0e-3);
    EXPECT_NEAR(blocktest::sectionDb(peavey.bandCoeffs(5), 3200.0, 44100.0), 9.2, 0.5);
    for (int band = 0; band < mivoPeaveyEQ::kBands; ++band)
    {
        if (band != 5)
        {
            EXPECT_NEAR(blocktest::sectionDb(peavey.bandCoeffs(band), 1000.0, 44100.0), 0.0, 1.0e-5);
        }
    }
    // Through the block: a 2 kHz tone comes out 15 dB up.
    blocktest::switchOn(peavey);
    const auto out = blocktest::run(peavey, sine(8192, 2000.0f, 0.05f));
    EXPECT_NEAR(20.0 * std::log10(blocktest::tailPeak(out, 2048) / 0.05), 15.0, 0.1);
    peavey.setParameter(mivoPeaveyEQ::kLevel, 0.0f);
    EXPECT_NEAR(20.0 * std::log10(peavey.levelGain()), -15.0, 1.0e-4);
}

TEST_F(EqBlocks, RateChangeRedesignsEveryBand)
{
    mivoPeaveyEQ peavey;
    peavey.setParameter(0, 1.0f);
    changeRate(peavey, 96000.0f);
    EXPECT_NEAR(blocktest::sectionDb(peavey.bandCoeffs(0), 100.0, 96000.0), 15.0, 1.0e-3);
}

namespace
{
// Every band on at `gainDb`, 1 Hz, Q `quality`: the lowest corner a band can have.
void setEightLowBands(mivoEQ& eq, float gainDb, float quality)
{
    for (int band = 0; band < 8; ++band)
    {
        eq.setParameter(gain(band), gainDb);
        eq.setParameter(frequency(band), 1.0f);
        eq.setParameter(q(band), quality);
        eq.setParameter(enable(band), 1.0f);
    }
}

// Runs `seconds` of white noise at -10 dBFS peak through one channel in
// 512-sample blocks; the largest deviation from the input and the RMS of
// input and output.
struct NoiseRun
{
    double worstDifference = 0.0, inPower = 0.0, outPower = 0.0;
    float outPeak = 0.0f;
};

NoiseRun runNoise(IFxCommon& fx, float rate, double seconds)
{
    NoiseRun r;
    std::vector<float> in(512), work(512), out(512);
    uint32_t seed = 12345;
    const auto total = static_cast<long>(seconds * rate);
    for (long done = 0; done < total; done += 512)
    {
        for (float& x : in)
        {
            seed = seed * 1664525u + 1013904223u;
            x = 0.316f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        work = in; // the block may filter its input in place
        float* ins[1] = {work.data()};
        float* outs[1] = {out.data()};
        fx.process(IFxCommon::ProcessParam{1, 512, ins, outs, ins});
        for (size_t i = 0; i < in.size(); ++i)
        {
            r.worstDifference = std::max(r.worstDifference, std::fabs(double(out[i]) - double(in[i])));
            r.inPower += double(in[i]) * in[i];
            r.outPower += double(out[i]) * out[i];
            r.outPeak = std::max(r.outPeak, std::fabs(out[i]));
        }
    }
    return r;
}

constexpr float kSixRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};
} // namespace

// Eight bands at 0 dB and 1 Hz must leave the signal untouched at every rate:
// numerator and denominator of each band are the same design, so exactly equal.
TEST_F(EqBlocks, EightFlatBandsAtTheLowestCornerAreExactlyFlatAtEveryRate)
{
    for (float rate : kSixRates)
    {
        LibCommon::sampleRate = rate;
        mivoEQ eq;
        setEightLowBands(eq, 0.0f, 1.0f);
        blocktest::switchOn(eq);
        const NoiseRun r = runNoise(eq, rate, 60.0);
        EXPECT_EQ(r.worstDifference, 0.0) << rate;
    }
}

// With gain, the low corners stay stable and keep their gain: the high shelf
// at 1 Hz (its steepest slope, q 4) lifts the whole band by its gain (+6 dB);
// the peaks (Q 4) and the low shelf at 1 Hz touch almost nothing of white
// noise. 0.1 dB covers the noise energy below a few hertz.
TEST_F(EqBlocks, EightLowCornerBandsWithGainStayStableAtEveryRate)
{
    for (float rate : kSixRates)
    {
        LibCommon::sampleRate = rate;
        mivoEQ eq;
        setEightLowBands(eq, 6.0f, 4.0f);
        blocktest::switchOn(eq);
        const NoiseRun r = runNoise(eq, rate, 10.0);
        const double gainDb = 10.0 * std::log10(r.outPower / r.inPower);
        EXPECT_NEAR(gainDb, 6.0, 0.1) << rate;
        EXPECT_LT(r.outPeak, 0.316f * 2.0f * 1.5f) << rate;
    }
}
