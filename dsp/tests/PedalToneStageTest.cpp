#include "ChannelPointerDriver.h"
#include "Core/FxCommon.h"
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"
#include "MivoDelay/fxMivoDelayToneStage.h"
#include "TestSupport/AllocationCounter.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "mivoAmp/AmpChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pedal_tone_stage_test
{
using T = fxMivoDelayToneStage;
using fxdrive::ChannelPointerDriver;
using Type = ToneStageModulation::Type;

std::string narrow(const std::wstring& w)
{
    return std::string(w.begin(), w.end());
}

float reading(T& fx, int id)
{
    float v = -1000.0f;
    EXPECT_TRUE(fx.getRealtimeData(id, &v, sizeof v));
    return v;
}

// Modulation, ducker and reverb out of the way: dry plus echo.
void plain(T& fx)
{
    fx.setParameter(T::ModulationSwitch, 0.0f);
    fx.setParameter(T::DuckerSwitch, 0.0f);
    fx.setParameter(T::ReverbLevel, 0.0f);
}

// Noise of its own in every input and side chain.
void fillNoise(ChannelPointerDriver& d, unsigned seed)
{
    for (size_t c = 0; c < d.in.size(); ++c)
    {
        d.in[c] = testsupport::noise(static_cast<int>(d.in[c].size()), seed + static_cast<unsigned>(c));
        if (!d.side.empty())
            d.side[c] = testsupport::noise(static_cast<int>(d.side[c].size()), seed + 10 + static_cast<unsigned>(c));
    }
}

class PedalToneStage : public ::testing::Test
{
protected:
    testsupport::RateScope rate{44100.0f};
};

TEST_F(PedalToneStage, DefaultsChorusTheEchoesAndAddReverb)
{
    T fx;
    EXPECT_EQ(fx.getNumParameters(), 15);
    const ToneStageModulation& m = fx.modulation();
    EXPECT_EQ(m.type, Type::Chorus);
    EXPECT_EQ(m.wave, ToneStageOscillator::Wave::Sine);
    // Tolerance: float mappings.
    EXPECT_NEAR(m.rate, 0.96658f, 1e-4f);
    EXPECT_NEAR(m.depth / 44.1f, 1.4f, 1e-4f);
    EXPECT_NEAR(m.baseDelay / 44.1f, 2.1f, 1e-4f);
    EXPECT_FLOAT_EQ(fx.width().midGain(), 1.0f);
    EXPECT_FLOAT_EQ(fx.width().sideGain(), 1.0f);
    EXPECT_EQ(fx.width().lagSamples(), 88);
    EXPECT_FLOAT_EQ(fx.reverbStage().getParameter(ReverbCore::Level), 0.5f);
    EXPECT_FLOAT_EQ(fx.reverbStage().getParameter(ReverbCore::Room), 0.5f);
    EXPECT_FLOAT_EQ(fx.reverbStage().getParameter(ReverbCore::Tone), 0.5f);
    EXPECT_EQ(fx.reverbStage().roomTypeInForce(), 6);
    struct Case
    {
        int index;
        const char* text;
    };
    for (const Case c : {Case{T::DuckerThreshold, "0%"}, Case{T::DuckerRange, "5.0"}, Case{T::ModulationSwitch, "ON"},
                         Case{T::ModulationType, "Chorus"}, Case{T::Waveform, "Sin"},
                         Case{T::ModulationInput, "Wet Only"}, Case{T::DuckerSwitch, "OFF"},
                         Case{T::ModulationRate, "2.0"}, Case{T::ModulationDepth, "7.0"}, Case{T::ReverbLevel, "5.0"}})
        EXPECT_EQ(narrow(fx.getParameterText(c.index)), c.text) << c.index;
}

// Reverb off, the rest at its defaults: out = dry + 0.5 echo + 0.5 x the echo
// read 2.1 +- 1.4 ms late. An impulse on the echo, once the depth has glided in,
// shows where the chorus reads.
TEST_F(PedalToneStage, ChorusReadsTheEchoTwoMillisecondsLate)
{
    T fx;
    fx.setParameter(T::ReverbLevel, 0.0f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver quiet(2, 4096);
    for (int b = 0; b < 6; ++b) // the depth's 2000-sample glide is done
        quiet.run(fx);
    EXPECT_NEAR(fx.oscillator(0).depth(), 61.74f, 0.01f);
    EXPECT_NEAR(fx.oscillator(0).rate(), 0.96658f, 1e-4f);
    ChannelPointerDriver d(2, 1024);
    d.in[0] = testsupport::noise(1024);
    d.in[1][0] = 1.0f;
    d.run(fx);
    EXPECT_NEAR(d.out[0][0], d.in[0][0] + 0.5f, 1e-6f);
    double area = 0.0;
    for (int i = 1; i < 1024; ++i)
    {
        const double chorus = d.out[0][static_cast<size_t>(i)] - d.in[0][static_cast<size_t>(i)];
        const double ms = i / 44.1;
        if (ms < 0.7 - 0.05 || ms > 3.5 + 0.05)
        {
            EXPECT_NEAR(chorus, 0.0, 1e-6) << i;
        }
        area += chorus;
    }
    // Tolerance: a delay that moves while it reads stretches the tap by at most 1 %.
    EXPECT_NEAR(area, 0.5, 0.005);
    // Two pointers: output 1 carries the same result.
    EXPECT_EQ(d.out[0], d.out[1]);
}

TEST_F(PedalToneStage, WithoutModulationOrReverbTheOutputIsDryPlusEcho)
{
    T fx;
    plain(fx);
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 512, true);
    fillNoise(d, 3);
    const std::vector<float> dry = d.in[0];
    const std::vector<float> echo = d.in[1];
    d.run(fx);
    for (size_t i = 0; i < dry.size(); ++i)
        ASSERT_EQ(d.out[0][i], dry[i] + echo[i]) << i;
    EXPECT_EQ(d.out[1], d.out[0]);
}

TEST_F(PedalToneStage, DuckerPullsTheEchoesDownWhileTheKeyIsLoud)
{
    T fx;
    plain(fx);
    fx.setParameter(T::DuckerSwitch, 1.0f);
    fx.setParameter(T::DuckerThreshold, 0.4f); // -20 dB
    fx.setParameter(T::DuckerRange, 0.5f);     // floor -20 dB
    fx.setParameter(T::DuckerAttack, 0.0f);    // 20 ms
    fx.setParameter(T::DuckerRelease, 0.0f);   // 200 ms
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 22050, true);
    std::fill(d.in[1].begin(), d.in[1].end(), 0.5f);
    std::fill(d.side[0].begin(), d.side[0].end(), 0.5f); // -6 dB, above the threshold
    d.run(fx);
    // Half a second is 25 attack time constants: at the floor, and the
    // ducked echo is written back into its input. Tolerance: float steps of
    // a share this small stop a few rounding steps short of the floor.
    EXPECT_NEAR(fx.duckerGain(0), 0.1f, 1e-5f);
    EXPECT_NEAR(d.in[1].back(), 0.05f, 1e-5f);
    EXPECT_EQ(d.out[0].back(), d.in[1].back());
    // After about one attack time constant (20 ms) the gain has fallen most of the way.
    EXPECT_LT(d.out[0][2000], 0.5f * 0.6f);
    EXPECT_GT(d.out[0][200], 0.4f);

    // The key falls silent: the detector decays (150 ms), the gain recovers (200 ms).
    std::fill(d.in[1].begin(), d.in[1].end(), 0.5f);
    std::fill(d.side[0].begin(), d.side[0].end(), 0.0f);
    for (int b = 0; b < 8; ++b)
    {
        std::fill(d.in[1].begin(), d.in[1].end(), 0.5f);
        d.run(fx);
    }
    // Tolerance: the float steps of the 200 ms recovery (1/8820 of the
    // distance) stall about 3e-4 short of unity.
    EXPECT_NEAR(fx.duckerGain(0), 1.0f, 5e-4f);
    EXPECT_NEAR(d.out[0].back(), 0.5f, 2.5e-4f);

    // No side chain at all: a silent key, so nothing ducks.
    ChannelPointerDriver noKey(2, 256, false);
    std::fill(noKey.in[1].begin(), noKey.in[1].end(), 0.5f);
    noKey.run(fx);
    EXPECT_NEAR(noKey.out[0].back(), 0.5f, 2.5e-4f);
    EXPECT_GE(fx.duckerGain(0), 0.9995f);
}

