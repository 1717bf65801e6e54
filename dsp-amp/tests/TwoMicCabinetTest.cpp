// "mivo.cab2" and "mivo.cab2celestion": parameters and codes, fader law,
// meters, the microphone mix, and response changes while audio runs.
#include "CabTestSupport.h"
#include "Core/PreparesParameters.h"
#include "ampLib/CabDatabase.h"
#include "mivoAmp/CabListOnUI.h"
#include "mivoAmp/mivoAmp2Cab.h"
#include "mivoAmp/mivoAmp2Celestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using cabtest::RateScope;

namespace
{
float meter(IFxCommon& fx, int id)
{
    float v = 0.0f;
    EXPECT_TRUE(fx.getRealtimeData(id, &v, 4));
    return v;
}
} // namespace

TEST(CabListOnUI, CodesReadBackAsTheirRows)
{
    // The page sends codes rounded to thousandths; every code of the lists
    // reads back as its row.
    for (int k = 0; k < kCabListCount; ++k)
        ASSERT_EQ(choiceRow(static_cast<float>(k / 1000.0)), k) << k;
    EXPECT_EQ(choiceRow(-0.001f), -1);
    EXPECT_EQ(choiceRow(NAN), -1);
    EXPECT_EQ(choiceRow(INFINITY), -1);
}

TEST(mivoAmp2Cab, BypassCodeSelectsTheFirstCabinet)
{
    RateScope rate(44100.0f);
    mivoAmp2Cab cab;
    cab.setParameter(0, 0.005f);
    EXPECT_EQ(cab.selectedRow(), 5);
    cab.setParameter(0, 0.0f);
    EXPECT_EQ(cab.selectedRow(), 1);
    EXPECT_STREQ(CabListOnUI[cab.selectedRow()].name, "1x12 Black Lux");
    EXPECT_EQ(cab.getParameter(0), 0.001f);
    // Past the list: nothing is selected, the value is still stored.
    cab.setParameter(0, 0.046f);
    EXPECT_EQ(cab.selectedRow(), 1);
    EXPECT_EQ(cab.getParameter(0), 0.046f);
}

TEST(mivoAmp2Cab, FaderLaw)
{
    struct Case
    {
        float x;
        float gain;
        float dB;
    };
    const Case cases[] = {
        {0.75f, 1.0f, 0.0f},     {1.0f, 5.6234133f, 15.0f},    {0.5f, 0.17782794f, -15.0f},
        {0.25f, 0.001f, -60.0f}, {0.125f, 0.0005f, -66.0206f}, {0.0f, 0.0f, -120.0f},
    };
    for (const Case& c : cases)
    {
        mivoAmp2CabFrame::MixerFader f;
        f.setLevel(c.x);
        EXPECT_NEAR(f.gain, c.gain, c.gain * 1e-5f + 1e-9f) << c.x;
        EXPECT_NEAR(f.dB, c.dB, 1e-3f) << c.x;
    }
}

TEST(mivoAmp2Cab, TextsAndChoices)
{
    RateScope rate(44100.0f);
    mivoAmp2Cab cab;
    EXPECT_EQ(cab.getNumParameters(), 16);
    EXPECT_EQ(cab.getParameterText(2), L"0.0 dB (Master)");
    cab.setParameter(5, 0.0f);
    EXPECT_EQ(cab.getParameterText(5), L"-Inf dB (Mic1)");
    cab.setParameter(1, 0.7f);
    EXPECT_EQ(cab.getParameterText(1), L"Close Back");
    cab.setParameter(12, 1.0f);
    EXPECT_EQ(cab.getParameterText(12), L"Mute (Mic2)");
    EXPECT_EQ(cab.getParameterText(3), L"Unmute (Master)");
    EXPECT_EQ(cab.getParameterText(7), L"2.0");
    EXPECT_EQ(cab.getParameterText(4), L"SM57");
    cab.setParameter(4, 0.003f);
    EXPECT_EQ(cab.getParameterText(4), L"R121");
    EXPECT_EQ(cab.getParameterText(0), L"noname");

    const auto codes = cab.getParameterTypeAndValueList(0);
    EXPECT_EQ(codes.first, 1);
    ASSERT_EQ(codes.second.size(), 46u);
    EXPECT_FLOAT_EQ(codes.second[45], 0.045f);
    EXPECT_EQ(cab.getParameterTypeAndValueList(4).second.size(), 4u);
    EXPECT_EQ(cab.getParameterTypeAndValueList(12).second, (std::vector<float>{0.0f, 1.0f}));
}

