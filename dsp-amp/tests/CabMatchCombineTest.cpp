// "mivo.CabAMCombine": its state after construction, the FIR as binary data,
// the impulse-response path and the voicing codes.
#include "CabTestSupport.h"
#include "Filters/BiquadDesign.h"
#include "Filters/FiltBiquad.h"
#include "mivoAmp/mivoCabAMCombine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using cabtest::RateScope;

TEST(mivoCabAMCombine, AfterConstruction)
{
    RateScope rate(44100.0f);
    mivoCabAMCombine fx;
    EXPECT_EQ(fx.firLength(), 512);
    EXPECT_EQ(fx.getBinaryDataSize(0), 2048);
    EXPECT_TRUE(fx.stage().impulseMode());
    EXPECT_EQ(fx.stage().microphone().getName(), L"SM57");
    EXPECT_EQ(fx.getParameter(2), 0.4f);
    EXPECT_EQ(fx.getParameter(6), 1.0f);
    EXPECT_EQ(fx.getParameter(15), 1.0f);
    for (int band : {8, 9, 10})
        EXPECT_EQ(fx.getParameter(band), 0.0f);
    EXPECT_EQ(fx.getNumParameters(), 19);
    EXPECT_EQ(fx.getParameterText(6), L"10.0");
}

TEST(mivoCabAMCombine, FirAsBinaryData)
{
    RateScope rate(44100.0f);
    mivoCabAMCombine fx;
    std::vector<float> fir = cabtest::noise(2048);
    ASSERT_TRUE(fx.setBinaryData(0, fir.data(), 8192));
    EXPECT_EQ(fx.firLength(), 2048);
    EXPECT_EQ(fx.getBinaryDataSize(0), 8192);
    std::vector<float> back(2048);
    ASSERT_TRUE(fx.getBinaryData(0, back.data(), 8192));
    EXPECT_EQ(back, fir);

    // Refused, and the filter in use stays: no data, no pointer, not whole
    // floats, and longer than the block takes.
    EXPECT_FALSE(fx.setBinaryData(0, fir.data(), 0));
    EXPECT_FALSE(fx.setBinaryData(0, nullptr, 8192));
    EXPECT_FALSE(fx.setBinaryData(0, fir.data(), 8190));
    std::vector<float> huge(mivoCabAMCombine::kMaxTaps + 1);
    EXPECT_FALSE(fx.setBinaryData(0, huge.data(), static_cast<int>(huge.size() * 4)));
    EXPECT_FALSE(fx.setBinaryData(1, fir.data(), 8192));
    EXPECT_EQ(fx.firLength(), 2048);
    EXPECT_EQ(fx.getBinaryDataSize(1), 0);
    EXPECT_FALSE(fx.getBinaryData(0, back.data(), 400));
}

TEST(mivoCabAMCombine, ImpulseResponsePathWithoutTheFirIsInputTimesLevels)
{
    // Path 1, mix 0, final wet 1: the input times the impulse-response level,
    // through the equaliser (flat at 0.5), times the final gain.
    RateScope rate(44100.0f);
    mivoCabAMCombine fx;
    fx.setParameter(11, 1.0f);
    fx.setParameter(12, 0.0f);
    fx.setParameter(6, 1.0f);
    fx.setParameter(17, 0.6f); // -6 dB
    fx.setParameter(7, 0.7f);  // +6 dB
    for (int band : {8, 9, 10})
        fx.setParameter(band, 0.5f);
    cabtest::Driver drive(fx);
    drive.powerOnAndSettle();
    const auto in = cabtest::noise(2000);
    const auto out = drive.run(in);
    const float gain = std::pow(10.0f, -6.0f / 20.0f) * std::pow(10.0f, 6.0f / 20.0f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i] * gain, 2e-6f) << i; // flat sections pass to float rounding
}

TEST(mivoCabAMCombine, EqualiserAtConstructionIsFifteenDecibelsDown)
{
    // On the impulse-response path with nothing else shaping the sound, the
    // block is its equaliser: -15 dB low shelf at 150 Hz, peak at 2 kHz and
    // high shelf at 5 kHz (q and Q 0.7).
    RateScope rate(44100.0f);
    mivoCabAMCombine fx;
    fx.setParameter(11, 1.0f);
    fx.setParameter(12, 0.0f);
    fx.setParameter(17, 0.8f); // 0 dB
    fx.setParameter(7, 0.5f);  // 0 dB
    cabtest::Driver drive(fx);
    drive.powerOnAndSettle();
    const auto h = drive.run(cabtest::impulse(4096));

    FiltBiquad low, mid, high;
    auto load = [](FiltBiquad& f, const BiquadCoeffs& c) { f.setCoeffs(c.b0, c.b1, c.b2, c.a1, c.a2); };
    load(low, biquad::lowShelf(-15.0f, 150.0f, 0.7f, 44100.0f));
    load(mid, biquad::peak(-15.0f, 2000.0f, 0.7f, 44100.0f));
    load(high, biquad::highShelf(-15.0f, 5000.0f, 0.7f, 44100.0f));
    auto expected = cabtest::impulse(4096);
    for (FiltBiquad* f : {&low, &mid, &high})
        f->process(expected.data(), expected.data(), 4096);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(h[i], expected[i], 1e-6f) << i; // the same sections: float rounding only
}

TEST(mivoCabAMCombine, VoicingCodeRunsBeforeTheFir)
{
    RateScope rate(44100.0f);
    auto response = [](float code) {
        mivoCabAMCombine fx;
        fx.setParameter(0, code);
        for (int band : {8, 9, 10})
            fx.setParameter(band, 0.5f);
        cabtest::Driver drive(fx);
        drive.powerOnAndSettle(600);
        return drive.run(cabtest::impulse(16384));
    };
    mivoCabAMCombine probe;
    probe.setParameter(0, 0.015f);
    EXPECT_FALSE(probe.stage().impulseMode());
    const auto voiced = response(0.015f), plain = response(0.0f);
    // "IIRCabAcousticI" starts with a 90.7 Hz high-pass: 30 Hz falls away.
    EXPECT_LT(cabtest::magnitudeDb(voiced, 30, 44100) - cabtest::magnitudeDb(plain, 30, 44100), -12.0);
    // An unknown code changes nothing.
    probe.setParameter(0, 0.0305f);
    EXPECT_FALSE(probe.stage().impulseMode());
}