TEST_F(PedalToneStage, TypeAndWidthKnobsRejectWhatTheyCannotUse)
{
    T fx;
    fx.setParameter(T::ModulationType, ampchoice::codeValue(1));
    EXPECT_EQ(fx.modulation().type, Type::Flanger);
    EXPECT_NEAR(fx.modulation().baseDelay, 0.0041f * 44100.0f, 1e-3f);
    EXPECT_NEAR(fx.modulation().depth, 0.7f * 0.004f * 44100.0f, 1e-3f);
    EXPECT_EQ(narrow(fx.getParameterText(T::ModulationType)), "Flanger");
    // Past the last type: the type stays, the text is the value's tenths.
    fx.setParameter(T::ModulationType, 0.004f);
    EXPECT_EQ(fx.modulation().type, Type::Flanger);
    EXPECT_EQ(narrow(fx.getParameterText(T::ModulationType)), "0.0");
    EXPECT_FLOAT_EQ(fx.getParameter(T::ModulationType), 0.004f);
    struct Case
    {
        int code;
        Type type;
        float depth;
        const char* text;
    };
    for (const Case c : {Case{2, Type::Phaser, -0.25f * 0.7f - 0.1f, "Phaser"}, Case{3, Type::Tremolo, 0.7f, "Tremolo"},
                         Case{0, Type::Chorus, 0.7f * 0.002f * 44100.0f, "Chorus"}})
    {
        fx.setParameter(T::ModulationType, ampchoice::codeValue(c.code));
        EXPECT_EQ(fx.modulation().type, c.type);
        EXPECT_NEAR(fx.modulation().depth, c.depth, 1e-4f);
        EXPECT_EQ(narrow(fx.getParameterText(T::ModulationType)), c.text);
    }

    fx.setParameter(T::StereoWidth, 0.5f);
    EXPECT_NEAR(fx.width().sideGain(), 1.9952623f, 1e-6f);
    EXPECT_NEAR(fx.width().midGain(), 0.50118723f, 1e-6f);
    for (const float bad : {1.5f, -0.1f, std::nanf("")})
    {
        fx.setParameter(T::StereoWidth, bad);
        EXPECT_FLOAT_EQ(fx.getParameter(T::StereoWidth), 0.5f) << bad;
        EXPECT_NEAR(fx.width().sideGain(), 1.9952623f, 1e-6f) << bad;
    }

    const char* waves[] = {"Sin", "Triangle", "Square", "Saw Up", "Saw Down", "Saw Down"};
    for (int k = 0; k < 6; ++k)
    {
        fx.setParameter(T::Waveform, ampchoice::codeValue(k));
        EXPECT_EQ(narrow(fx.getParameterText(T::Waveform)), waves[k]) << k;
    }
    fx.setParameter(15, 0.3f); // past the last knob: ignored
    EXPECT_EQ(fx.getParameter(15), 0.0f);
}

