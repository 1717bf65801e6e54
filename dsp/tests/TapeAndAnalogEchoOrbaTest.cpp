#include "ChannelPointerDriver.h"
#include "Core/LibCommon.h"
#include "EchoTestSupport.h"
#include "ORBA/Delay/FxDelayDM3.h"
#include "ORBA/Delay/FxDelayEchoTape.h"
#include "ORBA/Delay/fxDelayEchoplex.h"
#include "ORBA/Delay/fxDelayMemoryMan.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace tape_and_analog_echo_orba_test
{
using echotest::narrow;
using fxdrive::ChannelPointerDriver;
using Tape = FxDelayEchoTape;
using Echoplex = fxDelayEchoplex;
using DM3 = FxDelayDM3;
using MemoryMan = fxDelayMemoryMan;

using EchoTest = echotest::SeededEchoTest;
using ThreeHeadTapeEcho = EchoTest;
using EchoplexEcho = EchoTest;
using AnalogEcho = EchoTest;

// Silence through `pointers` channels for `samples`, in blocks of 512.
void runSilence(IFxCommon& fx, int pointers, int samples)
{
    ChannelPointerDriver quiet(pointers, 512);
    for (int done = 0; done < samples; done += 512)
        quiet.run(fx);
}

// The sample of largest magnitude within [from, to), with its sign.
double extremeWithin(const std::vector<float>& y, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t k = from; k < to && k < y.size(); ++k)
        if (std::fabs(y[k]) > std::fabs(e))
            e = y[k];
    return e;
}

double peakWithin(const std::vector<float>& y, size_t from, size_t to)
{
    double p = 0.0;
    for (size_t k = from; k < to && k < y.size(); ++k)
        p = std::max(p, static_cast<double>(std::fabs(y[k])));
    return p;
}

float readMeter(Tape& fx)
{
    float db = 99.0f;
    EXPECT_TRUE(fx.getRealtimeData(Tape::kMeterId, &db, sizeof db));
    return db;
}

// ---- Three-head tape echo ----

TEST_F(ThreeHeadTapeEcho, DefaultsAreMillisecondsWithAllHeads)
{
    Tape fx;
    EXPECT_EQ(fx.lineLength(), 864960);
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Sync)), "OFF");
    const double headMs[Tape::kHeads] = {150.0, 285.5, 414.0};
    for (int k = 0; k < Tape::kHeads; ++k)
    {
        // Tolerance: the target is rounded to float samples once.
        EXPECT_NEAR(fx.headTarget(k), headMs[k] * 44.1, 1e-2) << k;
        EXPECT_FLOAT_EQ(fx.headFeedback(k), 0.5f);
    }
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head1Time)), "150");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head3Time)), "414");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::HeadMode)), "Mode: 7");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Balance)), "0");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::InputLevel)), "+0.00dB");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Bass)), "+0.00dB");
    EXPECT_EQ(fx.headMode(), 6);
    // The wow, in samples of 44100 Hz whatever the rate.
    EXPECT_FLOAT_EQ(fx.wowRange().low, 8.82f);
    EXPECT_FLOAT_EQ(fx.wowRange().high, 22.05f);
}

TEST_F(ThreeHeadTapeEcho, SyncedTimesFollowTheTempo)
{
    Tape fx;
    fx.setBpm(120.0f);
    fx.setParameter(Tape::Sync, 0.0f);
    fx.setParameter(Tape::Time, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Sync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Sync, 0.5f)), "ON"); // 0.5 follows the tempo too
    const float seconds[Tape::kHeads] = {0.5f, 1.0f, 2.0f};
    const char* names[Tape::kHeads] = {"1/4", "1/2", "1/1"};
    for (int k = 0; k < Tape::kHeads; ++k)
    {
        EXPECT_FLOAT_EQ(fx.headTarget(k), seconds[k] * 44100.0f) << k;
        EXPECT_EQ(narrow(fx.getParameterText(Tape::Head1Time + k)), names[k]);
    }
    // A new tempo re-applies the time knob.
    fx.setBpm(60.0f);
    EXPECT_FLOAT_EQ(fx.headTarget(0), 1.0f * 44100.0f);
    // The readouts format a given value by the heads' own law.
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head2Time, 7.0f / 13.0f)), "1/4");
    fx.setParameter(Tape::Sync, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head1Time, 0.0f)), "69");
    EXPECT_EQ(narrow(fx.getParameterText(Tape::Head3Time, 1.0f)), "489");
}

