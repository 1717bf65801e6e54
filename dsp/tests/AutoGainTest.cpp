// The input auto-level: its curve and inverse (with the guarded segments),
// the texts, a measurement's correction and the end of a timed run.
#include "ORBA2/System/LevelCurve.h"
#include "ORBA2/System/fxAutoGain.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace auto_gain_test
{
float run(fxAutoGain& fx, std::vector<float>& left, std::vector<float>* right = nullptr)
{
    float* in[2] = {left.data(), right != nullptr ? right->data() : nullptr};
    IFxCommon::ProcessParam p;
    p.iChannels = right != nullptr ? 2 : 1;
    p.iSamples = static_cast<int>(left.size());
    p.ppInputs = in;
    p.ppOutputs = in;
    fx.process(p);
    return left.back();
}

// Switches on and runs silence until the switch's fades have passed.
void switchOn(fxAutoGain& fx)
{
    fx.powerOn(true);
    for (int block = 0; block < 4; ++block)
    {
        std::vector<float> silence(4096, 0.0f);
        run(fx, silence);
    }
}

float meter(fxAutoGain& fx, int id)
{
    float db = 0.0f;
    EXPECT_TRUE(fx.getRealtimeData(id, &db, sizeof db));
    return db;
}

TEST(AutoLevelCurve, DefaultBreakpointsAndTheirInverse)
{
    const LevelCurve curve;
    const struct
    {
        float level, db;
    } cases[] = {{1.0f, 6.0f},   {0.85f, 0.0f},  {0.7f, -6.0f}, {0.5f, -12.0f},
                 {0.3f, -24.0f}, {0.2f, -36.0f}, {0.0f, -60.0f}};
    for (const auto& c : cases)
    {
        // Piecewise linear in float: a few ulps of the dB value.
        EXPECT_NEAR(curve.gainDb(c.level), c.db, 1e-4f) << c.level;
        EXPECT_NEAR(curve.levelFor(c.db), c.level, 1e-5f) << c.db;
    }
    EXPECT_NEAR(curve.levelFor(-6.0206f), 0.6993f, 1e-4f);
    EXPECT_EQ(curve.levelFor(20.0f), 1.0f);
    EXPECT_EQ(curve.levelFor(-200.0f), 0.0f);
}

TEST(AutoLevelCurve, SegmentsWithoutWidthTakeTheirEndValue)
{
    LevelCurve curve;
    curve.b1 = 1.0f; // the top segment has no width
    EXPECT_EQ(curve.gainDb(1.0f), curve.d1);
    curve.b3 = curve.b2; // two equal breakpoints
    curve.d4 = curve.d3; // and two equal gains
    for (float x = 0.0f; x <= 1.0f; x += 0.05f)
        EXPECT_TRUE(std::isfinite(curve.gainDb(x))) << x;
    for (float db = -70.0f; db <= 10.0f; db += 1.0f)
        EXPECT_TRUE(std::isfinite(curve.levelFor(db))) << db;
}

TEST(AutoLevel, DefaultsTextsAndTypes)
{
    fxAutoGain fx;
    EXPECT_EQ(fx.getNumParameters(), 13);
    EXPECT_EQ(fx.getParameter(fxAutoGain::Breakpoint1), 0.7f); // below its range, as stored documents have it
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Control), L"Off");
    EXPECT_EQ(fx.getParameterText(fxAutoGain::MeasuringTime), L"4.0 sec");
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Level), L"0.0 dB");
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Control, 1.0f), L"On");
    EXPECT_EQ(fx.getParameterText(fxAutoGain::GainAtTop, 6.0f), L"60.0");
    const auto control = fx.getParameterTypeAndValueList(fxAutoGain::Control);
    EXPECT_EQ(control.first, 1);
    EXPECT_EQ(control.second, (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(fxAutoGain::GainAtBottom).second, (std::vector<float>{-100.0f, -48.0f}));
    EXPECT_EQ(fx.realtimeDataSize(4), 0);
    float db = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    EXPECT_FALSE(fx.getRealtimeData(4, &db, 4));
}

