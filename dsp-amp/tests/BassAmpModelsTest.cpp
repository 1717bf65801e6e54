// The bass models on the fixed-amp frame: the bass stages once (tone-band and
// blend glides, IIR cabinets, base-rate curves), then what sets each model apart.
#include "Amp/ampBass/ampAD200.h"
#include "Amp/ampBass/ampAcoustic360.h"
#include "Amp/ampBass/ampB15.h"
#include "Amp/ampBass/ampGK700.h"
#include "Amp/ampBass/ampGK800.h"
#include "Amp/ampBass/ampPoweramp.h"
#include "Amp/ampBass/ampRedhead.h"
#include "Amp/ampBass/ampSVT.h"
#include "Amp/ampBass/ampSuperBassman.h"
#include "Filters/BiquadDesign.h"
#include "FixedAmpTestSupport.h"
#include "TestSupport/Noise.h"
#include "TestSupport/RateScope.h"
#include "ampLib/CabIIRVoicings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bass_amp_models_test
{
using testsupport::RateScope;
using namespace fixed_amp_support;

using Maker = std::function<std::unique_ptr<FixedAmpFrame>()>;

template <typename Model>
Maker maker()
{
    return [] { return std::make_unique<Model>(); };
}

struct BassFacts
{
    const char* name;
    Maker make;
    std::vector<std::wstring> knobNames;
    std::vector<float> defaults;
    const CabIIRVoicing* cabinet; // nullptr: the model convolves
    float outputGain;
};

const std::vector<BassFacts>& bassModels()
{
    static const std::vector<BassFacts> facts = {
        {"SVT",
         maker<ampSVT>(),
         {L"Bright ", L"Ultra High", L"Mid", L"Ultra Lo", L"PreampVol", L"Treble", L"Middle", L"Bass"},
         {1.0f, 0.5f, 0.5f, 0.5f, 0.7f, 0.6f, 0.4f, 0.6f},
         &voicing_rows::kRows[4],
         1.5f},
        {"RedHead",
         maker<ampRedhead>(),
         {L"Transency", L"Turbo", L"PreampVol", L"Aural", L"Bass", L"Mid", L"MidFreq", L"Treble"},
         {0.0f, 1.0f, 0.7f, 0.4f, 0.6f, 0.4f, 0.4f, 0.6f},
         &voicing_rows::kRows[2],
         2.5f},
        {"GK800",
         maker<ampGK800>(),
         {L"Volume", L"Treble", L"HiMiddle", L"LoMiddle", L"Bass", L"LoCut", L"HiBoostSW", L"Knob"},
         {0.7f, 0.6f, 0.4f, 0.4f, 0.6f, 0.0f, 0.0f, 1.0f},
         &voicing_rows::kRows[3],
         3.0f},
        {"GK700RBII",
         maker<ampGK700>(),
         std::vector<std::wstring>(7, L"Knob"),
         {0.7f, 0.6f, 0.6f, 0.6f, 0.4f, 0.4f, 0.6f},
         &voicing_rows::kRows[3],
         3.5f},
        {"PowerAmp",
         maker<ampPoweramp>(),
         {L"PreampVol", L"Presence", L"Bass", L"Middle", L"Treble"},
         {0.7f, 0.4f, 0.6f, 0.4f, 0.6f},
         nullptr,
         2.0f},
        {"Acoustic360",
         maker<ampAcoustic360>(),
         std::vector<std::wstring>(7, L"Knob"),
         {0.6f, 0.5f, 0.5f, 0.6f, 0.6f, 0.5f, 0.3f},
         &voicing_rows::kRows[5],
         2.5f},
        {"SuperBassman",
         maker<ampSuperBassman>(),
         std::vector<std::wstring>(7, L"Knob"),
         {0.5f, 0.5f, 0.6f, 0.4f, 0.4f, 0.6f, 0.0f},
         &voicing_rows::kRows[5],
         2.5f},
        {"OrangeAD200",
         maker<ampAD200>(),
         std::vector<std::wstring>(5, L"Knob"),
         {0.6f, 0.6f, 0.4f, 0.6f, 0.7f},
         &voicing_rows::kRows[4],
         6.5f},
        {"B15",
         maker<ampB15>(),
         {L"PreampVol", L"Treble", L"Bass", L"Channel"},
         {0.7f, 0.6f, 0.6f, 1.0f},
         &kIIRCabB15,
         1.0f},
    };
    return facts;
}

// Switches a new model on and waits out the switch, so that every later
// block is processed (one glide step each).
void switchOn(FixedAmpFrame& amp)
{
    if (!amp.isBypassed())
        return;
    amp.powerOn(true);
    std::vector<float> in(64, 0.0f), out(64);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    while (amp.isBypassed())
        amp.process(ins, outs, 64);
}

// Runs `blocks` processed blocks of silence.
void runSilence(FixedAmpFrame& amp, int blocks, int length = 64)
{
    switchOn(amp);
    run(amp, std::vector<float>(static_cast<size_t>(blocks * length), 0.0f), length);
}

// |H| in dB of a section at f.
double responseDb(const FiltBiquad& f, double hz, double rate)
{
    const BiquadCoeffs c = f.coeffs();
    const double w = 2.0 * M_PI * hz / rate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    const auto num = static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2;
    const auto den = 1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2;
    return 20.0 * std::log10(std::abs(num / den));
}

// A band of the model holds a peak at f Hz, Q q, at the band's own current gain.
void expectPeakAt(const FixedAmpFrame& amp, int filter, float hz, float q)
{
    const float gain = amp.biquad(filter).fixedPeakGainDb();
    expectDesign(amp.biquad(filter), [&](FiltBiquad& b) { b.setPK(gain, hz, q); });
}

// A band's target: the knob's law in double, stored as float.
float wideTarget(float x)
{
    return static_cast<float>(30.0 * x - 15.0);
}
float narrowTarget(float x)
{
    return static_cast<float>(24.0 * x - 12.0);
}

// The float steps the bands take from `g`: 1 % of the rest, stored in single precision.
float glidden(float target, int blocks, float g = 0.0f)
{
    for (int k = 0; k < blocks; ++k)
        g = static_cast<float>(g + 0.01 * (static_cast<double>(target) - g));
    return g;
}

TEST(BassAmpFrame, ToneBandsGlideOneStepPerProcessedBlock)
{
    RateScope rate(44100.0f);
    ampSVT svt;
    constexpr int kBass = 6;
    EXPECT_EQ(svt.biquad(kBass).fixedPeakGainDb(), 0.0f) << "a new model starts flat";
    for (int k : {1, 10, 100})
    {
        ampSVT amp;
        switchOn(amp);
        EXPECT_EQ(amp.biquad(kBass).fixedPeakGainDb(), 0.0f) << "no step while the switch fades";
        runSilence(amp, k);
        const float g = amp.biquad(kBass).fixedPeakGainDb();
        EXPECT_EQ(g, glidden(wideTarget(0.6f), k)) << k; // "Bass" 0.6: 30 x - 15 = 3 dB
        // The float steps stay within 1e-4 dB of the exact law.
        EXPECT_NEAR(g, 3.0 * (1.0 - std::pow(0.99, k)), 1e-4) << k;
    }
    // A host block longer than the frame's pieces is still one step.
    ampSVT amp;
    runSilence(amp, 1, 2048);
    EXPECT_EQ(amp.biquad(kBass).fixedPeakGainDb(), glidden(wideTarget(0.6f), 1));
    // Once bypassed (after its fade-out) the model runs no block and stands still.
    amp.powerOn(false);
    std::vector<float> in(256, 0.0f), out(256);
    float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    while (!amp.isBypassed())
        amp.process(ins, outs, 256);
    const float standing = amp.biquad(kBass).fixedPeakGainDb();
    for (int i = 0; i < 20; ++i)
        amp.process(ins, outs, 256);
    EXPECT_EQ(amp.biquad(kBass).fixedPeakGainDb(), standing);
    // A rate change keeps the gliding gain.
    changeRate(amp, 48000.0f);
    EXPECT_EQ(amp.biquad(kBass).fixedPeakGainDb(), standing);
}

TEST(BassAmpFrame, BlendGlidesFivePercentPerBlock)
{
    RateScope rate(44100.0f);
    struct Case
    {
        Maker make;
        float target;
    };
    // The SuperBassman aims at the audio taper of its knob (0.5 gives 0.2962),
    // the Acoustic360 at the knob itself.
    const Case cases[] = {{maker<ampSuperBassman>(), audioTaper(0.5f)}, {maker<ampAcoustic360>(), 0.5f}};
    EXPECT_NEAR(audioTaper(0.5f), 0.2962, 1e-4);
    for (const Case& c : cases)
    {
        auto amp = c.make();
        switchOn(*amp);
        EXPECT_EQ(amp->blendValue(), 0.0f) << "a new model plays the dry path";
        float t = 0.0f;
        for (int k = 0; k < 30; ++k)
            t = static_cast<float>(t + 0.05 * (static_cast<double>(c.target) - t));
        runSilence(*amp, 30);
        EXPECT_EQ(amp->blendValue(), t);
    }
}

TEST(BassAmpFrame, IirCabinetsAreTheSharedVoicings)
{
    for (float r : {44100.0f, 22050.0f, 96000.0f})
    {
        RateScope rate(r);
        for (const BassFacts& m : bassModels())
        {
            if (m.cabinet == nullptr)
                continue;
            auto amp = m.make();
            const VoicingCoeffs want = designCabVoicing(*m.cabinet, r);
            for (int i = 0; i < kCabIIRSectionCount; ++i)
            {
                const BiquadCoeffs got = amp->iirSection(i).coeffs();
                const BiquadCoeffs& w = want[static_cast<size_t>(i)];
                EXPECT_EQ(got.b0, w.b0) << m.name << " " << r << " " << i;
                EXPECT_EQ(got.a1, w.a1) << m.name << " " << r << " " << i;
                EXPECT_EQ(got.a2, w.a2) << m.name << " " << r << " " << i;
            }
        }
    }
    // The rows are the configurable cabinet's voicings by name; the B15's is its own.
    EXPECT_STREQ(voicing_rows::kRows[4].name, "IIRCabSVTBlueline");
    EXPECT_STREQ(voicing_rows::kRows[2].name, "IIRCabRedhead");
    EXPECT_STREQ(voicing_rows::kRows[3].name, "IIRCabGK800");
    EXPECT_STREQ(voicing_rows::kRows[5].name, "IIRCabSuperBassman");
    EXPECT_EQ(designCabVoicing(4, 48000.0f)[3].b0, designCabVoicing(voicing_rows::kRows[4], 48000.0f)[3].b0);
}

TEST(BassAmpModels, NamesDefaultsAndTexts)
{
    RateScope rate(44100.0f);
    for (const BassFacts& m : bassModels())
    {
        auto amp = m.make();
        const int count = static_cast<int>(m.defaults.size());
        ASSERT_EQ(amp->getNumParameters(), count) << m.name;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(amp->getParameterName(i), m.knobNames[static_cast<size_t>(i)]) << m.name << " " << i;
            EXPECT_EQ(amp->getParameter(i), m.defaults[static_cast<size_t>(i)]) << m.name << " " << i;
        }
        // Outside the knobs: "Knob", and nothing changes.
        EXPECT_EQ(amp->getParameterName(count), L"Knob") << m.name;
        amp->setParameter(count, 0.3f);
        EXPECT_EQ(amp->getParameter(count), 0.0f) << m.name;
        EXPECT_EQ(amp->outputLevel(), m.outputGain) << m.name;
    }
    ampSVT svt;
    EXPECT_EQ(svt.getParameterText(ampSVT::PreampVol), L"7.0");
    EXPECT_EQ(svt.getParameterText(ampSVT::Bright), L"10.0");
}