TEST_F(PedalToneStage, MetersReadTheDuckedEchoLevels)
{
    EXPECT_EQ(T().realtimeDataSize(0), 4);
    struct Case
    {
        int pointers;
        float left;
        float right;
        float idZero;
        float idOne;
    };
    // Id 1 moves only in the four-pointer form; a new meter reads 0 dB.
    for (const Case c : {Case{4, 0.0f, 0.5f, -80.0f, -6.0206f}, Case{4, 4.0f, 1e-5f, 5.0f, -80.0f},
                         Case{2, 0.5f, 0.0f, -6.0206f, 0.0f}, Case{1, 0.25f, 0.0f, -12.0412f, 0.0f}})
    {
        T fx;
        plain(fx);
        EXPECT_EQ(fx.realtimeDataSize(1), 4);
        EXPECT_EQ(fx.realtimeDataSize(2), 0);
        float v = 7.0f;
        EXPECT_FALSE(fx.getRealtimeData(2, &v, sizeof v));
        EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
        EXPECT_EQ(v, 7.0f);
        fxdrive::switchOn(fx, c.pointers);
        ChannelPointerDriver d(c.pointers, 6000); // the 2206-sample window closes twice
        const int leftEcho = c.pointers == 1 ? 0 : 1;
        std::fill(d.in[static_cast<size_t>(leftEcho)].begin(), d.in[static_cast<size_t>(leftEcho)].end(), c.left);
        if (c.pointers == 4)
            std::fill(d.in[3].begin(), d.in[3].end(), c.right);
        d.run(fx);
        // Tolerance: 20 log10 in float of a float peak.
        EXPECT_NEAR(reading(fx, 0), c.idZero, 2e-3f) << c.pointers;
        EXPECT_NEAR(reading(fx, 1), c.idOne, 2e-3f) << c.pointers;
    }
}

