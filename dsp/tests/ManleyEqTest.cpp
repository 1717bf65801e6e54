// The stereo program equalisers: discrete frequency knobs, texts and lists,
// the link between the channels, the section laws of both models, mono and
// stereo blocks, and stability where choices lie above half the rate.
#include "DesignBlockTestSupport.h"
#include "DspTestSupport.h"
#include "Lib/MultiChannelFx.h"
#include "ORBA/Filter/fxManleyPultecEQ.h"
#include "ORBA2/Filter/fxManleyPultecEQOrba2.h"
#include "TestSupport/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace manley_eq_test
{
namespace
{
using M = ManleyPultecFrame;
using testsupport::uniformNoise;

// Runs a stereo (or mono) block through an effect that serves every channel.
void runBlock(IFxCommon& fx, std::vector<float>& left, std::vector<float>& right, std::vector<float>& outLeft,
              std::vector<float>& outRight, int channels)
{
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    IFxCommon::ProcessParam p{channels, static_cast<int>(left.size()), ins, outs, ins};
    fx.process(p);
}

std::unique_ptr<M> make(bool remodel)
{
    if (remodel)
        return std::make_unique<fxManleyPultecEQOrba2>();
    return std::make_unique<fxManleyPultecEQ>();
}
} // namespace

using ManleyEq = AmpBlockTest;

TEST_F(ManleyEq, DiscreteKnobsFollowTheMidpointRule)
{
    struct Case
    {
        int knob;
        float value, hz;
        const wchar_t* text;
    } cases[] = {
        {M::LeftLowFrequency, 0.0f, 20.0f, L"20Hz"},
        {M::LeftLowFrequency, 0.002f, 60.0f, L"60Hz"},
        {M::LeftLowFrequency, 0.5f, 120.0f, L"120Hz"},
        {M::RightLowFrequency, 0.0045f, 120.0f, L"120Hz"},
        {M::LeftHighBoostFrequency, 0.0044f, 4000.0f, L"4.0kHz"},
        // The rule sends 0.0049 to entry 5 (below 0.0055), as every listed value agrees.
        {M::LeftHighBoostFrequency, 0.0049f, 5000.0f, L"5.0kHz"},
        {M::LeftHighBoostFrequency, 0.0051f, 5000.0f, L"5.0kHz"},
        {M::RightHighBoostFrequency, 0.010f, 16000.0f, L"16.0kHz"},
        {M::LeftHighBoostFrequency, -1.0f, 1000.0f, L"1.0kHz"},
        {M::LeftCutFrequency, 0.003f, 16000.0f, L"16kHz"},
        {M::RightCutFrequency, 0.5f, 20000.0f, L"20kHz"},
        {M::RightCutFrequency, 0.001f, 8000.0f, L"8kHz"},
    };
    for (const auto& c : cases)
    {
        fxManleyPultecEQ fx;
        fx.setParameter(c.knob, c.value);
        const int ch = c.knob >= M::kRightOffset ? 1 : 0;
        const int role = c.knob - ch * M::kRightOffset;
        const float selected = role == M::LeftLowFrequency         ? fx.lowHz(ch)
                               : role == M::LeftHighBoostFrequency ? fx.highBoostHz(ch)
                                                                   : fx.cutHz(ch);
        EXPECT_EQ(selected, c.hz) << c.knob << " " << c.value;
        EXPECT_EQ(fx.getParameterText(c.knob), c.text) << c.knob << " " << c.value;
        EXPECT_EQ(fx.getParameterText(c.knob, c.value), c.text) << c.knob << " " << c.value;
    }
}

TEST_F(ManleyEq, DefaultsListsAndTexts)
{
    for (bool remodel : {false, true})
    {
        auto fx = make(remodel);
        ASSERT_EQ(fx->getNumParameters(), 17);
        for (int i = 0; i < 17; ++i)
        {
            const float expected = i == M::Link ? 0.0f : (i == M::RightBandwidth ? 0.01f : 0.5f);
            EXPECT_EQ(fx->getParameter(i), expected) << i;
        }
        for (int ch : {0, 1})
        {
            EXPECT_EQ(fx->lowHz(ch), 120.0f);
            EXPECT_EQ(fx->highBoostHz(ch), 16000.0f);
            EXPECT_EQ(fx->cutHz(ch), 20000.0f);
        }
        FxCapability cap = FxCapabilityPerChannel;
        fx->capability(cap);
        EXPECT_EQ(cap, FxCapabilityAllChannels);
        EXPECT_EQ(fx->getParameterText(M::LeftLowBoost), L"5.0");
        EXPECT_EQ(fx->getParameterText(M::RightBandwidth), L"0.1");
        EXPECT_EQ(fx->getParameterText(M::Link), L"OFF");
        EXPECT_EQ(fx->getParameterText(M::Link, 0.5f), L"ON");
        EXPECT_EQ(fx->getParameterText(M::Link, 0.49f), L"OFF");
        EXPECT_EQ(fx->getParameterText(M::LeftHighCut, 0.25f), L"2.5");

        const auto list = [&](int i) { return fx->getParameterTypeAndValueList(i); };
        for (int i : {M::LeftLowFrequency, M::RightLowFrequency, M::LeftCutFrequency, M::RightCutFrequency})
            EXPECT_EQ(list(i), (IFxCommon::TypeAndValueList{1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f}})) << i;
        for (int i : {M::LeftHighBoostFrequency, M::RightHighBoostFrequency})
        {
            ASSERT_EQ(list(i).first, 1);
            ASSERT_EQ(list(i).second.size(), 11u);
            for (int k = 0; k < 11; ++k)
                EXPECT_EQ(list(i).second[static_cast<size_t>(k)], static_cast<float>(k / 1000.0));
        }
        EXPECT_EQ(list(M::Link), (IFxCommon::TypeAndValueList{1, {0.0f, 1.0f}}));
        EXPECT_EQ(list(M::LeftBandwidth), (IFxCommon::TypeAndValueList{0, {0.0f, 1.0f}}));
    }
}