TEST(BassAmpModels, SilenceGivesExactlyZeroThroughThePairs)
{
    // Both halves of a pair see their bias alone, so they cancel exactly; the
    // B15's unequal halves too, and with no curve section it is linear.
    const std::vector<Maker> paired = {maker<ampSVT>(),   maker<ampRedhead>(),  maker<ampGK800>(),
                                       maker<ampGK700>(), maker<ampPoweramp>(), maker<ampB15>()};
    for (float r : {44100.0f, 96000.0f})
    {
        RateScope rate(r);
        for (size_t m = 0; m < paired.size(); ++m)
            for (float channel : {0.5f, 1.0f})
            {
                auto amp = paired[m]();
                if (m + 1 == paired.size())
                    amp->setParameter(ampB15::Channel, channel);
                const auto out = run(*amp, std::vector<float>(4096, 0.0f));
                for (float y : out)
                    ASSERT_EQ(y, 0.0f) << m << " " << r << " channel " << channel;
            }
    }
    // The quartic chains (the B15's first channel too) rest within float
    // rounding of their curves' centre at the bias, which the DC blockers then
    // take away.
    for (const Maker& make : {maker<ampAcoustic360>(), maker<ampSuperBassman>(), maker<ampAD200>(), maker<ampB15>()})
    {
        RateScope rate(44100.0f);
        auto amp = make();
        amp->setParameter(ampB15::Channel, 0.0f); // the B15's quartic channel; for the others a knob at 0
        for (float y : run(*amp, std::vector<float>(4096, 0.0f)))
            ASSERT_LT(std::abs(y), 1e-6f);
    }
}