// The channel forms follow the pointers passed, and never touch one past iChannels
// (the driver's arrays hold null there, and the sanitizer watches the buffers).
TEST_F(PedalToneStage, FourPointersMakeTheStereoForm)
{
    T fx;
    plain(fx);
    fxdrive::switchOn(fx, 4);
    ChannelPointerDriver d(4, 512, true);
    fillNoise(d, 21);
    const auto in = d.in;
    d.run(fx, 9.0f);
    for (size_t i = 0; i < 512; ++i)
    {
        ASSERT_EQ(d.out[0][i], in[0][i] + in[1][i]) << i;
        ASSERT_EQ(d.out[1][i], in[2][i] + in[3][i]) << i;
    }
    // Outputs 2 and 3 carry inputs 2 and 3, as an in-place call leaves them.
    EXPECT_EQ(d.out[2], in[2]);
    EXPECT_EQ(d.out[3], in[3]);
}

// In place and with separate arrays, the full chain (ducker, chorus with width,
// reverb) gives the same samples in every form.
TEST_F(PedalToneStage, InPlaceCallsGiveTheSameResult)
{
    for (const int pointers : {1, 2, 4})
    {
        T separate;
        T inPlace;
        for (T* fx : {&separate, &inPlace})
        {
            fx->setParameter(T::DuckerSwitch, 1.0f);
            fx->setParameter(T::DuckerThreshold, 0.8f);
            fx->setParameter(T::StereoWidth, 0.7f);
            fx->setParameter(T::ModulationInput, 1.0f);
            fxdrive::switchOn(*fx, pointers);
        }
        for (int b = 0; b < 4; ++b)
        {
            ChannelPointerDriver d(pointers, 700, true);
            fillNoise(d, 40 + static_cast<unsigned>(b));
            ChannelPointerDriver e = d;
            d.run(separate);
            float* ins[4] = {};
            float* sides[4] = {};
            for (int c = 0; c < pointers; ++c)
            {
                ins[c] = e.in[static_cast<size_t>(c)].data();
                sides[c] = e.side[static_cast<size_t>(c)].data();
            }
            IFxCommon::ProcessParam param;
            param.iChannels = pointers;
            param.iSamples = 700;
            param.ppInputs = ins;
            param.ppOutputs = ins;
            param.ppSideChainInputs = sides;
            inPlace.process(param);
            const int results = pointers == 1 ? 1 : 2;
            for (int c = 0; c < results; ++c)
                ASSERT_EQ(d.out[static_cast<size_t>(c)], e.in[static_cast<size_t>(c)]) << pointers << " " << c;
            for (int c = 2; c < pointers; ++c)
                ASSERT_EQ(d.out[static_cast<size_t>(c)], e.in[static_cast<size_t>(c)]) << c;
        }
    }
}

