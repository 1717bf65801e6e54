// What sets each fixed guitar model apart on the shared frame: its knobs,
// switches, stack, cabinet and tables. The frame itself is checked once, in
// FixedAmpFrameTest.
#include "Amp/ampGuitar/ampBogner.h"
#include "Amp/ampGuitar/ampHiwatt103.h"
#include "Amp/ampGuitar/ampJCM800.h"
#include "Amp/ampGuitar/ampJCM900.h"
#include "Amp/ampGuitar/ampLaneyGH50.h"
#include "Amp/ampGuitar/ampPlexi.h"
#include "Amp/ampGuitar/ampPlexiNewCtrl.h"
#include "Amp/ampGuitar/ampRectifier.h"
#include "Amp/ampGuitar/ampRectifierNewCtrl.h"
#include "Amp/ampGuitar/ampTwinNewCtrl.h"
#include "TestSupport/RateScope.h"
#include "ampLib/CabDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fixed_amp_models_test
{
namespace
{
using testsupport::RateScope;

struct ModelFacts
{
    const char* name;
    std::function<std::unique_ptr<FixedAmpFrame>()> make;
    std::vector<std::wstring> knobNames;
    std::vector<float> defaults;
    int tonestackRow;
    int cabinetRow;
    int cabinetTaps; // at 44100 Hz
    int masterTaper;
};

template <typename Model>
std::function<std::unique_ptr<FixedAmpFrame>()> maker()
{
    return [] { return std::make_unique<Model>(); };
}

const std::vector<ModelFacts>& models()
{
    static const std::vector<ModelFacts> facts = {
        {"Plexi", maker<ampPlexi>(), {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol"},
         {0.64f, 0.6f, 0.4f, 0.6f, 0.7f, 0.6f}, 1, 3, 512, 0},
        {"JCM800", maker<ampJCM800>(), {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol", L"Knob"},
         {0.64f, 0.6f, 0.4f, 0.7f, 0.7f, 0.7f, 0.0f}, 1, 20, 512, 3},
        {"JCM900", maker<ampJCM900>(), {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol"},
         {0.64f, 0.6f, 0.4f, 0.7f, 0.7f, 0.65f}, 1, 24, 513, 3},
        {"LaneyGH50", maker<ampLaneyGH50>(),
         {L"Presence", L"Bass", L"Middle", L"Treble", L"Master", L"PreampVol", L"Knob"},
         {0.64f, 0.6f, 0.4f, 0.7f, 0.7f, 0.6f, 1.0f}, 1, 3, 512, 3},
        {"Bogner", maker<ampBogner>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Presence", L"Master", L"Knob"},
         {0.6f, 0.7f, 0.3f, 0.6f, 0.5f, 0.7f, 0.0f}, 1, 25, 513, 3},
        {"Hiwatt103", maker<ampHiwatt103>(),
         {L"PreampVol", L"Bass", L"Treble", L"Middle", L"Master", L"Presence", L"Bright"},
         {0.6f, 0.6f, 0.7f, 0.4f, 0.7f, 0.64f, 0.0f}, 11, 39, 512, 3},
        {"Rectifier", maker<ampRectifier>(),
         {L"Master", L"Presence", L"Bass", L"Middle", L"Treble", L"PreampVol", L"Knob"},
         {0.7f, 0.6f, 0.6f, 0.2f, 0.7f, 0.6f, 1.0f}, 3, 12, 512, 0},
        {"BriskoDesktop.Plexi", maker<ampPlexiNewCtrl>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Master"},
         {0.6f, 0.6f, 0.4f, 0.6f, 0.7f}, 1, 3, 512, 0},
        {"BriskoDesktop.Rectifier", maker<ampRectifierNewCtrl>(),
         {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Master"}, {0.6f, 0.7f, 0.2f, 0.6f, 0.7f}, 3, 12, 512, 0},
        {"BriskoDesktop.Twin", maker<ampTwinNewCtrl>(), {L"PreampVol", L"Treble", L"Middle", L"Bass", L"Knob"},
         {0.6f, 0.63f, 0.6f, 0.6f, 0.5f}, 6, 30, 512, 0},
    };
    return facts;
}

const float* storedResponse(int row, float rate)
{
    return CabDatabase::mainForRateIndex(CabDatabase::rateIndexOf(rate))[row].response;
}

// The five values a tone stack of `row` applies at the given knobs.
std::vector<float> stackAt(int row, float bass, float middle, float treble)
{
    Tonestack reference;
    reference.setType(row);
    reference.setKnobs(bass, middle, treble);
    float v[kTonestackValues];
    reference.getCoefficients(v);
    return std::vector<float>(v, v + kTonestackValues);
}

std::vector<float> stackOf(const FixedAmpFrame& amp)
{
    float v[kTonestackValues];
    amp.tonestack().getCoefficients(v);
    return std::vector<float>(v, v + kTonestackValues);
}

// Switches the model on (a new effect is bypassed) and runs `in` through it.
std::vector<float> run(FixedAmpFrame& amp, const std::vector<float>& in, int block = 256)
{
    if (amp.isBypassed())
        amp.powerOn(true);
    std::vector<float> work = in, out(in.size());
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        float* ins[1] = {work.data() + at};
        float* outs[1] = {out.data() + at};
        amp.process(ins, outs, std::min(block, static_cast<int>(in.size() - at)));
    }
    return out;
}

// Magnitude of the DFT bin `bin` of x (a whole number of periods long).
double binMagnitude(const std::vector<float>& x, int bin)
{
    double re = 0.0, im = 0.0;
    const double n = static_cast<double>(x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double phase = 2.0 * M_PI * bin * static_cast<double>(i) / n;
        re += x[i] * std::cos(phase);
        im -= x[i] * std::sin(phase);
    }
    return std::hypot(re, im);
}
} // namespace

TEST(FixedAmpModels, KnobsStackCabinetAndMasterLaw)
{
    RateScope rate(44100.0f);
    for (const ModelFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        auto amp = m.make();
        const int count = static_cast<int>(m.knobNames.size());
        ASSERT_EQ(amp->getNumParameters(), count);
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(amp->getParameterName(i), m.knobNames[static_cast<size_t>(i)]);
            EXPECT_EQ(amp->getParameter(i), m.defaults[static_cast<size_t>(i)]);
        }
        EXPECT_EQ(amp->getParameterName(count), L"Knob");
        amp->setParameter(count, 0.9f);
        EXPECT_EQ(amp->getParameter(count), 0.0f);
        EXPECT_EQ(amp->tonestack().getType(), m.tonestackRow);
        EXPECT_TRUE(amp->cabinet().isOn());
        EXPECT_EQ(amp->cabinet().taps(), storedResponse(m.cabinetRow, 44100.0f));
        EXPECT_EQ(amp->cabinet().firLength(), m.cabinetTaps);
        for (int i = 0; i < count; ++i)
        {
            if (amp->data().roles[i] == KnobRole::Master)
            {
                EXPECT_EQ(amp->masterTaper().targetGain(), taperGain(m.masterTaper, m.defaults[static_cast<size_t>(i)]));
            }
        }
    }
}

TEST(FixedAmpModels, ToneStackReadsBassMiddleTrebleWhateverTheKnobOrder)
{
    RateScope rate(44100.0f);
    for (const ModelFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        auto amp = m.make();
        int bass = -1, middle = -1, treble = -1;
        for (int i = 0; i < amp->getNumParameters(); ++i)
        {
            const std::wstring name = amp->getParameterName(i);
            bass = name == L"Bass" ? i : bass;
            middle = name == L"Middle" ? i : middle;
            treble = name == L"Treble" ? i : treble;
        }
        // Treble up, bass down: a swapped input would show at once.
        amp->setParameter(treble, 1.0f);
        amp->setParameter(bass, 0.0f);
        amp->setParameter(middle, 0.35f);
        EXPECT_EQ(stackOf(*amp), stackAt(m.tonestackRow, 0.0f, 0.35f, 1.0f));
    }
}

TEST(FixedAmpModels, CurveSwitchesActAtTheirThresholds)
{
    RateScope rate(44100.0f);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        float switchValue;
        float firstPreGain, secondPreGain;
    };
    const Case cases[] = {
        // The Laney starts switched on (14 and 20 dB); off lowers both by 6 dB.
        {"Laney default", maker<ampLaneyGH50>(), -1.0f, 5.01187229f, 10.0f},
        {"Laney off", maker<ampLaneyGH50>(), 0.0f, 2.51188636f, 5.01187229f},
        {"Laney 0.49", maker<ampLaneyGH50>(), 0.49f, 2.51188636f, 5.01187229f},
        {"Laney 0.5", maker<ampLaneyGH50>(), 0.5f, 5.01187229f, 10.0f},
        {"Bogner default", maker<ampBogner>(), -1.0f, 17.782795f, 10.0f},
        {"Bogner 0.5", maker<ampBogner>(), 0.5f, 5.01187229f, 5.01187229f},
        {"JCM800 default", maker<ampJCM800>(), -1.0f, 12.5892544f, 5.01187229f},
        {"JCM800 0.5", maker<ampJCM800>(), 0.5f, 12.5892544f, 12.5892544f},
        {"JCM900", maker<ampJCM900>(), -1.0f, 12.5892544f, 10.0f},
        {"Hiwatt103", maker<ampHiwatt103>(), -1.0f, 3.98107171f, 3.98107171f},
        {"Plexi", maker<ampPlexi>(), -1.0f, 5.30884457f, 5.01187229f},
        {"Rectifier", maker<ampRectifier>(), -1.0f, 15.667511f, 21.627186f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto amp = c.make();
        if (c.switchValue >= 0.0f)
            amp->setParameter(6, c.switchValue);
        EXPECT_EQ(amp->curve(0).getPreGain(), c.firstPreGain);
        EXPECT_EQ(amp->curve(1).getPreGain(), c.secondPreGain);
    }
}

TEST(FixedAmpModels, FilterSwitchesActAtTheirThresholds)
{
    RateScope rate(44100.0f);
    // Hiwatt: filter 2 is the 3500 Hz "Bright" shelf, 3 the 2300 Hz low-pass.
    // Rectifier: filter 5 is the 2270 Hz output shelf.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<FixedAmpFrame>()> make;
        float switchValue;
        int filter;
        bool runs;
    };
    const Case cases[] = {
        {"Hiwatt 0.5 low-pass", maker<ampHiwatt103>(), 0.5f, 3, true},
        {"Hiwatt 0.5 shelf", maker<ampHiwatt103>(), 0.5f, 2, false},
        {"Hiwatt 0.51 low-pass", maker<ampHiwatt103>(), 0.51f, 3, false},
        {"Hiwatt 0.51 shelf", maker<ampHiwatt103>(), 0.51f, 2, true},
        {"Rectifier default", maker<ampRectifier>(), -1.0f, 5, false},
        {"Rectifier 0.5", maker<ampRectifier>(), 0.5f, 5, false},
        {"Rectifier 0.49", maker<ampRectifier>(), 0.49f, 5, true},
        {"five-knob Rectifier", maker<ampRectifierNewCtrl>(), -1.0f, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto amp = c.make();
        if (c.switchValue >= 0.0f)
            amp->setParameter(6, c.switchValue);
        EXPECT_EQ(amp->filterRuns(c.filter), c.runs);
    }
}

TEST(FixedAmpModels, KnobTablesAndCabinetsFollowTheRate)
{
    {
        // The Plexi at 48000 Hz: knob 0.5 is row 2 with b0 of 120 and 1790 Hz.
        RateScope rate(48000.0f);
        ampPlexi plexi;
        plexi.setParameter(ampPlexi::PreampVol, 0.5f);
        EXPECT_NEAR(plexi.preampKnob().splitB0A(), 0.015585f, 1e-6f); // six places, as stated
        EXPECT_NEAR(plexi.preampKnob().splitB0B(), 0.208884f, 1e-6f);
        EXPECT_EQ(plexi.preampKnob().targetGains()[0], 0.01348625f);
        EXPECT_EQ(plexi.cabinet().firLength(), 512);
    }
    {
        // At 22050 Hz 471 taps are stored: the 512 asked for are held to them.
        RateScope rate(22050.0f);
        ampPlexi plexi;
        EXPECT_EQ(plexi.cabinet().firLength(), 471);
    }
    {
        // A JCM900 moved to 48000 Hz computes its knobs for the new rate and
        // keeps its 44.1 kHz cabinet of 513 taps.
        RateScope rate(44100.0f);
        ampJCM900 amp;
        LibCommon::sampleRate = 48000.0f;
        amp.fxOnSampleRateChanged();
        amp.setParameter(ampJCM900::PreampVol, 0.5f);
        EXPECT_EQ(amp.preampKnob().splitB0A(), onePoleB0(360.0f, 48000.0f));
        EXPECT_EQ(amp.cabinet().taps(), storedResponse(24, 44100.0f));
        EXPECT_EQ(amp.cabinet().firLength(), 513);
    }
    // Created at a rate where they set no cabinet, the JCM900 and Bogner take
    // their own row with 513 taps.
    for (float r : {48000.0f, 96000.0f, 22050.0f})
    {
        RateScope rate(r);
        EXPECT_EQ(ampJCM900().cabinet().taps(), storedResponse(24, r)) << r;
        EXPECT_EQ(ampBogner().cabinet().taps(), storedResponse(25, r)) << r;
        EXPECT_EQ(ampBogner().cabinet().firLength(), r == 22050.0f ? 471 : 513) << r;
    }
    {
        // The Bogner's own 22050 Hz rows.
        RateScope rate(22050.0f);
        ampBogner amp;
        amp.setParameter(ampBogner::PreampVol, 0.0f);
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.020313f);
        LibCommon::sampleRate = 32000.0f;
        amp.fxOnSampleRateChanged();
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.0056f);
        LibCommon::sampleRate = 44100.0f;
        amp.fxOnSampleRateChanged();
        EXPECT_EQ(amp.preampKnob().targetGains()[2], 0.014f);
    }
}

TEST(FixedAmpModels, FiveKnobVariantsHoldTheirPresence)
{
    for (float r : {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f})
    {
        RateScope rate(r);
        ampPlexiNewCtrl plexi;
        ampRectifierNewCtrl rectifier;
        EXPECT_EQ(plexi.presenceKnob().knob(), 0.64f) << r;
        EXPECT_EQ(rectifier.presenceKnob().knob(), 0.6f) << r;
        // A table for the running rate: 0.64 lies 0.56 of the way from row 2 to row 3.
        const float b0 = onePoleB0(260.0f, r) * 0.44f + onePoleB0(110.0f, r) * 0.56f;
        EXPECT_NEAR(plexi.presenceKnob().splitB0A(), b0, 1e-6f) << r; // float interpolation
        EXPECT_NEAR(plexi.presenceKnob().targetGains()[1], 0.33745006f * 0.44f + 0.2616308f * 0.56f, 1e-6f) << r;
    }
}

TEST(FixedAmpModels, TwinPairIsOdd)
{
    RateScope rate(44100.0f);
    {
        ampTwinNewCtrl twin;
        const std::vector<float> out = run(twin, std::vector<float>(44100, 0.0f));
        for (float y : out)
            ASSERT_EQ(y, 0.0f);
    }
    // A sine of rate / 64: aliases of odd harmonics stay odd multiples, so any
    // even bin would come from the chain itself.
    ampTwinNewCtrl twin;
    twin.setParameter(ampTwinNewCtrl::PreampVol, 1.0f); // drive the pair into its curve
    const int period = 64;
    std::vector<float> in(static_cast<size_t>(period) * 1600);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * static_cast<double>(i % period) / period));
    const std::vector<float> out = run(twin, in, period);
    const std::vector<float> tail(out.end() - period * 64, out.end());
    const double fundamental = binMagnitude(tail, 64);
    ASSERT_GT(fundamental, 1.0);
    for (int harmonic : {2, 4, 6})
        EXPECT_LT(binMagnitude(tail, 64 * harmonic), fundamental * 1e-4) << harmonic; // float rounding only
    EXPECT_GT(binMagnitude(tail, 64 * 3), fundamental * 1e-3); // it does distort
}

TEST(FixedAmpModels, SilenceSettlesToZero)
{
    for (const ModelFacts& m : models())
    {
        SCOPED_TRACE(m.name);
        RateScope rate(44100.0f);
        auto amp = m.make();
        const std::vector<float> out = run(*amp, std::vector<float>(44100, 0.0f));
        for (size_t i = out.size() - 256; i < out.size(); ++i)
            ASSERT_LT(std::fabs(out[i]), 1e-6f) << i;
    }
}
} // namespace fixed_amp_models_test