TEST(BassAmpModels, NoiseStaysFiniteAndAudible)
{
    RateScope rate(44100.0f);
    const auto in = testsupport::uniformNoise(8192, 0.3f, 7);
    for (const BassFacts& m : bassModels())
    {
        auto amp = m.make();
        const auto out = run(*amp, in);
        double energy = 0.0;
        for (float y : out)
        {
            ASSERT_TRUE(std::isfinite(y)) << m.name;
            energy += static_cast<double>(y) * y;
        }
        EXPECT_GT(energy, 1e-3) << m.name;
    }
}

TEST(BassAmpModels, SvtSwitchesAndMiddlePositions)
{
    RateScope rate(44100.0f);
    constexpr int kMid = 7;
    struct Case
    {
        float mid;
        float hz;
    };
    // Only 0.5 itself is the middle position.
    const Case cases[] = {{0.5f, 400.0f},
                          {std::nextafter(0.5f, 0.0f), 200.0f},
                          {std::nextafter(0.5f, 1.0f), 800.0f},
                          {0.0f, 200.0f},
                          {1.0f, 800.0f}};
    for (const Case& c : cases)
    {
        ampSVT amp;
        amp.setParameter(ampSVT::Mid, c.mid);
        runSilence(amp, 3);
        SCOPED_TRACE(c.mid);
        expectPeakAt(amp, kMid, c.hz, 1.0f);
        // A rate change keeps the position's frequency.
        changeRate(amp, 48000.0f);
        runSilence(amp, 1);
        expectPeakAt(amp, kMid, c.hz, 1.0f);
        LibCommon::sampleRate = 44100.0f;
    }
    // Filters 1 bright, 2 ultra-low cut, 3 and 4 ultra-low boost, 5 ultra-high.
    struct SwitchCase
    {
        int knob;
        float value;
        std::vector<bool> runs; // filters 1..5
    };
    const SwitchCase switches[] = {
        {ampSVT::UltraLo, 0.5f, {true, false, false, false, false}},
        {ampSVT::UltraLo, 0.4f, {true, true, false, false, false}},
        {ampSVT::UltraLo, 0.6f, {true, false, true, true, false}},
        {ampSVT::Bright, 0.5f, {false, false, false, false, false}},
        {ampSVT::UltraHigh, 0.51f, {true, false, false, false, true}},
    };
    for (const SwitchCase& s : switches)
    {
        ampSVT amp;
        amp.setParameter(s.knob, s.value);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(amp.filterRuns(i), s.runs[static_cast<size_t>(i - 1)]) << s.knob << " " << s.value << " " << i;
    }
}