TEST_F(PedalToneStage, TwoOrThreePointersMakeTheMonoForm)
{
    // The mono result of (dry 0, echo 1, key 0), defaults with reverb: the
    // same for two and three pointers, on outputs 0 and 1; pointer 2 untouched.
    T two;
    T three;
    fxdrive::switchOn(two, 2);
    fxdrive::switchOn(three, 3);
    for (int b = 0; b < 3; ++b)
    {
        ChannelPointerDriver d2(2, 1000, true);
        ChannelPointerDriver d3(3, 1000, true);
        fillNoise(d2, 50 + static_cast<unsigned>(b));
        fillNoise(d3, 50 + static_cast<unsigned>(b));
        d2.run(two, 9.0f);
        d3.run(three, 9.0f);
        EXPECT_EQ(d2.out[0], d3.out[0]);
        EXPECT_EQ(d2.out[1], d2.out[0]);
        EXPECT_EQ(d3.out[1], d3.out[0]);
        EXPECT_EQ(d3.out[2], std::vector<float>(1000, 9.0f));
        EXPECT_NE(d2.out[0], d2.in[0]);
    }
}

TEST_F(PedalToneStage, OnePointerIsTheEchoAlone)
{
    T fx;
    plain(fx);
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver d(1, 512, false);
    d.in[0] = testsupport::noise(512);
    const std::vector<float> in = d.in[0];
    d.run(fx);
    EXPECT_EQ(d.out[0], in);

    // With modulation at full mix the dry stays silent: a tremolo at depth 0 gives 0.4 x the echo.
    fx.setParameter(T::ModulationSwitch, 1.0f);
    fx.setParameter(T::ModulationType, ampchoice::codeValue(3));
    fx.setParameter(T::ModulationDepth, 0.0f);
    fx.setParameter(T::ModulationMix, 1.0f);
    d.in[0] = in;
    d.run(fx);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(d.out[0][i], 0.39999998f * in[i]) << i;
}

TEST_F(PedalToneStage, SwitchedOffPassesEveryInputThrough)
{
    for (const int pointers : {1, 2, 4})
    {
        T fx; // a new effect is off
        ChannelPointerDriver d(pointers, 256, true);
        fillNoise(d, 60);
        d.run(fx, 9.0f);
        for (int c = 0; c < pointers; ++c)
            EXPECT_EQ(d.out[static_cast<size_t>(c)], d.in[static_cast<size_t>(c)]) << pointers << " " << c;
    }
}

// Flanger at depth 0: the echo read 4.1 ms late, and read again 4.1 ms later
// at 0.6 through the line's feedback.
TEST_F(PedalToneStage, FlangerFeedsItsTapBack)
{
    T fx;
    plain(fx);
    fx.setParameter(T::ModulationSwitch, 1.0f);
    fx.setParameter(T::ModulationType, ampchoice::codeValue(1));
    fx.setParameter(T::ModulationDepth, 0.0f);
    fx.setParameter(T::ModulationMix, 1.0f);
    fxdrive::switchOn(fx);
    ChannelPointerDriver d(2, 1024);
    d.in[1][0] = 1.0f;
    d.run(fx);
    const double base = 0.0041 * 44100.0; // 180.81 samples
    auto area = [&](double at) {
        double sum = 0.0;
        for (int i = static_cast<int>(at) - 2; i <= static_cast<int>(at) + 2; ++i)
            sum += d.out[0][static_cast<size_t>(i)];
        return sum;
    };
    // Tolerance: float interpolation weights.
    EXPECT_NEAR(area(base), 1.0, 1e-5);
    EXPECT_NEAR(area(2.0 * base), 0.6, 1e-5);
    EXPECT_NEAR(area(3.0 * base), 0.36, 1e-5);
    EXPECT_NEAR(d.out[0][100], 0.0f, 1e-7f);
}