TEST_F(ThreeHeadTapeEcho, HeadModesAndTheirTexts)
{
    Tape fx;
    struct Case
    {
        float x;
        int mode;
        const char* text;
    };
    // 0.005 is 5 in single precision (4 in double); past the last mode stays at 6.
    for (const Case c : {Case{0.0f, 0, "Mode: 1"}, Case{0.001f, 1, "Mode: 2"}, Case{0.005f, 5, "Mode: 6"},
                         Case{0.006f, 6, "Mode: 7"}, Case{0.5f, 6, "Mode: 7"}, Case{1.0f, 6, "Mode: 7"}})
    {
        fx.setParameter(Tape::HeadMode, c.x);
        EXPECT_EQ(fx.headMode(), c.mode) << c.x;
        EXPECT_EQ(narrow(fx.getParameterText(Tape::HeadMode)), c.text) << c.x;
    }
    const auto modes = fx.getParameterTypeAndValueList(Tape::HeadMode);
    EXPECT_EQ(modes.first, 1);
    EXPECT_EQ(modes.second, (std::vector<float>{0.0f, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f}));
    EXPECT_EQ(fx.getParameterTypeAndValueList(Tape::Sync).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Tape::Time).first, 0);
}

// An impulse after the heads settled: which heads' windows carry an echo.
struct HeardHeads
{
    double extreme[Tape::kHeads];
    double peak[Tape::kHeads];
};

HeardHeads echoesOfMode(float modeValue)
{
    Tape fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(Tape::Feedback, 0.0f);
    fx.setParameter(Tape::WowAndFlutter, 0.0f);
    fx.setParameter(Tape::HeadMode, modeValue);
    runSilence(fx, 1, 30000); // each head glides up from 0 with a time constant of 1000 samples
    ChannelPointerDriver d(1, 20000);
    d.in[0][0] = 0.1f;
    d.run(fx);
    HeardHeads h{};
    for (int k = 0; k < Tape::kHeads; ++k)
    {
        const size_t at = static_cast<size_t>(fx.headTarget(k));
        h.extreme[k] = extremeWithin(d.out[0], at - 40, at + 80); // the wow adds up to 13 samples
        h.peak[k] = peakWithin(d.out[0], at - 40, at + 80);
        EXPECT_NEAR(fx.headDelay(k), fx.headTarget(k), 14.0) << "head " << k << " runs whatever is heard";
    }
    return h;
}

TEST_F(ThreeHeadTapeEcho, ModeTwoIsHeardAsHeadTwoAlone)
{
    const HeardHeads h = echoesOfMode(0.001f);
    EXPECT_LT(h.peak[0], 1e-6);
    EXPECT_GT(h.peak[1], 0.01);
    EXPECT_LT(h.peak[2], 1e-6);
    // The preamp inverts: about -1.35 x 0.1 x the echo level 0.5, shared by
    // the two samples around the fractional delay.
    EXPECT_LT(h.extreme[1], -0.03);
    EXPECT_GT(h.extreme[1], -0.07);
}

TEST_F(ThreeHeadTapeEcho, StoredFiveIsHeardAsHeadsTwoAndThree)
{
    const HeardHeads h = echoesOfMode(0.005f);
    EXPECT_LT(h.peak[0], 1e-6);
    EXPECT_GT(h.peak[1], 0.01);
    EXPECT_GT(h.peak[2], 0.01);
}