TEST(BassAmpModels, RedheadMiddleSweepAndAuralTables)
{
    RateScope rate(44100.0f);
    constexpr int kMid = 4;
    for (auto [x, hz] : {std::pair{0.0f, 200.0f}, {0.4f, 440.0f}, {1.0f, 800.0f}})
    {
        ampRedhead amp;
        amp.setParameter(ampRedhead::MidFreq, x);
        runSilence(amp, 2);
        SCOPED_TRACE(x);
        expectPeakAt(amp, kMid, hz, 1.0f);
    }
    ampRedhead amp;
    EXPECT_FALSE(amp.filterRuns(1)) << "transency off by default";
    EXPECT_TRUE(amp.filterRuns(2)) << "turbo on by default";
    // Moved to 48000 Hz, the aural knob runs a table computed for 48000 Hz:
    // the same gains, one-pole corners of the new rate (row 0.5: 35 and 1161 Hz).
    changeRate(amp, 48000.0f);
    amp.setParameter(ampRedhead::Aural, 0.5f);
    ampRedhead fresh48;
    fresh48.setParameter(ampRedhead::Aural, 0.5f);
    EXPECT_EQ(amp.preampKnob().splitB0A(), fresh48.preampKnob().splitB0A());
    EXPECT_NEAR(amp.preampKnob().splitB0B(), 1.0 - std::exp(-2.0 * M_PI * 1161.0 / 48000.0), 1e-6);
    EXPECT_EQ(amp.preampKnob().targetGains()[0], 0.8f);
}