TEST_F(PedalToneStage, TremoloSweepsBetweenFortyPercentAndFull)
{
    T fx;
    plain(fx);
    fx.setParameter(T::ModulationSwitch, 1.0f);
    fx.setParameter(T::ModulationType, ampchoice::codeValue(3));
    fx.setParameter(T::ModulationDepth, 1.0f);
    fx.setParameter(T::ModulationMix, 1.0f);
    fx.setParameter(T::ModulationRate, 1.0f); // 10 Hz
    fx.setParameter(T::Waveform, ampchoice::codeValue(2));
    fxdrive::switchOn(fx, 1);
    ChannelPointerDriver d(1, 44100);
    std::fill(d.in[0].begin(), d.in[0].end(), 1.0f);
    d.run(fx);
    // The depth glides in (2000 samples); then the square alternates 1.0 and 0.4.
    const auto last = d.out[0].begin() + 30000;
    EXPECT_NEAR(*std::max_element(last, d.out[0].end()), 1.0f, 1e-4f);
    EXPECT_NEAR(*std::min_element(last, d.out[0].end()), 0.4f, 1e-6f);
}

// The oscillator's shapes over one period: at 0.08 Hz (where the rate starts,
// so it does not glide) and a rate of 800 Hz, a period is 10000 samples.
TEST_F(PedalToneStage, OscillatorShapesStartTheirPeriodAtZero)
{
    using Wave = ToneStageOscillator::Wave;
    struct Case
    {
        Wave wave;
        int n;
        float v;
    };
    const Case cases[] = {
        {Wave::Sine, 0, 1.0f},        {Wave::Sine, 2500, 0.0f},      {Wave::Sine, 5000, -1.0f},
        {Wave::Triangle, 0, 1.0f},    {Wave::Triangle, 2500, 0.0f},  {Wave::Triangle, 5000, -1.0f},
        {Wave::Triangle, 7500, 0.0f}, {Wave::Square, 0, 1.0f},       {Wave::Square, 4999, 1.0f},
        {Wave::Square, 5000, -1.0f},  {Wave::SawUp, 0, -1.0f},       {Wave::SawUp, 4500, 0.0f},
        {Wave::SawUp, 9000, 1.0f},    {Wave::SawUp, 9500, 0.0f},     {Wave::SawDown, 0, -1.0f},
        {Wave::SawDown, 500, 0.0f},   {Wave::SawDown, 1000, 1.0f},   {Wave::SawDown, 5500, 0.0f},
        {Wave::SawDown, 10000, -1.0f}, {Wave::Sine, 10000, 1.0f},    {Wave::Square, 15000, -1.0f},
    };
    for (const Case c : cases)
    {
        ToneStageOscillator osc;
        float v = 0.0f;
        for (int n = 0; n <= c.n; ++n)
            v = osc.next(c.wave, ToneStageOscillator::kSlowestRate, 0.0f, 800.0f);
        // Tolerance: a float cosine of a float phase.
        EXPECT_NEAR(v, c.v, 1e-3f) << static_cast<int>(c.wave) << " at " << c.n;
    }
}

TEST_F(PedalToneStage, PhaserCoefficientKeepsItsCornerAtOtherRates)
{
    // 44100 Hz: the coefficient as drawn, -0.6 at the bottom of the sweep.
    EXPECT_FLOAT_EQ(ToneStageModulator::phaserCoefficient(-0.275f, -1.0f, 44100.0f), -0.6f);
    EXPECT_FLOAT_EQ(ToneStageModulator::phaserCoefficient(-0.275f, 1.0f, 44100.0f), -0.875f);
    for (const float sr : {48000.0f, 96000.0f, 32000.0f})
        for (const float v : {-1.0f, 0.0f, 1.0f})
        {
            // The corner in Hz stays where it is when (1 - c) / (1 + c) grows with the rate.
            const float drawn = ToneStageModulator::phaserCoefficient(-0.275f, v, 44100.0f);
            const float c = ToneStageModulator::phaserCoefficient(-0.275f, v, sr);
            const double at44 = (1.0 - drawn) / (1.0 + drawn) / 44100.0;
            const double here = (1.0 - c) / (1.0 + c) / sr;
            // Tolerance: float rounding of the conversion.
            EXPECT_NEAR(here / at44, 1.0, 1e-5) << sr << " " << v;
        }
}