TEST(AutoLevel, ArmingSetsTheStartLevelAndStaysOnUntilTheNextBlock)
{
    fxAutoGain fx;
    switchOn(fx);
    fx.setParameter(fxAutoGain::Control, 2.0f);
    EXPECT_EQ(fx.getParameter(fxAutoGain::Level), 0.85f);
    fx.setParameter(fxAutoGain::Control, 1.0f);
    EXPECT_EQ(fx.getParameter(fxAutoGain::Level), 1.0f);
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Control), L"On");
    std::vector<float> silence(64, 0.0f);
    run(fx, silence);
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Control), L"Off");
    EXPECT_TRUE(fx.isMeasuring());
}

TEST(AutoLevel, FullScalePeakAtLevelOneLowersTheLevel)
{
    testsupport::RateScope rate(48000.0f);
    fxAutoGain fx;
    switchOn(fx);
    fx.setParameter(fxAutoGain::Level, 1.0f);
    // Let the smoothed gain reach the +6 dB target on silence.
    std::vector<float> silence(48000, 0.0f);
    run(fx, silence);
    fx.setParameter(fxAutoGain::Control, 1.0f);
    std::vector<float> block(64, 0.0f);
    block[10] = 1.0f;
    run(fx, block);
    // -6.02 dB asked for; the inverse curve's value printed to four digits.
    EXPECT_NEAR(fx.getParameter(fxAutoGain::Level), 0.6993f, 1e-4f);
    EXPECT_NEAR(meter(fx, fxAutoGain::InputLeft), 0.0f, 1e-5f);
    EXPECT_EQ(meter(fx, fxAutoGain::InputRight), -72.0f); // mono
}

TEST(AutoLevel, TimedMeasurementEndsAfterItsTime)
{
    testsupport::RateScope rate(48000.0f);
    fxAutoGain fx;
    switchOn(fx);
    fx.setParameter(fxAutoGain::Control, 1.0f);
    std::vector<float> block(1000, 0.01f); // never above half scale once amplified
    int samples = 0;
    do
    {
        run(fx, block);
        std::fill(block.begin(), block.end(), 0.01f);
        samples += 1000;
    } while (fx.isMeasuring() && samples < 400000);
    EXPECT_EQ(samples, 192000);                          // 4 s at 48000 Hz
    EXPECT_EQ(fx.getParameter(fxAutoGain::Level), 1.0f); // no peak: the start level stays
}

TEST(AutoLevel, ZeroLevelMutesWhileTheMetersStillRead)
{
    fxAutoGain fx;
    switchOn(fx);
    fx.setParameter(fxAutoGain::Level, 0.0f);
    std::vector<float> left(4096, 0.5f);
    std::vector<float> right(4096, 0.25f);
    run(fx, left, &right);
    EXPECT_EQ(left.back(), 0.0f);
    EXPECT_EQ(right.back(), 0.0f);
    EXPECT_NEAR(meter(fx, fxAutoGain::InputLeft), -6.0206f, 1e-3f);
    EXPECT_NEAR(meter(fx, fxAutoGain::InputRight), -12.0412f, 1e-3f);
    EXPECT_EQ(meter(fx, fxAutoGain::OutputLeft), -72.0f);
}

// The gain that plays, in dB: a steady input run until the smoothed gain has
// settled (0.001 a sample: 16 blocks of 4096 leave e^-65 of the step).
float settledGainDb(fxAutoGain& fx)
{
    std::vector<float> block;
    for (int i = 0; i < 16; ++i)
    {
        block.assign(4096, 0.1f);
        run(fx, block);
    }
    return 20.0f * std::log10(block.back() / 0.1f);
}

// A changed curve waits for the next Level change; until then the Level
// knob reads the gain that still plays, not the one the new curve would give.
TEST(AutoLevel, TheLevelTextIsTheGainThatPlaysUntilTheLevelMovesAgain)
{
    fxAutoGain fx;
    switchOn(fx);
    fx.setParameter(fxAutoGain::Level, 1.0f);
    EXPECT_NEAR(settledGainDb(fx), 6.0f, 0.01f); // the default curve's top
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Level), L"6.0 dB");

    fx.setParameter(fxAutoGain::GainAtTop, 12.0f);
    EXPECT_NEAR(settledGainDb(fx), 6.0f, 0.01f) << "the new curve waits for the level";
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Level), L"6.0 dB");

    fx.setParameter(fxAutoGain::Level, 1.0f);
    EXPECT_NEAR(settledGainDb(fx), 12.0f, 0.01f);
    EXPECT_EQ(fx.getParameterText(fxAutoGain::Level), L"12.0 dB");
}
} // namespace auto_gain_test