TEST(mivoAmp2Cab, MetersAsRealtimeData)
{
    RateScope rate(44100.0f);
    mivoAmp2Cab cab;
    EXPECT_EQ(meter(cab, 2), -60.0f);
    EXPECT_EQ(cab.realtimeDataSize(2), 4);
    EXPECT_EQ(cab.realtimeDataSize(3), 0);
    float v = 0.0f;
    EXPECT_FALSE(cab.getRealtimeData(3, &v, 4));
    EXPECT_FALSE(cab.getRealtimeData(2, &v, 8));

    cabtest::Driver drive(cab);
    drive.powerOnAndSettle();
    std::vector<float> loud(8192);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 44100.0));
    drive.run(loud);
    EXPECT_GT(meter(cab, 2), -30.0f);
    EXPECT_GT(meter(cab, 0), -30.0f);
    // Microphone 2 is off by default: its meter never moved.
    EXPECT_EQ(meter(cab, 1), -60.0f);
}

TEST(mivoAmp2Cab, SecondMicrophoneOffLeavesMicrophoneOneThroughTheMaster)
{
    RateScope rate(44100.0f);
    mivoAmp2Cab one, two;
    two.setParameter(10, 0.002f); // a second microphone
    EXPECT_TRUE(two.microphone2On());
    two.setParameter(10, 0.0f); // and off again
    EXPECT_FALSE(two.microphone2On());
    cabtest::Driver a(one), b(two);
    a.powerOnAndSettle();
    b.powerOnAndSettle();
    const auto in = cabtest::noise(4096);
    EXPECT_EQ(a.run(in), b.run(in));
}

TEST(mivoAmp2Cab, TwoMicrophonesAddUp)
{
    RateScope rate(44100.0f);
    mivoAmp2Cab both, first, second;
    both.setParameter(10, 0.001f);
    second.setParameter(10, 0.001f);
    second.setParameter(6, 1.0f); // microphone 1 muted
    first.setParameter(10, 0.001f);
    first.setParameter(12, 1.0f); // microphone 2 muted
    cabtest::Driver d1(both), d2(first), d3(second);
    for (auto* d : {&d1, &d2, &d3})
        d->powerOnAndSettle(64); // the mute glides have ended
    const auto in = cabtest::noise(2048);
    const auto sum = d1.run(in), a = d2.run(in), b = d3.run(in);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(sum[i], a[i] + b[i], 1e-5f) << i; // float rounding of the sums
}

TEST(mivoAmp2Cab, MutingTheMasterGlidesToSilenceInAboutTenMilliseconds)
{
    RateScope rate(48000.0f);
    mivoAmp2Cab playing, muted;
    cabtest::Driver a(playing, 48), b(muted, 48);
    a.powerOnAndSettle(64);
    b.powerOnAndSettle(64);
    muted.setParameter(3, 1.0f);
    const auto in = cabtest::noise(4800);
    const auto reference = a.run(in), out = b.run(in);
    // The gain falls per sample by 1 - k, k = 1 - exp(-1 / (0.01 fs)): after
    // 480 samples (10 ms) e^-1 is left. Tolerance 0.1 %: k is a float, and
    // its rounding compounds over the hundreds of steps.
    for (int i : {0, 240, 479, 959})
    {
        const double expected = std::exp(-(i + 1) / 480.0);
        ASSERT_NE(reference[static_cast<size_t>(i)], 0.0f);
        EXPECT_NEAR(out[static_cast<size_t>(i)] / reference[static_cast<size_t>(i)], expected, 1e-3 * expected) << i;
    }
    EXPECT_LT(std::fabs(out[4799]), 1e-4f);
}