TEST(BassAmpModels, GkHeadsBandsContourAndCut)
{
    RateScope rate(44100.0f);
    ampGK800 gk800;
    for (int contour : {2, 3, 4})
        EXPECT_TRUE(gk800.filterRuns(contour)) << "contour on by default";
    EXPECT_FALSE(gk800.filterRuns(1));
    EXPECT_FALSE(gk800.filterRuns(5));
    // "HiMiddle" moves the 700 Hz band (filter 7), not the 1000 Hz one (8).
    gk800.setParameter(ampGK800::HiMiddle, 1.0f);
    runSilence(gk800, 5);
    EXPECT_EQ(gk800.biquad(7).fixedPeakGainDb(), glidden(narrowTarget(1.0f), 5));
    EXPECT_EQ(gk800.biquad(8).fixedPeakGainDb(), glidden(narrowTarget(0.4f), 5));
    expectPeakAt(gk800, 7, 700.0f, 1.0f);

    // The GK700's cut: flat at 0, -14 dB at 1200 Hz at 1, at once.
    ampGK700 gk700;
    gk700.setParameter(ampGK700::Cut, 0.0f);
    EXPECT_NEAR(responseDb(gk700.biquad(1), 1200.0, 44100.0), 0.0, 1e-5);
    gk700.setParameter(ampGK700::Cut, 1.0f);
    EXPECT_NEAR(responseDb(gk700.biquad(1), 1200.0, 44100.0), -14.0, 1e-3);
    // The presence table holds the Plexi's presence rows.
    gk700.setParameter(ampGK700::Presence, 1.0f);
    EXPECT_EQ(gk700.presenceKnob().targetGains()[2], 0.9604702f);
}

TEST(BassAmpModels, PowerAmpPeaksActAtOnceAndItsCabinet)
{
    RateScope rate(44100.0f);
    ampPoweramp amp;
    // Defaults 0.6, 0.4, 0.6: +3, -3 and +3 dB at 82, 700 and 4500 Hz.
    EXPECT_NEAR(responseDb(amp.biquad(1), 82.0, 44100.0), 3.0, 1e-3);
    EXPECT_NEAR(responseDb(amp.biquad(2), 700.0, 44100.0), -3.0, 1e-3);
    EXPECT_NEAR(responseDb(amp.biquad(3), 4500.0, 44100.0), 3.0, 1e-3);
    // No glide: the knob's gain stands in the next block.
    amp.setParameter(ampPoweramp::Bass, 1.0f);
    runSilence(amp, 1);
    EXPECT_NEAR(responseDb(amp.biquad(1), 82.0, 44100.0), 15.0, 1e-3);
    EXPECT_EQ(amp.cabinet().firLength(), 512);
    // The Bassman's presence rows: knob 0.5 is row 2.
    amp.setParameter(ampPoweramp::Presence, 0.5f);
    EXPECT_EQ(amp.presenceKnob().targetGains()[0], 0.3252481f);
    {
        // At 22050 Hz the row holds 471 taps and runs those.
        RateScope low(22050.0f);
        ampPoweramp at22;
        EXPECT_EQ(at22.cabinet().firLength(), 471);
    }
}