TEST_F(ThreeHeadTapeEcho, FeedbackRepeatsEachHeadUnfiltered)
{
    Tape fx;
    fxdrive::switchOn(fx, 1);
    fx.setParameter(Tape::Feedback, 0.5f);
    fx.setParameter(Tape::HeadMode, 0.001f);
    runSilence(fx, 1, 30000);
    ChannelPointerDriver d(1, 30000);
    d.in[0][0] = 0.1f;
    d.run(fx);
    const size_t at = static_cast<size_t>(fx.headDelay(1) + 0.5f);
    double first = 0.0, second = 0.0;
    for (size_t k = at - 60; k < at + 60; ++k)
    {
        first += d.out[0][k];
        second += d.out[0][k + at];
    }
    // No filter in the head: the repeat is the echo times the feedback, only
    // smeared once more by the interpolation, which keeps the window's sum.
    EXPECT_LT(first, -0.01);
    EXPECT_NEAR(second / first, 0.5, 0.02);
}

TEST_F(ThreeHeadTapeEcho, BalanceAndChannels)
{
    // Balance 0: no echo on the right; balance 1: none on the left (and none in mono).
    for (const float balance : {0.0f, 1.0f})
    {
        for (const int pointers : {1, 2})
        {
            Tape fx;
            fxdrive::switchOn(fx, pointers);
            fx.setParameter(Tape::Balance, balance);
            fx.setParameter(Tape::Time, 0.0f);
            const std::vector<float> noise = testsupport::uniformNoise(16384, 0.5f, 5);
            ChannelPointerDriver d(pointers, 16384);
            for (int c = 0; c < pointers; ++c)
                d.in[static_cast<size_t>(c)] = noise;
            d.run(fx);
            const int silentSide = balance == 0.0f ? 1 : 0;
            for (int c = 0; c < pointers; ++c)
            {
                const bool echoFree = c == silentSide || (pointers == 1 && balance == 1.0f);
                double diff = 0.0;
                for (size_t i = 0; i < noise.size(); ++i)
                    diff = std::max(diff, static_cast<double>(std::fabs(d.out[static_cast<size_t>(c)][i] - noise[i])));
                if (echoFree)
                    EXPECT_EQ(diff, 0.0) << "balance " << balance << " pointers " << pointers << " channel " << c;
                else
                    EXPECT_GT(diff, 0.01) << "balance " << balance << " pointers " << pointers << " channel " << c;
            }
        }
    }
    Tape fx;
    struct Case
    {
        float x;
        const char* text;
    };
    // Truncated in float: 0.3 is 19.99... off centre.
    for (const Case c :
         {Case{0.25f, "25L"}, Case{0.3f, "19L"}, Case{0.495f, "0"}, Case{0.8f, "30R"}, Case{1.0f, "50R"}})
        EXPECT_EQ(narrow(fx.getParameterText(Tape::Balance, c.x)), c.text) << c.x;
}

TEST_F(ThreeHeadTapeEcho, InputMeterReadsTheLevelEnteringTheHeads)
{
    Tape fx;
    fxdrive::switchOn(fx, 2);
    EXPECT_EQ(fx.realtimeDataSize(Tape::kMeterId), 4);
    EXPECT_EQ(fx.realtimeDataSize(1), 0);
    float unused = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, &unused, sizeof unused));
    EXPECT_FALSE(fx.getRealtimeData(Tape::kMeterId, nullptr, 4));
    runSilence(fx, 2, 8192);
    EXPECT_EQ(readMeter(fx), -20.0f);

    // A sine of 0.5 on both sides, +6 dB of input level: the heads see 1.0 (0 dB).
    fx.setParameter(Tape::InputLevel, 0.7f);
    ChannelPointerDriver d(2, 8192);
    for (size_t i = 0; i < 8192; ++i)
        d.in[0][i] = d.in[1][i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    d.run(fx);
    // Tolerance: the window's peak misses the sine's crest by a fraction of a step.
    EXPECT_NEAR(readMeter(fx), 20.0f * std::log10(0.5f * 1.9952623f), 0.05f);
    fx.setParameter(Tape::InputLevel, 1.0f);
    d.run(fx);
    EXPECT_EQ(readMeter(fx), 3.0f); // clamped for the page
}