// The standard engine with its wet output on, then the tone stage (two
// pointers, modulation and reverb off) gives what the engine gives with the
// wet output off.
TEST_F(PedalToneStage, AfterTheStandardEngineItRestoresTheMixedOutput)
{
    fxMivoDelayStandard split;
    fxMivoDelayStandard mixed;
    split.setParameter(PedalDelayFrame::WetOutput, 1.0f);
    for (fxMivoDelayStandard* engine : {&split, &mixed})
    {
        engine->setParameter(PedalDelayFrame::Time, 0.1f);
        engine->setParameter(PedalDelayFrame::Feedback, 0.7f);
        engine->setParameter(PedalDelayFrame::Mix, 0.8f);
        fxdrive::switchOn(*engine, 2);
    }
    T stage;
    plain(stage);
    fxdrive::switchOn(stage, 2);
    for (int b = 0; b < 20; ++b)
    {
        ChannelPointerDriver a(2, 1024);
        a.in[0] = testsupport::noise(1024, 70 + static_cast<unsigned>(b));
        a.in[1] = testsupport::noise(1024, 90 + static_cast<unsigned>(b));
        ChannelPointerDriver reference = a;
        a.run(split);
        reference.run(mixed);
        ChannelPointerDriver t(2, 1024, true);
        t.in = a.out;
        t.run(stage);
        ASSERT_EQ(t.out[0], reference.out[0]) << b;
    }
}
// The forms the harness does not drive: one and four pointers, with and
// without side chains. Blocks of any length allocate nothing, and a block
// poisoned with NaN (echo, dry and key) is silenced, after which the whole
// chain, reverb included, plays finite audio again.
TEST_F(PedalToneStage, EveryFormRecoversFromNonFiniteInputWithoutAllocating)
{
    for (const int pointers : {1, 4})
        for (const bool keys : {false, true})
        {
            T fx;
            fx.setParameter(T::DuckerSwitch, 1.0f);
            fx.setParameter(T::ModulationType, ampchoice::codeValue(2)); // the phaser's feedback
            fx.setParameter(T::StereoWidth, 1.0f);
            fxdrive::switchOn(fx, pointers);
            int block = 0;
            for (const int samples : {1, 7, 600, 4096, 64, 4096, 4096})
            {
                ChannelPointerDriver d(pointers, samples, keys);
                fillNoise(d, static_cast<unsigned>(samples));
                const bool poisoned = block++ == 3;
                if (poisoned)
                    for (auto& ch : d.in)
                        ch[5] = std::numeric_limits<float>::quiet_NaN();
                if (poisoned && keys)
                    d.side[0][9] = std::numeric_limits<float>::infinity();
                alloc_counter::arm();
                d.run(fx);
                EXPECT_EQ(alloc_counter::disarm(), 0) << pointers << " " << samples;
                for (int c = 0; c < (pointers == 1 ? 1 : 2); ++c)
                    for (const float v : d.out[static_cast<size_t>(c)])
                        ASSERT_TRUE(std::isfinite(v)) << pointers << " block " << block;
                if (block == 7)
                {
                    // The last block plays again: not the silence of a recovered block.
                    float loudest = 0.0f;
                    for (const float v : d.out[0])
                        loudest = std::max(loudest, std::fabs(v));
                    EXPECT_GT(loudest, 0.1f) << pointers << " " << keys;
                }
            }
            EXPECT_GE(fx.recoveredBlocks(), 1);
        }
}
} // namespace pedal_tone_stage_test