TEST(BassAmpModels, Acoustic360SweptPeakPositions)
{
    RateScope rate(44100.0f);
    struct Case
    {
        float knob;
        float hz;
        const wchar_t* text;
    };
    // The float nearest 0.3 is above 0.3; the one nearest 0.7 below 0.7.
    const Case cases[] = {{0.0f, 50.0f, L"50"},     {0.3f, 100.0f, L"100"},   {0.4f, 200.0f, L"200"},
                          {0.5f, 400.0f, L"400"},   {0.6f, 1000.0f, L"1000"}, {0.7f, 1000.0f, L"1000"},
                          {0.71f, 2200.0f, L"2200"}};
    for (const Case& c : cases)
    {
        ampAcoustic360 amp;
        amp.setParameter(ampAcoustic360::PeakFrequency, c.knob);
        SCOPED_TRACE(c.knob);
        EXPECT_EQ(amp.getParameterText(ampAcoustic360::PeakFrequency), c.text);
        // At once, at the default 0.3: 24 x - 12 = -4.8 dB.
        expectDesign(amp.biquad(1), [&](FiltBiquad& b) { b.setPK(-4.8f, c.hz, 1.0f); });
    }
    // The text of a given value keeps the frame's tenths.
    ampAcoustic360 amp;
    EXPECT_EQ(amp.getParameterText(ampAcoustic360::PeakFrequency, 0.3f), L"3.0");
    EXPECT_EQ(amp.getParameterText(ampAcoustic360::PeakGain), L"3.0");
    // Tone stack "JCM800" with the middle fixed at 0.8, at every rate its own table.
    EXPECT_EQ(stackOf(amp), stackAt(1, 0.6f, 0.8f, 0.6f));
    changeRate(amp, 96000.0f);
    EXPECT_EQ(stackOf(amp), stackAt(1, 0.6f, 0.8f, 0.6f));
}

TEST(BassAmpModels, Ad200VolumesAroundTheCurves)
{
    RateScope rate(44100.0f);
    ampAD200 amp;
    EXPECT_EQ(amp.tonestack().getType(), 6);
    EXPECT_EQ(stackOf(amp), stackAt(6, 0.6f, 0.4f, 0.6f));
    // Knob 4 is the volume before the curves, knob 0 the one after them.
    EXPECT_EQ(amp.preampTaper().targetGain(), audioTaper(0.7f));
    EXPECT_EQ(amp.masterTaper().targetGain(), audioTaper(0.6f));
}

TEST(BassAmpModels, B15ChannelPicksTheCurveSection)
{
    RateScope rate(44100.0f);
    // A signal small enough for the sag to stay out: at "Channel" 0.5 no
    // curve runs and the chain is linear, so twice the input gives twice the
    // output up to float rounding; either curve channel is far from that.
    const auto x = testsupport::uniformNoise(4096, 0.01f, 3);
    std::vector<float> x2(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        x2[i] = 2.0f * x[i];
    struct Case
    {
        float channel;
        bool linear;
    };
    for (const Case c : {Case{0.5f, true}, Case{0.0f, false}, Case{1.0f, false}})
    {
        ampB15 a, b;
        a.setParameter(ampB15::Channel, c.channel);
        b.setParameter(ampB15::Channel, c.channel);
        const auto y = run(a, x), y2 = run(b, x2);
        double worst = 0.0, peak = 0.0;
        for (size_t i = 0; i < y.size(); ++i)
        {
            worst = std::max(worst, std::abs(static_cast<double>(y2[i]) - 2.0 * y[i]));
            peak = std::max(peak, std::abs(static_cast<double>(y2[i])));
        }
        if (c.linear)
            EXPECT_LT(worst, 1e-5 * peak) << c.channel;
        else
            EXPECT_GT(worst, 1e-4 * peak) << c.channel; // ten times the linear bound
    }
    ampB15 amp;
    EXPECT_EQ(amp.getParameter(ampB15::Channel), 1.0f) << "the rational channel by default";
    EXPECT_EQ(amp.preampTaper().targetGain(), taperGain(1, 0.7f));
}
} // namespace bass_amp_models_test
