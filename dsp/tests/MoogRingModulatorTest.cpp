#include "ModulationTestSupport.h"
#include "ORBA/Modulation/FxMoogRingModulator.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace moog_ring_modulator_test
{
using fxdrive::ChannelPointerDriver;
using modtest::narrow;
using modtest::runMono;
using M = FxMoogRingModulator;

TEST(MoogRingModulator, LfoRateKnob)
{
    struct Case
    {
        float knob;
        float hz;
        const char* text;
    };
    FxMoogRingModulator fx;
    for (const Case c : {Case{0.0f, 0.1f, "0.10Hz"}, Case{0.25f, 3.01f, "3.01Hz"}, Case{0.5f, 7.48f, "7.48Hz"},
                         Case{0.75f, 14.39f, "14.4Hz"}, Case{1.0f, 24.97f, "25.0Hz"}})
    {
        fx.setParameter(M::LfoRate, c.knob);
        // Tolerance: the quoted rates are rounded to hundredths.
        EXPECT_NEAR(fx.lfoRateHz(), c.hz, 0.005f) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(M::LfoRate)), c.text) << c.knob;
    }
}

TEST(MoogRingModulator, CarrierKnobInBothRanges)
{
    struct Case
    {
        float knob;
        float low;
        float high;
        const char* highText;
    };
    FxMoogRingModulator fx;
    for (const Case c : {Case{0.0f, 0.6f, 30.0f, "30.0Hz"}, Case{0.2f, 1.347f, 65.37f, "65.4Hz"},
                         Case{0.333f, 2.5f, 120.0f, "120Hz"}, Case{0.5f, 7.70f, 381.5f, "381Hz"},
                         Case{0.666f, 20.0f, 1000.0f, "1.00KHz"}, Case{0.8f, 32.99f, 1649.5f, "1.65KHz"},
                         Case{1.0f, 80.18f, 4008.9f, "4.01KHz"}})
    {
        fx.setParameter(M::Range, 0.0f);
        fx.setParameter(M::Carrier, c.knob);
        // Tolerance: the quoted carriers are rounded to their last digit.
        EXPECT_NEAR(fx.carrierTargetHz(), c.low, 0.006f * std::max(1.0f, c.low / 10.0f)) << c.knob;
        // The range switch re-applies the stored carrier knob.
        fx.setParameter(M::Range, 1.0f);
        EXPECT_NEAR(fx.carrierTargetHz(), c.high, 0.06f * std::max(1.0f, c.high / 100.0f)) << c.knob;
        EXPECT_EQ(narrow(fx.getParameterText(M::Carrier)), c.highText) << c.knob;
    }
    fx.setParameter(M::Range, 0.5f);
    EXPECT_EQ(narrow(fx.getParameterText(M::Range)), "HI");
    fx.setParameter(M::Range, 0.49f);
    EXPECT_EQ(narrow(fx.getParameterText(M::Range)), "LO");
    // A proposed value's text follows its row too.
    EXPECT_EQ(narrow(fx.getParameterText(M::Carrier, 0.0f)), "0.60Hz");
    EXPECT_EQ(narrow(fx.getParameterText(M::Wave, 1.0f)), "Sin");
    EXPECT_EQ(fx.getParameterTypeAndValueList(M::Wave).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(M::Range).first, 1);
    EXPECT_EQ(fx.getParameterTypeAndValueList(M::Carrier).first, 0);
}

TEST(MoogRingModulator, DefaultsAndDriveGlide)
{
    testsupport::RateScope rate(44100.0f);
    FxMoogRingModulator fx;
    // A new instance: mix and drive from 0, carrier from 5 Hz.
    EXPECT_EQ(fx.mixNow(), 0.0f);
    EXPECT_EQ(fx.driveNow(), 0.0f);
    EXPECT_EQ(fx.carrierNowHz(), 5.0f);
    EXPECT_NEAR(fx.carrierTargetHz(), 7.70f, 0.006f);
    EXPECT_EQ(narrow(fx.getParameterText(M::Range)), "LO");
    EXPECT_EQ(narrow(fx.getParameterText(M::Wave)), "Square");
    fxdrive::switchOn(fx, 1);
    runMono(fx, std::vector<float>(4096, 0.0f));
    EXPECT_NEAR(fx.driveNow(), 0.5623413f, 1e-5f); // -5 dB
    fx.setParameter(M::Drive, 1.0f);
    runMono(fx, std::vector<float>(4096, 0.0f));
    EXPECT_NEAR(fx.driveNow(), 3.1622777f, 1e-4f); // +10 dB
}

// Mix 0: the driven input alone, whatever the carrier. Mix 1: the driven
// input times the carrier cosine, nothing else.
TEST(MoogRingModulator, MixEnds)
{
    testsupport::RateScope rate(44100.0f);
    auto make = [](float mix, float carrier) {
        auto fx = std::make_unique<FxMoogRingModulator>();
        fx->setParameter(M::Amount, 0.0f); // a steady carrier
        fx->setParameter(M::Range, 1.0f);
        fx->setParameter(M::Carrier, carrier);
        fx->setParameter(M::Mix, mix);
        fxdrive::switchOn(*fx, 1);
        runMono(*fx, std::vector<float>(4096, 0.0f)); // the glides settle
        return fx;
    };
    auto dryA = make(0.0f, 0.0f);
    auto dryB = make(0.0f, 1.0f);
    auto ring = make(1.0f, 0.0f); // 30 Hz
    // No swing: the carrier has glided from 5 Hz onto its knob and stays there.
    EXPECT_NEAR(ring->carrierNowHz(), 30.0f, 1e-3f);
    const auto x = testsupport::noise(4410, 21);
    const auto a = runMono(*dryA, x);
    EXPECT_EQ(a, runMono(*dryB, x));
    const auto r = runMono(*ring, x);
    float lowest = 1.0f, highest = -1.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (std::abs(a[i]) < 0.05f)
            continue;
        const float c = r[i] / a[i];
        // Tolerance: the mix glide ends within float steps of 1.
        ASSERT_LE(std::abs(c), 1.0f + 1e-4f) << i;
        lowest = std::min(lowest, c);
        highest = std::max(highest, c);
    }
    // A 30 Hz carrier turns through whole periods in 0.1 s.
    EXPECT_GT(highest, 0.95f);
    EXPECT_LT(lowest, -0.95f);
}
} // namespace moog_ring_modulator_test