// ---- Echoplex ----

TEST_F(EchoplexEcho, DefaultsAndSync)
{
    Echoplex fx;
    EXPECT_EQ(fx.lineLength(), 397341);
    // Tolerance: the reference time is known to about a tenth of a millisecond.
    EXPECT_NEAR(fx.targetDelay() / 44.1f, 435.8f, 0.1f);
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Time)), "436ms");
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Sync)), "OFF");
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.51f);
    EXPECT_FLOAT_EQ(fx.echoGain(), 0.6f);
    EXPECT_EQ(fx.getParameterTypeAndValueList(Echoplex::Sync).first, 1);
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Time, 0.0f)), "80ms");

    fx.setBpm(120.0f);
    fx.setParameter(Echoplex::Sync, 0.0f);
    fx.setParameter(Echoplex::Time, 0.6f);
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Time)), "1/4");
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Sync)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(Echoplex::Sync, 0.5f)), "ON"); // 0.5 follows the tempo too
    EXPECT_FLOAT_EQ(fx.targetDelay(), 0.5f * 44100.0f);
}

// Output of an impulse on every channel, after the tapes settled at their time.
std::vector<std::vector<float>> echoplexImpulse(int pointers, float spread)
{
    sharedrandom::seed(99); // the same wobble for every run
    Echoplex fx;
    fxdrive::switchOn(fx, pointers);
    fx.setParameter(Echoplex::Feedback, 0.0f);
    fx.setParameter(Echoplex::Spread, spread);
    fx.setParameter(Echoplex::Time, 0.2f);
    runSilence(fx, pointers, 30000);
    ChannelPointerDriver d(pointers, 16384);
    for (int c = 0; c < pointers; ++c)
        d.in[static_cast<size_t>(c)][0] = 0.1f;
    d.run(fx);
    return d.out;
}

TEST_F(EchoplexEcho, EchoesAreInverted)
{
    const std::vector<float> y = echoplexImpulse(1, 0.5f)[0];
    // Small-signal gain -1.3 times echo level 0.6 on 0.1, shaped by the voicing.
    EXPECT_LT(extremeWithin(y, 1, y.size()), -0.02);
}

TEST_F(EchoplexEcho, SpreadMovesOneSidesEchoesIntoTheOther)
{
    const auto centred = echoplexImpulse(2, 0.5f);
    const auto left = echoplexImpulse(2, 0.0f);
    const auto right = echoplexImpulse(2, 1.0f);
    for (size_t i = 1; i < centred[0].size(); ++i)
    {
        ASSERT_EQ(left[1][i], 0.0f) << i;  // spread 0: no echo on the right
        ASSERT_EQ(right[0][i], 0.0f) << i; // spread 1: none on the left
        // Tolerance: the two echoes' sum rounds once in double, once in float.
        ASSERT_NEAR(left[0][i], centred[0][i] + centred[1][i], 1e-6) << i;
        ASSERT_NEAR(right[1][i], centred[0][i] + centred[1][i], 1e-6) << i;
    }
    // In mono the spread does nothing.
    EXPECT_EQ(echoplexImpulse(1, 0.0f)[0], echoplexImpulse(1, 1.0f)[0]);
}

// ---- DM3 and Memory Man ----