TEST(mivoAmp2Cab, ReSelectingWhileAudioRunsIsSafe)
{
    // The audio thread keeps processing while the message thread changes
    // cabinets (each a conversion at 96 kHz), under the engine's rule: the
    // conversion is prepared beside the running audio, and only the
    // setParameter that adopts it holds the lock the audio thread tries
    // (a block that finds it taken is skipped, as the engine plays its last
    // one again). Every block stays finite, and the sanitizer builds see no
    // use of a replaced response.
    RateScope rate(96000.0f);
    mivoAmp2Cab cab;
    cab.powerOn(true);
    std::mutex engine;
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        std::vector<float> in = cabtest::noise(256), out(256);
        float* ins[1] = {in.data()};
        float* outs[1] = {out.data()};
        IFxCommon::ProcessParam p{1, 256, ins, outs, ins};
        while (!stop.load())
        {
            {
                const std::unique_lock<std::mutex> block(engine, std::try_to_lock);
                if (!block.owns_lock())
                    continue;
                cab.process(p);
            }
            for (float v : out)
                if (!std::isfinite(v))
                    finite.store(false);
            std::this_thread::yield(); // the time between two blocks
        }
    });
    auto edit = [&](int index, float value) {
        prepareParameterOf(cab, index, value);
        const std::lock_guard<std::mutex> held(engine);
        cab.setParameter(index, value);
    };
    for (int i = 0; i < 300; ++i)
    {
        edit(0, static_cast<float>((i % 45 + 1) / 1000.0));
        edit(4, static_cast<float>((i % 5) / 1000.0));
        edit(9, static_cast<float>(i % 10) / 10.0f);
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(finite.load());
}

TEST(mivoAmp2Celestion, DefaultsAndStandInRow)
{
    RateScope rate(44100.0f);
    mivoAmp2Celestion cab;
    EXPECT_EQ(cab.getParameter(0), 0.01f);
    EXPECT_EQ(cab.getParameterText(0), L"1x12 G12-65");
    EXPECT_EQ(cab.getParameter(12), 1.0f); // microphone 2 starts muted
    EXPECT_TRUE(cab.microphone2On());
    cab.setParameter(0, 0.0f);
    EXPECT_EQ(cab.getParameter(0), 0.01f);
    cab.setParameter(0, 0.045f);
    EXPECT_EQ(cab.getParameterText(0), L"4x12 Cel Gold");
}

TEST(mivoAmp2Celestion, MicrophoneCodesChooseTheResponseKind)
{
    RateScope rate(44100.0f);
    mivoAmp2Celestion cab;
    cab.setParameter(0, 0.005f);
    cab.setParameter(1, 1.0f);
    cab.setParameter(10, 0.003f); // R121 for microphone 2
    EXPECT_EQ(cab.responseKind(1), 2);
    EXPECT_EQ(cab.getParameterText(10), L"R121");
    EXPECT_EQ(std::memcmp(cab.engineOf(1).taps(), CabDatabase::celestionTable(1, 2)[5].response, 942 * 4), 0);
    cab.setParameter(4, 0.004f); // C 414: the SM57 response under the C414 voicing
    EXPECT_EQ(cab.responseKind(0), 3);
    EXPECT_EQ(cab.getParameterText(4), L"C414");
    EXPECT_EQ(std::memcmp(cab.engineOf(0).taps(), CabDatabase::celestionTable(1, 0)[5].response, 942 * 4), 0);
    cab.setParameter(4, 0.0f); // keeps the kind
    EXPECT_EQ(cab.responseKind(0), 3);
    cab.setParameter(10, 0.0f);
    EXPECT_FALSE(cab.microphone2On());
}

