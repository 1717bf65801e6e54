#include "Core/LibCommon.h"
#include "Lib/MultiChannelFx.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace delay_family_limits_test
{
// Where each plain delay keeps its time, tempo switch and feedback.
struct DelayKnobs
{
    const char* id;
    int time;
    int sync;
    float syncOn;
    int feedback;
};
constexpr DelayKnobs kDelays[] = {
    {"VintageDelay", 0, 3, 1.0f, 2},       {"DelayRe201", 3, 4, 0.0f, 0},        {"DelayTesk", 0, 3, 1.0f, 1},
    {"DelayEchoFilt", 0, 4, 0.0f, 1},      {"DelayMono", 2, 4, 0.0f, 1},         {"DelayMultiHead", 0, 4, 0.0f, 1},
    {"DelayReverse", 3, 4, 0.0f, 1},       {"ORBA.Delay", 0, 4, 0.0f, 1},        {"TRV.Delay", 0, 4, 0.0f, 1},
    {"ORBA.PingPongDelay", 0, 4, 0.0f, 2}, {"TRV.PingPongDelay", 1, 4, 0.0f, 2}, {"ORBA.ReverseDelay", 3, 4, 0.0f, 1},
    {"TRV.ReverseDelay", 3, 4, 0.0f, 1},
};

// Runs `seconds` of noise plus DC through both channels; false at the first non-finite sample.
bool staysFinite(DSPLib::MultiChannelFx& fx, double seconds)
{
    constexpr int kBlock = 512;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].assign(kBlock, 0.0f);
        out[c].assign(kBlock, 0.0f);
    }
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    IFxCommon::ProcessParam param;
    param.iChannels = 2;
    param.iSamples = kBlock;
    param.ppInputs = ins;
    param.ppOutputs = outs;
    const long blocks = static_cast<long>(seconds * LibCommon::sampleRate / kBlock);
    for (long b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (float& v : in[c])
                v = 0.5f + noise(rng);
        fx.process(param);
        for (int c = 0; c < 2; ++c)
            for (float v : out[c])
                if (!std::isfinite(v))
                    return false;
    }
    return true;
}

// A whole note at 20 BPM lasts 12 s, longer than any of the lines at 96 kHz:
// the reads must stay inside them (the sanitizer build checks every access).
TEST(DelayFamilyLimits, SlowWholeNoteAtTheHighestRateReadsInsideTheLines)
{
    testsupport::RateScope rate(96000.0f);
    for (const DelayKnobs& d : kDelays)
    {
        DSPLib::MultiChannelFx fx(d.id);
        fx.powerOn(true);
        fx.setParameter(d.sync, d.syncOn);
        fx.setParameter(d.time, 1.0f);
        fx.setParameter(d.feedback, 1.0f);
        fx.setBpm(20.0f);
        EXPECT_TRUE(staysFinite(fx, 3.0)) << d.id;
    }
}

TEST(DelayFamilyLimits, FullFeedbackStaysFiniteForAMinute)
{
    testsupport::RateScope rate(44100.0f);
    for (const DelayKnobs& d : kDelays)
    {
        DSPLib::MultiChannelFx fx(d.id);
        fx.powerOn(true);
        fx.setParameter(d.feedback, 1.0f);
        fx.setParameter(d.time, 0.1f);
        EXPECT_TRUE(staysFinite(fx, 60.0)) << d.id;
    }
}
} // namespace delay_family_limits_test