TEST_F(ManleyEq, LinkMirrorsEveryKnobAndCopiesTheLeftWhenSwitchedOn)
{
    fxManleyPultecEQ fx;
    // Link off: the channels stay apart.
    fx.setParameter(M::RightLowBoost, 0.9f);
    EXPECT_EQ(fx.getParameter(M::LeftLowBoost), 0.5f);
    fx.setParameter(M::LeftHighCut, 0.2f);
    fx.setParameter(M::LeftLowFrequency, 0.001f);

    // Exactly 0.5 reads "ON" but does not link.
    fx.setParameter(M::Link, 0.5f);
    EXPECT_EQ(fx.getParameterText(M::Link), L"ON");
    fx.setParameter(M::LeftBandwidth, 0.3f);
    EXPECT_EQ(fx.getParameter(M::RightBandwidth), 0.01f);

    // Switching on copies every left knob to the right.
    fx.setParameter(M::Link, 1.0f);
    for (int i = 0; i < M::Link; ++i)
        EXPECT_EQ(fx.getParameter(i + M::kRightOffset), fx.getParameter(i)) << i;
    EXPECT_EQ(fx.lowHz(1), 30.0f);

    // Linked, a right knob moves the left too and redesigns both channels' shelves.
    const BiquadCoeffs before = fx.sectionCoeffs(0, M::LowBoostShelf);
    fx.setParameter(M::RightLowFrequency, 0.002f);
    EXPECT_EQ(fx.lowHz(0), 60.0f);
    EXPECT_EQ(fx.lowHz(1), 60.0f);
    EXPECT_EQ(fx.getParameter(M::LeftLowFrequency), 0.002f);
    EXPECT_NE(fx.sectionCoeffs(0, M::LowBoostShelf).b1, before.b1);
    for (int s : {M::LowBoostShelf, M::LowCutShelf})
    {
        const auto l = fx.sectionCoeffs(0, static_cast<M::Section>(s));
        const auto r = fx.sectionCoeffs(1, static_cast<M::Section>(s));
        EXPECT_EQ(l.b0, r.b0);
        EXPECT_EQ(l.a1, r.a1);
        EXPECT_EQ(l.a2, r.a2);
    }

    // Switching off keeps the right knobs; then they move on their own again.
    fx.setParameter(M::Link, 0.0f);
    EXPECT_EQ(fx.getParameter(M::RightHighCut), 0.2f);
    fx.setParameter(M::RightHighCut, 0.7f);
    EXPECT_EQ(fx.getParameter(M::LeftHighCut), 0.2f);
}

