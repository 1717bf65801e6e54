#include "ChannelPointerDriver.h"
#include "Common/SharedRandom.h"
#include "Core/DenormalGuard.h"
#include "MivoDelay/DelayModule/fxMivoDelayPingPong.h"
#include "MivoDelay/DelayModule/fxMivoDelayReverse.h"
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"
#include "MivoDelay/DelayModule/fxMivoDelayTape.h"
#include "TestSupport/AllocationCounter.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// What every engine of the delay pedal shares through the frame: the
// wet-output forms by pointer count, and the 1- and 4-pointer forms that the
// robustness harness (two pointers) does not drive.
namespace pedal_delay_engines_test
{
using P = PedalDelayFrame;
using fxdrive::ChannelPointerDriver;

struct Engine
{
    const char* name;
    std::function<std::unique_ptr<P>()> make;
};

void PrintTo(const Engine& engine, std::ostream* os)
{
    *os << engine.name;
}

const Engine kEngines[] = {
    {"standard", [] { return std::make_unique<fxMivoDelayStandard>(); }},
    {"tape", [] { return std::make_unique<fxMivoDelayTape>(); }},
    {"ping-pong", [] { return std::make_unique<fxMivoDelayPingPong>(); }},
    {"reverse", [] { return std::make_unique<fxMivoDelayReverse>(); }},
};

class PedalDelayEngines : public ::testing::TestWithParam<Engine>
{
protected:
    void TearDown() override { sharedrandom::seed(sharedrandom::kStartSeed); }

    // A fresh engine with short times and both paths at unity, switched on
    // with `pointers`; the shared generator seeded the same way for each, so
    // the tape engine's wander repeats.
    std::unique_ptr<P> prepared(bool wetOutput, int pointers)
    {
        sharedrandom::seed(77);
        std::unique_ptr<P> fx = GetParam().make();
        fx->setParameter(P::Time, 0.02f);
        fx->setParameter(P::Mix, 0.6f);
        fx->setParameter(P::Feedback, 0.5f);
        fx->setParameter(P::Treble, 0.7f);
        fx->setParameter(P::WetOutput, wetOutput ? 1.0f : 0.0f);
        fxdrive::switchOn(*fx, pointers);
        fx->setBpm(60.0f); // every delay at its time now
        return fx;
    }

    testsupport::RateScope rate{44100.0f};
    DenormalGuard noDenormals;
};

// Wet output on splits each channel's sum into its dry part and its echoes:
// the parts add up to the output with the switch off, bit for bit.
TEST_P(PedalDelayEngines, WetOutputSplitsTheSameSum)
{
    const int n = 6000;
    struct Form
    {
        int pointersOn, pointersOff, channels;
    };
    // 4 pointers: both channels split; 2: the left channel alone, split; 1: as with the switch off.
    for (const Form f : {Form{4, 2, 2}, Form{2, 1, 1}, Form{1, 1, 1}})
    {
        SCOPED_TRACE(f.pointersOn);
        std::unique_ptr<P> on = prepared(true, f.pointersOn);
        std::unique_ptr<P> off = prepared(false, f.pointersOff);
        ChannelPointerDriver split(f.pointersOn, n), summed(f.pointersOff, n);
        for (int c = 0; c < f.channels; ++c)
        {
            const std::vector<float> x = testsupport::noise(n, static_cast<unsigned>(c + 1));
            summed.in[static_cast<size_t>(c)] = x;
            split.in[static_cast<size_t>(c)] = x;
        }
        const std::vector<std::vector<float>> in = split.in;
        sharedrandom::seed(5);
        split.run(*on, 99.0f);
        sharedrandom::seed(5);
        summed.run(*off, 99.0f);
        if (f.pointersOn == 1)
        {
            EXPECT_EQ(split.out, summed.out);
            continue;
        }
        for (int c = 0; c < f.channels; ++c)
        {
            const auto& dry = split.out[static_cast<size_t>(2 * c)];
            const auto& echoes = split.out[static_cast<size_t>(2 * c + 1)];
            const auto& sum = summed.out[static_cast<size_t>(c)];
            const auto& x = in[static_cast<size_t>(c)];
            double echoEnergy = 0.0;
            for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            {
                ASSERT_EQ(dry[i], x[i] * on->dryGain()) << c << " " << i;
                ASSERT_EQ(echoes[i] + dry[i], sum[i]) << c << " " << i;
                echoEnergy += std::fabs(echoes[i]);
            }
            EXPECT_GT(echoEnergy, 10.0) << c;
        }
    }
}

// One and four pointers, switched off and on, at several rates and block
// lengths, with a non-finite block: finite output, no allocation, recovery.
TEST_P(PedalDelayEngines, OneAndFourPointersStayFiniteWithoutAllocating)
{
    for (float r : {44100.0f, 96000.0f})
    {
        testsupport::RateScope scope(r);
        for (int pointers : {1, 4})
        {
            for (float wetOutput : {0.0f, 1.0f})
            {
                SCOPED_TRACE(std::to_string(r) + " pointers " + std::to_string(pointers) + " wet " +
                             std::to_string(wetOutput));
                std::unique_ptr<P> fx = GetParam().make();
                fx->fxOnSampleRateChanged();
                fx->setParameter(P::DriveSwitch, 1.0f);
                fx->setParameter(P::Hold, 1.0f);
                fx->setParameter(P::Time, 0.05f);
                fx->setParameter(P::WetOutput, wetOutput);
                const int used = pointers == 4 && wetOutput < 0.5f ? 2 : pointers;
                for (bool on : {false, true})
                {
                    if (on)
                        fx->powerOn(true);
                    int block = 0;
                    for (int samples : {1, 7, 64, 1000, 1000, 4096})
                    {
                        ChannelPointerDriver drive(pointers, samples);
                        for (size_t c = 0; c < drive.in.size(); ++c)
                            drive.in[c] = testsupport::uniformNoise(samples, 1.0f, static_cast<unsigned>(samples) + c);
                        const bool poisoned = block++ == 3;
                        if (poisoned)
                            drive.in[0][5] = std::numeric_limits<float>::infinity();
                        const auto in = drive.in;
                        alloc_counter::arm();
                        drive.run(*fx);
                        EXPECT_EQ(alloc_counter::disarm(), 0) << samples;
                        for (int c = 0; c < used; ++c)
                            for (size_t i = 0; i < in[0].size(); ++i)
                            {
                                const float y = drive.out[static_cast<size_t>(c)][i];
                                const float x = in[static_cast<size_t>(c)][i];
                                if (!on && std::isfinite(x))
                                {
                                    ASSERT_EQ(y, x) << "switched off passes";
                                }
                                else if (!poisoned)
                                {
                                    ASSERT_TRUE(std::isfinite(y)) << samples << " " << c << " " << i;
                                }
                            }
                    }
                }
                // Finite input plays again after the non-finite block.
                ChannelPointerDriver drive(pointers, 4096);
                for (auto& channel : drive.in)
                    channel = testsupport::uniformNoise(4096, 0.5f, 5);
                drive.run(*fx);
                drive.run(*fx);
                float peak = 0.0f;
                for (int c = 0; c < used; ++c)
                    for (float v : drive.out[static_cast<size_t>(c)])
                    {
                        ASSERT_TRUE(std::isfinite(v));
                        peak = std::max(peak, std::fabs(v));
                    }
                EXPECT_GT(peak, 0.1f);
            }
        }
    }
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllEngines, PedalDelayEngines, ::testing::ValuesIn(kEngines), engineName);
} // namespace pedal_delay_engines_test