TEST_F(AnalogEcho, Dm3DefaultsAndFreeTime)
{
    DM3 fx;
    EXPECT_EQ(narrow(fx.getParameterText(DM3::Time)), "1/4d");
    EXPECT_EQ(narrow(fx.getParameterText(DM3::TimeUnit)), "OFF");
    EXPECT_FLOAT_EQ(fx.targetDelay(), 1.5f * 44100.0f);
    EXPECT_NEAR(fx.echoGain(), 0.393f, 5e-4f);
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.51f);
    EXPECT_EQ(fx.lineLength(), 397341);
    EXPECT_EQ(fx.getParameterTypeAndValueList(DM3::TimeUnit).first, 1);

    fx.setParameter(DM3::TimeUnit, 1.0f);
    fx.setParameter(DM3::Time, 1.0f);
    EXPECT_EQ(narrow(fx.getParameterText(DM3::TimeUnit)), "ON");
    // Tolerance: the expected time is given to a hundredth of a millisecond.
    EXPECT_NEAR(fx.targetDelay() / 44.1f, 299.67f, 0.01f);
    EXPECT_EQ(narrow(fx.getParameterText(DM3::Time)), "300ms");
    EXPECT_EQ(narrow(fx.getParameterText(DM3::Time, 0.0f)), "20ms");

    // A tempo change re-applies the time; the delay glides there, the line is kept.
    fx.setParameter(DM3::TimeUnit, 0.0f);
    fxdrive::switchOn(fx, 1);
    runSilence(fx, 1, 2048);
    const float before = fx.currentDelay();
    fx.setBpm(120.0f);
    EXPECT_FLOAT_EQ(fx.targetDelay(), 2.0f * 44100.0f); // knob 0 at 1: "1/1"
    EXPECT_EQ(fx.currentDelay(), before);
}

TEST_F(AnalogEcho, MemoryManDefaults)
{
    MemoryMan fx;
    EXPECT_EQ(narrow(fx.getParameterText(MemoryMan::Time)), "600ms");
    EXPECT_NEAR(fx.targetDelay() / 44.1f, 600.4f, 0.01f);
    EXPECT_EQ(fx.currentDelay(), fx.targetDelay()); // a new pedal does not sweep up to its time
    EXPECT_NEAR(fx.rateHz(), 1.26f, 5e-3f);
    EXPECT_FLOAT_EQ(fx.depthSamples(), 44.1f); // 1 ms
    EXPECT_FLOAT_EQ(fx.feedbackGain(), 0.6f);
    EXPECT_FLOAT_EQ(fx.echoGain(), 0.6f);
    EXPECT_FLOAT_EQ(fx.inputGainValue(), 1.0f);
    // The two switches read in opposite senses.
    EXPECT_EQ(narrow(fx.getParameterText(MemoryMan::Sync)), "OFF");
    EXPECT_EQ(narrow(fx.getParameterText(MemoryMan::Sync, 0.0f)), "ON");
    EXPECT_EQ(narrow(fx.getParameterText(MemoryMan::Sync, 0.5f)), "ON"); // 0.5 follows the tempo too
    EXPECT_EQ(fx.getParameterTypeAndValueList(MemoryMan::Sync).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(MemoryMan::Time).first, 0);
    EXPECT_EQ(narrow(fx.getParameterText(MemoryMan::Time, 0.0f)), "1ms");
    EXPECT_EQ(narrow(fx.getParameterText(MemoryMan::Time, 1.0f)), "1000ms");
}

TEST_F(AnalogEcho, MemoryManTempoChangeClearsAndJumps)
{
    for (const float sync : {0.0f, 1.0f})
    {
        MemoryMan fx;
        fxdrive::switchOn(fx, 1);
        fx.setParameter(MemoryMan::Sync, sync);
        fx.setParameter(MemoryMan::Time, 0.1f);
        ChannelPointerDriver d(1, 8192);
        d.in[0] = testsupport::uniformNoise(8192, 0.5f, 11);
        d.run(fx);
        fx.setBpm(100.0f);
        EXPECT_EQ(fx.currentDelay(), fx.targetDelay()) << sync;
        // The line is silent now: what comes out of silence is only the voicing's decaying tail.
        ChannelPointerDriver quiet(1, 8192);
        quiet.run(fx);
        // (Before the first echo of the loop's last sample, 4450 or more samples on.)
        EXPECT_LT(peakWithin(quiet.out[0], 2048, 4096), 1e-6) << sync;
        // Tempi of 0 or less are ignored.
        const float target = fx.targetDelay();
        fx.setBpm(0.0f);
        fx.setBpm(-10.0f);
        EXPECT_EQ(fx.targetDelay(), target);
    }
}