TEST_F(ManleyEq, SectionsFollowEachModelsLaws)
{
    const double rate = 44100.0;
    for (bool remodel : {false, true})
    {
        auto fx = make(remodel);
        fx->setParameter(M::LeftHighBoostFrequency, 0.004f); // 4 kHz, well inside the band
        fx->setParameter(M::LeftCutFrequency, 0.0f);         // 4 kHz
        fx->setParameter(M::LeftLowFrequency, 0.004f);       // 120 Hz

        // Boost 0: a flat peak whatever the bandwidth.
        for (float w : {0.0f, 0.5f, 1.0f})
        {
            fx->setParameter(M::LeftBandwidth, w);
            fx->setParameter(M::LeftHighBoost, 0.0f);
            for (double f : {100.0, 4000.0, 15000.0})
                EXPECT_NEAR(blocktest::sectionDb(fx->sectionCoeffs(0, M::HighBoostPeak), f, rate), 0.0, 1e-4);
        }
        // Full boost at the peak: 20 dB, or 20 (0.5 w + 0.5) dB in the remodel.
        fx->setParameter(M::LeftHighBoost, 1.0f);
        for (float w : {0.0f, 1.0f})
        {
            fx->setParameter(M::LeftBandwidth, w);
            const double expected = remodel ? 20.0 * (0.5 * w + 0.5) : 20.0;
            // Float coefficients hold a peak's gain to a few thousandths of a dB.
            EXPECT_NEAR(blocktest::sectionDb(fx->sectionCoeffs(0, M::HighBoostPeak), 4000.0, rate), expected, 5e-3)
                << remodel << " " << w;
        }
        // Low boost and cut at 1: +16 dB then -20 dB shelves on the same frequency; high cut -21 dB.
        fx->setParameter(M::LeftLowBoost, 1.0f);
        fx->setParameter(M::LeftLowCut, 1.0f);
        fx->setParameter(M::LeftHighCut, 1.0f);
        EXPECT_NEAR(blocktest::sectionDb(fx->sectionCoeffs(0, M::LowBoostShelf), 0.0, rate), 16.0, 5e-3);
        EXPECT_NEAR(blocktest::sectionDb(fx->sectionCoeffs(0, M::LowCutShelf), 0.0, rate), -20.0, 5e-3);
        EXPECT_NEAR(blocktest::sectionDb(fx->sectionCoeffs(0, M::HighCutShelf), rate / 2.0, rate), -21.0, 5e-3);
        // At its corner a shelf gives half its gain whatever its slope.
        EXPECT_NEAR(blocktest::sectionDb(fx->sectionCoeffs(0, M::LowBoostShelf), 120.0, rate), 8.0, 5e-3);
    }
    // The remodel's steeper shelf (slope argument 1.0 against 0.7) is further along an octave above its corner.
    fxManleyPultecEQ first;
    fxManleyPultecEQOrba2 second;
    for (M* fx : {static_cast<M*>(&first), static_cast<M*>(&second)})
        fx->setParameter(M::LeftLowBoost, 1.0f);
    EXPECT_LT(blocktest::sectionDb(second.sectionCoeffs(0, M::LowBoostShelf), 240.0, rate),
              blocktest::sectionDb(first.sectionCoeffs(0, M::LowBoostShelf), 240.0, rate) - 0.1);
}