namespace
{
// Both cabinets with microphone 2 on, at every rate: `muted` mutes it, the
// reference instead turns its fader to nothing (-Inf), which glides the same
// way but keeps its chain running as every muted microphone once did.
struct RestingCase
{
    const char* name;
    std::function<std::unique_ptr<mivoAmp2CabFrame>()> make;
};

std::vector<RestingCase> restingCases()
{
    return {{"cab2", [] { return std::unique_ptr<mivoAmp2CabFrame>(new mivoAmp2Cab()); }},
            {"cab2celestion", [] { return std::unique_ptr<mivoAmp2CabFrame>(new mivoAmp2Celestion()); }}};
}

std::vector<float> lowSine(int n, float rate)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] =
            0.5f * std::sin(2.0f * static_cast<float>(M_PI) * 110.0f * static_cast<float>(i) / rate);
    return v;
}

float largestStep(const std::vector<float>& v, size_t from, size_t to)
{
    float step = 0.0f;
    for (size_t i = from + 1; i < to; ++i)
        step = std::max(step, std::fabs(v[i] - v[i - 1]));
    return step;
}
} // namespace

// A muted second microphone whose fader has glided away rests (its chain is
// skipped): the output stays what the running chain gave, within the -180 dB
// at which the glide is ended; unmuted, it comes back without a click.
TEST(mivoAmp2CabFrame, MutedSecondMicrophoneRestsWithoutChangingTheSound)
{
    constexpr int kMic2Type = 10, kMic2Level = 11, kMic2Mute = 12;
    for (const RestingCase& c : restingCases())
        for (float rate : dsptest::kSixRates)
        {
            RateScope scope(rate);
            auto muted = c.make();
            auto reference = c.make();
            for (auto* cab : {muted.get(), reference.get()})
            {
                cab->setParameter(kMic2Type, 0.002f); // MD421: voiced apart from microphone 1
                cab->setParameter(kMic2Mute, 0.0f);
                cab->setParameter(kMic2Level, 0.75f);
            }
            const int second = static_cast<int>(rate);
            const auto in = lowSine(4 * second, rate);
            const auto noiseIn = cabtest::noise(4 * second);
            std::vector<float> signal(in.size());
            for (size_t i = 0; i < in.size(); ++i)
                signal[i] = in[i] + 0.05f * noiseIn[i];
            cabtest::Driver a(*muted, 256), b(*reference, 256);
            a.powerOnAndSettle();
            b.powerOnAndSettle();
            std::vector<float> outA, outB;
            const auto play = [&](size_t from, size_t to) {
                const std::vector<float> part(signal.begin() + static_cast<long>(from),
                                              signal.begin() + static_cast<long>(to));
                const auto x = a.run(part), y = b.run(part);
                outA.insert(outA.end(), x.begin(), x.end());
                outB.insert(outB.end(), y.begin(), y.end());
            };
            const size_t s = static_cast<size_t>(second);
            play(0, s / 2);
            muted->setParameter(kMic2Mute, 1.0f);
            reference->setParameter(kMic2Level, 0.0f);
            play(s / 2, 2 * s); // the glide ends within about 0.2 s: the rest is resting
            muted->setParameter(kMic2Mute, 0.0f);
            reference->setParameter(kMic2Level, 0.75f);
            play(2 * s, 4 * s);

            // Until the unmute: the same sound within the ended glide's -180 dB
            // (microphone 2's signal stays below 10 here).
            for (size_t i = 0; i < 2 * s; ++i)
                ASSERT_NEAR(outA[i], outB[i], 1e-7f) << c.name << " " << rate << " sample " << i;
            // After it: microphone 2 starts again from silence under its 10 ms
            // glide, so no step is larger than the running chain's; once its
            // responses are full the sound is the same again, within what the
            // restarted recursive sections still carry of their different start
            // a second later (measured up to 6e-5 at 96 kHz, -78 dB of this
            // 0.5 peak).
            EXPECT_LE(largestStep(outA, 2 * s, 3 * s), 1.2f * largestStep(outB, 2 * s, 3 * s)) << c.name << " " << rate;
            float apart = 0.0f;
            for (size_t i = 3 * s; i < 4 * s; ++i)
                apart = std::max(apart, std::fabs(outA[i] - outB[i]));
            EXPECT_LT(apart, 1e-4f) << c.name << " " << rate;
        }
}