TEST_F(AnalogEcho, ShortDeepSweepStaysInTheLine)
{
    // 1 ms with a 2 ms sweep: the read would pass the write position (the
    // sanitizer build checks the reads themselves).
    for (const float sampleRate : {44100.0f, 96000.0f})
    {
        testsupport::RateScope scope(sampleRate);
        MemoryMan fx;
        fxdrive::switchOn(fx, 1);
        fx.setParameter(MemoryMan::Time, 0.0f);
        fx.setParameter(MemoryMan::ModulationDepth, 1.0f);
        fx.setParameter(MemoryMan::ModulationRate, 1.0f);
        fx.setParameter(MemoryMan::Feedback, 1.0f);
        fx.setBpm(90.0f); // jump to 1 ms at once
        ChannelPointerDriver d(1, 44100);
        d.in[0] = testsupport::uniformNoise(44100, 0.5f, 3);
        for (int round = 0; round < 3; ++round)
            d.run(fx);
        // Feedback 1 stays within the line's bound on every written sample.
        EXPECT_LT(peakWithin(d.out[0], 0, 44100), 40.0) << sampleRate;
        EXPECT_EQ(fx.recoveredBlocks(), 0) << sampleRate;
    }
}

TEST_F(AnalogEcho, InPlaceBlocksKeepTheDry)
{
    // The echoes wait in their own buffer: an in-place block adds them to the input once.
    DM3 dm3;
    MemoryMan memoryMan;
    for (FxCommon* fx : {static_cast<FxCommon*>(&dm3), static_cast<FxCommon*>(&memoryMan)})
    {
        fxdrive::switchOn(*fx, 1);
        std::vector<float> buffer(512, 0.25f);
        float* p = buffer.data();
        fx->process(&p, &p, 512);
        EXPECT_EQ(buffer, std::vector<float>(512, 0.25f)); // no echo yet: the line was silent
    }
}

// ---- Every model at a slow tempo ----

TEST_F(EchoTest, SlowTempoKeepsEveryNoteInsideItsLine)
{
    testsupport::RateScope scope(96000.0f);
    Tape tape;
    Echoplex echoplex;
    DM3 dm3;
    MemoryMan memoryMan;
    tape.setParameter(Tape::Sync, 0.0f);
    tape.setParameter(Tape::Time, 1.0f);
    echoplex.setParameter(Echoplex::Sync, 0.0f);
    echoplex.setParameter(Echoplex::Time, 1.0f);
    dm3.setParameter(DM3::Time, 1.0f);
    memoryMan.setParameter(MemoryMan::Sync, 0.0f);
    memoryMan.setParameter(MemoryMan::Time, 1.0f);
    for (FxCommon* fx : std::initializer_list<FxCommon*>{&tape, &echoplex, &dm3, &memoryMan})
    {
        fx->setBpm(20.0f);
        fxdrive::switchOn(*fx, 2);
        ChannelPointerDriver d(2, 4096);
        d.in[0] = d.in[1] = testsupport::uniformNoise(4096, 0.5f, 8);
        d.run(*fx);
        EXPECT_EQ(fx->recoveredBlocks(), 0);
    }
    // "1/1" at 20 BPM is 12 s: held to the last sample of each line.
    EXPECT_EQ(tape.headTarget(2), static_cast<float>(tape.lineLength() - 1));
    EXPECT_EQ(echoplex.targetDelay(), static_cast<float>(echoplex.lineLength() - 1));
    EXPECT_EQ(dm3.targetDelay(), static_cast<float>(dm3.lineLength() - 1));
    EXPECT_EQ(memoryMan.targetDelay(), static_cast<float>(memoryMan.lineLength() - 1));
    EXPECT_EQ(echoplex.lineLength(), static_cast<int>(96000.0f * 9.01f));
    EXPECT_EQ(tape.lineLength(), 864960);
}
} // namespace tape_and_analog_echo_orba_test