TEST_F(ManleyEq, MonoBlocksProduceChannelZeroOnlyAndStereoBlocksBoth)
{
    for (bool remodel : {false, true})
    {
        auto fx = make(remodel);
        fx->setParameter(M::Link, 1.0f);
        fx->setParameter(M::LeftHighBoost, 1.0f);
        blocktest::switchOn(*fx);
        auto left = uniformNoise(1024, 0.5f, 31), right = left;
        std::vector<float> outLeft(1024, 0.0f), outRight(1024, 7.0f);
        runBlock(*fx, left, right, outLeft, outRight, 1);
        for (float v : outRight)
            ASSERT_EQ(v, 7.0f);
        EXPECT_NE(outLeft, left);

        // The right chain kept its state through the mono block: a fresh twin matches it.
        auto twin = make(remodel);
        twin->setParameter(M::Link, 1.0f);
        twin->setParameter(M::LeftHighBoost, 1.0f);
        blocktest::switchOn(*twin);
        auto l2 = uniformNoise(1024, 0.5f, 32), r2 = l2;
        std::vector<float> tl(1024), tr(1024);
        runBlock(*twin, l2, r2, tl, tr, 2);
        auto l1 = l2, r1 = r2;
        runBlock(*fx, l1, r1, outLeft, outRight, 2);
        EXPECT_EQ(outRight, tr);
        EXPECT_NE(outLeft, tl); // the left chain carries the mono block's history
    }
}

TEST_F(ManleyEq, EverySectionStaysStableWhereChoicesPassHalfTheRate)
{
    for (float rate : dsptest::kSixRates)
        for (bool remodel : {false, true})
        {
            LibCommon::sampleRate = rate;
            auto fx = make(remodel);
            fx->setParameter(M::Link, 1.0f);
            for (float boost : {0.0f, 1.0f})
                for (int k = 0; k < 11; ++k)
                {
                    const float code = static_cast<float>(k / 1000.0);
                    for (int knob :
                         {M::LeftLowBoost, M::LeftLowCut, M::LeftHighBoost, M::LeftHighCut, M::LeftBandwidth})
                        fx->setParameter(knob, boost);
                    for (int knob : {M::LeftLowFrequency, M::LeftHighBoostFrequency, M::LeftCutFrequency})
                        fx->setParameter(knob, code);
                    for (int ch : {0, 1})
                        for (int s = 0; s < M::SectionCount; ++s)
                            ASSERT_TRUE(dsptest::isStable(fx->sectionCoeffs(ch, static_cast<M::Section>(s))))
                                << rate << " " << remodel << " " << k << " " << s;
                }
            // The defaults (16 kHz boost, 20 kHz cut) run a second of noise to a bounded output.
            auto fresh = make(remodel);
            blocktest::switchOn(*fresh);
            auto left = uniformNoise(static_cast<int>(rate), 0.5f, 33), right = left;
            std::vector<float> outLeft(left.size()), outRight(left.size());
            runBlock(*fresh, left, right, outLeft, outRight, 2);
            for (size_t i = 0; i < outLeft.size(); ++i)
                ASSERT_LT(std::fabs(outLeft[i]) + std::fabs(outRight[i]), 100.0f) << rate << " " << i;
        }
}

TEST_F(ManleyEq, RateChangeRedesignsFromTheStoredKnobs)
{
    fxManleyPultecEQ fx;
    fx.setParameter(M::RightHighBoost, 0.8f);
    fx.setParameter(M::RightHighBoostFrequency, 0.006f);
    blocktest::changeRate(fx, 96000.0f);
    fxManleyPultecEQ built;
    built.setParameter(M::RightHighBoost, 0.8f);
    built.setParameter(M::RightHighBoostFrequency, 0.006f);
    for (int s = 0; s < M::SectionCount; ++s)
    {
        const auto moved = fx.sectionCoeffs(1, static_cast<M::Section>(s));
        const auto made = built.sectionCoeffs(1, static_cast<M::Section>(s));
        EXPECT_EQ(moved.b0, made.b0) << s;
        EXPECT_EQ(moved.a1, made.a1) << s;
    }
}

TEST_F(ManleyEq, TheRegistryServesBothChannelsWithOneInstance)
{
    DSPLib::MultiChannelFx fx("ORBA.ManleyEQ");
    fx.setChannels(2);
    fx.setParameter(M::Link, 1.0f);
    fx.setParameter(M::LeftHighBoost, 1.0f);
    fx.powerOn(true);
    std::vector<float> outLeft(512), outRight(512);
    for (int block = 0; block < 8; ++block)
    {
        auto left = uniformNoise(512, 0.5f, 40 + block), right = left;
        runBlock(fx, left, right, outLeft, outRight, 2);
    }
    // Linked channels given the same input give the same output.
    EXPECT_EQ(outLeft, outRight);
}
} // namespace manley_eq_test
