// "mivo.cab": cabinet codes, the level-only path, the blend and the
// position peaks.
#include "CabTestSupport.h"
#include "ampLib/CabDatabase.h"
#include "mivoAmp/mivoCab.h"

#include <gtest/gtest.h>

#include <vector>

using cabtest::RateScope;

namespace
{
// Blocks enough for the per-block glides (level and mix 5 %, position peaks
// 1 %) to come within 0.01 dB of their targets.
constexpr int kSettleBlocks = 1000;
} // namespace

TEST(mivoCab, CodeZeroPlaysOnlyTheLevel)
{
    RateScope rate(44100.0f);
    mivoCab cab;
    cab.setParameter(2, 1.0f); // +15 dB
    cab.setParameter(3, 0.5f);
    cab.setParameter(4, 0.5f); // position and microphone must not matter here
    cabtest::Driver drive(cab);
    drive.powerOnAndSettle(kSettleBlocks);
    const auto in = cabtest::noise(512);
    const auto out = drive.run(in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i] * 5.6234133f, 1e-5f) << i; // the smoother has settled to float precision
}

TEST(mivoCab, CodesChooseResponsesAndVoicings)
{
    RateScope rate(44100.0f);
    mivoCab cab;
    struct Case
    {
        float code;
        int row; // CabSim row, or -1 for a voicing
    };
    for (const Case c : {Case{0.001f, 33}, Case{0.011f, 6}, Case{0.014f, 32}, Case{0.021f, 46}, Case{0.029f, 41},
                         Case{0.015f, -1}, Case{0.02f, -1}})
    {
        cab.setParameter(0, c.code);
        if (c.row >= 0)
        {
            EXPECT_TRUE(cab.stage().impulseMode()) << c.code;
            EXPECT_FLOAT_EQ(cab.stage().wetGain(), 0.2f) << c.code;
            EXPECT_TRUE(cab.cabSim().isOn()) << c.code;
            EXPECT_EQ(cab.cabSim().taps(), s_CabDatabase_44[c.row].response) << c.code;
        }
        else
        {
            EXPECT_FALSE(cab.stage().impulseMode()) << c.code;
            EXPECT_EQ(cab.stage().wetGain(), 1.0f) << c.code;
            EXPECT_FALSE(cab.cabSim().isOn()) << c.code;
        }
    }
}

TEST(mivoCab, UnknownCodeSwitchesTheResponseOffAndKeepsModeAndWetGain)
{
    RateScope rate(44100.0f);
    mivoCab cab;
    cab.setParameter(0, 0.006f);
    cab.setParameter(0, 0.0305f);
    EXPECT_FALSE(cab.cabSim().isOn());
    EXPECT_TRUE(cab.stage().impulseMode());
    EXPECT_FLOAT_EQ(cab.stage().wetGain(), 0.2f);
    cab.setParameter(0, 0.016f);
    cab.setParameter(0, 0.0305f);
    EXPECT_FALSE(cab.stage().impulseMode());
    EXPECT_EQ(cab.stage().wetGain(), 1.0f);
}

TEST(mivoCab, PositionPeakTargets)
{
    RateScope rate(44100.0f);
    mivoCab cab;
    cab.setParameter(3, 0.5f);
    cab.setParameter(4, 0.5f);
    EXPECT_FLOAT_EQ(cab.stage().positionGainHigh(), 12.0f);
    EXPECT_FLOAT_EQ(cab.stage().positionGainLow(), 3.0f);
    cab.setParameter(3, 0.0f);
    cab.setParameter(4, 0.0f);
    EXPECT_NEAR(cab.stage().positionGainHigh(), -10.63f, 0.01f);
    EXPECT_NEAR(cab.stage().positionGainLow(), -2.66f, 0.01f);
}

TEST(mivoCab, MicrophoneAtTheCentreLiftsSixKilohertzByTwelveDecibels)
{
    // The same cabinet with the microphone at the centre and at c = 0.5
    // (where both peaks are 0 dB): their ratio is the peaks themselves.
    RateScope rate(44100.0f);
    auto settledResponse = [](float x) {
        mivoCab cab;
        cab.setParameter(0, 0.016f); // a voicing: no long response to wait for
        cab.setParameter(3, x);
        cab.setParameter(4, 0.5f);
        cabtest::Driver drive(cab);
        drive.powerOnAndSettle(kSettleBlocks);
        return drive.run(cabtest::impulse(16384));
    };
    const auto centre = settledResponse(0.5f);
    const auto flat = settledResponse(0.5f + 0.375f); // c = 0.375 x 4/3 = 0.5
    auto lift = [&](double f) { return cabtest::magnitudeDb(centre, f, 44100) - cabtest::magnitudeDb(flat, f, 44100); };
    // Each peak adds a little at the other's frequency: 0.15 dB.
    EXPECT_NEAR(lift(6000), 12.0, 0.15);
    EXPECT_NEAR(lift(110), 3.0, 0.15);
}

TEST(mivoCab, FullBlendIsAQuarterDirectAndThreeQuartersDark)
{
    RateScope rate(44100.0f);
    auto settledResponse = [](float blend) {
        mivoCab cab;
        cab.setParameter(0, 0.016f);
        cab.setParameter(3, 0.875f); // position peaks at 0 dB
        cab.setParameter(4, 0.5f);
        cab.setParameter(5, blend);
        cabtest::Driver drive(cab);
        drive.powerOnAndSettle(kSettleBlocks);
        return drive.run(cabtest::impulse(16384));
    };
    const auto direct = settledResponse(0.0f), blended = settledResponse(1.0f);
    // Low down the dark shelf is flat, so blending changes nothing; far above
    // 4.5 kHz the dark copy is 6 dB down: 0.25 + 0.75 x 0.5 = 0.625.
    EXPECT_NEAR(cabtest::magnitudeDb(blended, 200, 44100) - cabtest::magnitudeDb(direct, 200, 44100), 0.0, 0.05);
    EXPECT_NEAR(cabtest::magnitudeDb(blended, 15000, 44100) - cabtest::magnitudeDb(direct, 15000, 44100),
                20.0 * std::log10(0.625), 0.2);
}

TEST(mivoCab, ParametersAndTexts)
{
    RateScope rate(44100.0f);
    mivoCab cab;
    EXPECT_EQ(cab.getNumParameters(), 6);
    EXPECT_EQ(cab.getParameter(2), 0.5f);
    EXPECT_EQ(cab.getParameterText(2), L"5.0");
    cab.setParameter(6, 1.0f); // ignored
    EXPECT_EQ(cab.getParameter(6), 0.0f);
    cab.setParameter(1, 0.0f);
    EXPECT_EQ(cab.stage().microphone().getName(), L"SM57");
    cab.setParameter(1, 0.3f);
    EXPECT_EQ(cab.stage().microphone().getName(), L"C 414B");
}
