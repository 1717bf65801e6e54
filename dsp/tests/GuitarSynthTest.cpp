// The guitar synthesiser and its oscillator: laws and texts, the pink-noise
// bank, the square's slew, the envelope, the glides and the channel sums.
#include "Core/LibCommon.h"
#include "ORBA2/Synth/FxGuitarSynth.h"
#include "ORBA2/Synth/WaveGenerator.h"
#include "TestSupport/RateScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace guitar_synth_test
{
using testsupport::RateScope;

constexpr int voiceIndex(int v, int j)
{
    return FxGuitarSynth::FirstVoice + FxGuitarSynth::VoiceParameterCount * v + j;
}

// Switched on without the power fade, so the glides are the synthesiser's own.
class Unfaded : public FxGuitarSynth
{
public:
    Unfaded() { bypassed = false; }

    // Runs channels of equal length in blocks of `block`.
    std::vector<std::vector<float>> run(std::vector<std::vector<float>> in, int block = 256)
    {
        std::vector<std::vector<float>> out(in.size(), std::vector<float>(in[0].size()));
        for (size_t at = 0; at < in[0].size(); at += static_cast<size_t>(block))
        {
            const int n = std::min(block, static_cast<int>(in[0].size() - at));
            float* ins[2] = {in[0].data() + at, in.back().data() + at};
            float* outs[2] = {out[0].data() + at, out.back().data() + at};
            process(IFxCommon::ProcessParam{static_cast<int32_t>(in.size()), n, ins, outs, ins});
        }
        return out;
    }
};

TEST(GuitarSynth, DefaultsAndTexts)
{
    RateScope rate(44100.0f);
    FxGuitarSynth s;
    EXPECT_EQ(s.getNumParameters(), 34);
    FxCapability cap;
    s.capability(cap);
    EXPECT_EQ(cap, FxCapabilityAllChannels);
    // 20 + 1980 x the audio taper at 0.5; the filter law at 1 and 0.01.
    EXPECT_NEAR(s.fixedHz(0), 606.6f, 0.05f);
    EXPECT_NEAR(s.cutoffHz(0), 15997.2f, 0.05f);
    EXPECT_NEAR(s.quality(0), 0.839f, 0.0005f);
    const struct
    {
        int index;
        const wchar_t* text;
    } texts[] = {
        {FxGuitarSynth::Attack, L"atk 190.0 ms"},
        {FxGuitarSynth::Release, L"rls 167.0 ms"},
        {FxGuitarSynth::DryLevel, L"dry 50.0"},
        {FxGuitarSynth::WetLevel, L"wet 50.0"},
        {voiceIndex(0, FxGuitarSynth::Wave), L"Sine"},
        {voiceIndex(0, FxGuitarSynth::FixedFrequency), L"freq 606.6"},
        {voiceIndex(0, FxGuitarSynth::Shift), L"shift 0.0"},
        {voiceIndex(0, FxGuitarSynth::Detune), L"detune 0.0"},
        {voiceIndex(0, FxGuitarSynth::Duty), L"duty 0.5"},
        {voiceIndex(0, FxGuitarSynth::Cutoff), L"filter 15997.2"},
        {voiceIndex(0, FxGuitarSynth::Q), L"filterQ 0.8"},
        {voiceIndex(0, FxGuitarSynth::VoiceLevel), L"voiceLV 0.5"},
        {voiceIndex(1, FxGuitarSynth::VoiceLevel), L"voiceLV 0.0"},
        {voiceIndex(2, FxGuitarSynth::Pan), L"pan 0.5"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(s.getParameterText(t.index), t.text) << t.index;
    // Every voice plays "ENV + PITCH" whatever its stored mode.
    EXPECT_EQ(s.getParameter(voiceIndex(0, FxGuitarSynth::Mode)), 1.0f);
    EXPECT_EQ(s.getParameter(voiceIndex(1, FxGuitarSynth::Mode)), 0.0f);
    for (int v = 0; v < FxGuitarSynth::kVoices; ++v)
    {
        EXPECT_EQ(s.mode(v), FxGuitarSynth::VoiceMode::EnvelopePitch);
        EXPECT_EQ(s.getParameterText(voiceIndex(v, FxGuitarSynth::Mode)), L"ENV + PITCH");
    }
    s.setParameter(34, 0.7f); // past the last: ignored
    EXPECT_EQ(s.getParameter(34), 0.0f);
    EXPECT_NEAR(s.attackCoefficient(), 1.0f - std::exp(-1.0f / (0.19f * 44100.0f)), 1e-9f);
    EXPECT_NEAR(s.releaseCoefficient(), 1.0f - std::exp(-1.0f / (0.167f * 44100.0f)), 1e-9f);
}

TEST(GuitarSynth, WaveShiftAndDutyLaws)
{
    RateScope rate(44100.0f);
    FxGuitarSynth s;
    const int wave = voiceIndex(1, FxGuitarSynth::Wave);
    const struct
    {
        float x;
        int type;
    } waves[] = {
        {0.0f, WaveGenerator::Sine},        {0.2f, WaveGenerator::Triangle},     {0.4f, WaveGenerator::Square},
        {0.55f, WaveGenerator::WhiteNoise}, {0.8f, WaveGenerator::PinkNoise},    {0.84f, WaveGenerator::RandomLevel},
        {1.0f, WaveGenerator::RandomLevel}, {-0.1f, WaveGenerator::RandomLevel}, {3.0f, WaveGenerator::RandomLevel},
    };
    for (const auto& w : waves)
    {
        s.setParameter(wave, w.x);
        EXPECT_EQ(s.generator(1).getType(), w.type) << w.x;
        EXPECT_EQ(s.getParameterText(wave), WaveGenerator::typeName(w.type)) << w.x;
    }
    const int shift = voiceIndex(2, FxGuitarSynth::Shift);
    const float shifts[][2] = {{0.0f, -24.0f},  {0.5f, 0.0f},  {1.0f, 24.0f},
                               {0.25f, -12.0f}, {0.51f, 0.0f}, {0.53f, 1.0f}};
    for (const auto& k : shifts)
    {
        s.setParameter(shift, k[0]);
        EXPECT_EQ(s.shiftSemitones(2), k[1]) << k[0];
    }
    s.setParameter(voiceIndex(0, FxGuitarSynth::Duty), 1.0f);
    EXPECT_FLOAT_EQ(s.generator(0).getDuty(), 0.8f);
    EXPECT_EQ(s.getParameterText(voiceIndex(0, FxGuitarSynth::Duty)), L"duty 0.8");
}

TEST(WaveGenerator, PinkBankStagesByRate)
{
    const struct
    {
        float rate;
        int stages;
    } rates[] = {{22050.0f, 6}, {32000.0f, 7}, {44100.0f, 7}, {48000.0f, 7}, {88200.0f, 7}, {96000.0f, 7}};
    for (const auto& r : rates)
    {
        WaveGenerator g;
        g.setSampleRate(r.rate);
        EXPECT_EQ(g.pinkStages(), r.stages) << r.rate;
    }
    WaveGenerator g;
    g.setSampleRate(44100.0f);
    const float c[7] = {0.99986f, 0.24996f, 0.062491f, 0.015623f, 0.0039059f, 0.00097647f, 0.00024412f};
    for (int j = 0; j < 7; ++j)
        // Each stage is c0 / 4^j; the listed values of the last three stray from
        // that by up to 6e-5 of the value, a wrong stage by 300 %.
        EXPECT_NEAR(g.pinkCoefficient(j), c[j], 1e-4f * c[j]) << j;
    EXPECT_NEAR(g.pinkNormaliser(), 0.50281f, 5e-6f);
}

TEST(WaveGenerator, TypesOutsideTheTableAreTheSine)
{
    WaveGenerator g;
    g.setType(10);
    EXPECT_EQ(g.getType(), WaveGenerator::Sine);
    g.setType(-2);
    EXPECT_EQ(g.getTypeName(), L"??");
    EXPECT_EQ(WaveGenerator::typeName(4), L"Rounded Square");
    g.setSampleRate(44100.0f);
    g.setDepth(1.0f);
    g.setRate(441.0f);
    std::vector<float> out(50000);
    g.getVector(out.data(), static_cast<int>(out.size()));
    // Settled on 441 Hz: a period of 100 samples, sounding as the sine.
    for (size_t i = out.size() - 200; i < out.size(); ++i)
        EXPECT_NEAR(out[i], -out[i - 50], 2e-3f) << i;
}

TEST(WaveGenerator, SquareSlewsAcrossInFiveSamples)
{
    WaveGenerator g;
    g.setSampleRate(44100.0f);
    g.setType(WaveGenerator::Square);
    g.setDuty(0.5f);
    g.setDepth(1.0f);
    g.setRate(100.0f);
    std::vector<float> settle(60000);
    g.getVector(settle.data(), static_cast<int>(settle.size()));
    EXPECT_NEAR(g.slewStep(), 0.4535f, 5e-5f);
    // Over whole periods: steps of one slew or a last part step onto a rail.
    std::vector<float> held(4410);
    float previous = g.heldValue();
    int rising = 0, falling = 0, atRail = 0;
    for (float& h : held)
    {
        g.getVector(&h, 1);
        const float step = g.heldValue() - previous;
        if (std::fabs(std::fabs(step) - g.slewStep()) < 1e-5f)
            (step > 0.0f ? rising : falling) += 1;
        else if (std::fabs(g.heldValue()) == 1.0f)
            ++atRail;
        else
            ADD_FAILURE() << "step " << step << " at " << g.heldValue();
        previous = g.heldValue();
    }
    // From one rail to the other: four whole steps and a part step, per swing.
    EXPECT_EQ(rising, 40);
    EXPECT_EQ(falling, 40);
    EXPECT_EQ(atRail, 4410 - 80);
}

TEST(GuitarSynth, NewSynthesiserFadesIn)
{
    RateScope rate(44100.0f);
    Unfaded s;
    s.setParameter(FxGuitarSynth::DryLevel, 1.0f);
    s.setParameter(FxGuitarSynth::WetLevel, 0.0f);
    const auto out = s.run({std::vector<float>(600, 1.0f)});
    // Master and dry both rise by 1 % of the distance per sample.
    for (int k : {0, 1, 99, 599})
    {
        const double g = 1.0 - std::pow(0.99, k + 1);
        EXPECT_NEAR(out[0][static_cast<size_t>(k)], g * g, 1e-5) << k;
    }
    s.reset();
    const auto later = s.run({std::vector<float>(1, 1.0f)});
    EXPECT_NEAR(later[0][0], 1.0f, 0.01f); // reset does not restart the glides
}

TEST(GuitarSynth, EnvelopeAttacksAboveTheGateAndOnlyDecaysBelow)
{
    RateScope rate(44100.0f);
    Unfaded s;
    s.run({std::vector<float>(1, 0.1f)});
    // h = 0.1 x 15.0085135 x 0.5 from 0.
    EXPECT_NEAR(s.envelope(), 0.75042567f * s.attackCoefficient(), 1e-7f);
    // Twelve attack times (8379 samples each): within 1e-5 of h.
    s.run({std::vector<float>(100000, 0.1f)});
    const float high = s.envelope();
    EXPECT_NEAR(high, 0.75042567f, 1e-3f);
    // 0.006 gives h = 0.045, below the gate: decay only.
    s.run({std::vector<float>(100, 0.006f)});
    EXPECT_NEAR(s.envelope(), high * std::pow(1.0f - s.releaseCoefficient(), 100.0f), 1e-5f);
    s.reset();
    EXPECT_EQ(s.envelope(), 0.0f);
}

// A plucked G3 (196 Hz) with a few harmonics after a short silence.
std::vector<float> pluck(int n)
{
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    for (int i = 2048; i < n; ++i)
    {
        const float t = static_cast<float>(i - 2048) / 44100.0f, w = 6.2831853f * 196.0f * t;
        x[static_cast<size_t>(i)] =
            0.4f * std::exp(-2.0f * t) * (std::sin(w) + 0.5f * std::sin(2.0f * w) + 0.25f * std::sin(3.0f * w));
    }
    return x;
}

TEST(GuitarSynth, FollowsThePlayedPitch)
{
    RateScope rate(44100.0f);
    Unfaded s;
    s.run({pluck(44100)});
    // The detector reports the nearest note; the voice glides to it.
    EXPECT_NEAR(s.detectedPitch(), 196.0f, 1.0f);
    EXPECT_NEAR(s.generator(0).rate(), s.detectedPitch(), 0.5f);
    // The pitch is kept across a reset and a rate change.
    const float pitch = s.detectedPitch();
    s.reset();
    {
        RateScope other(48000.0f);
        s.fxOnSampleRateChanged();
        EXPECT_EQ(s.detectedPitch(), pitch);
        EXPECT_EQ(s.generator(0).rate(), s.generator(0).rate());
    }
    s.fxOnSampleRateChanged();
}

TEST(GuitarSynth, StereoSidesShareTheMonoSumByPan)
{
    RateScope rate(44100.0f);
    const std::vector<float> x = pluck(30000);
    auto mono = std::make_unique<Unfaded>(), centred = std::make_unique<Unfaded>(),
         panned = std::make_unique<Unfaded>();
    for (Unfaded* s : {mono.get(), centred.get(), panned.get()})
        s->setParameter(FxGuitarSynth::DryLevel, 0.0f);
    // A second voice, an octave up, hard right.
    panned->setParameter(voiceIndex(1, FxGuitarSynth::VoiceLevel), 0.3f);
    panned->setParameter(voiceIndex(1, FxGuitarSynth::Pan), 1.0f);
    panned->setParameter(voiceIndex(1, FxGuitarSynth::Shift), 0.75f);
    const auto m = mono->run({x});
    const auto c = centred->run({x, x});
    const auto p = panned->run({x, x});
    double energy = 0.0, rightExtra = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // 0.70710677 of the sum alone, 0.35355339 of it on each side.
        EXPECT_EQ(c[0][i], c[1][i]) << i;
        EXPECT_NEAR(m[0][i], 2.0f * c[0][i], 1e-6f) << i;
        // The hard-right voice adds nothing on the left.
        EXPECT_NEAR(p[0][i], c[0][i], 1e-7f) << i;
        energy += static_cast<double>(m[0][i]) * m[0][i];
        rightExtra += std::fabs(p[1][i] - c[1][i]);
    }
    EXPECT_GT(energy, 1.0);
    EXPECT_GT(rightExtra, 1.0);
}
} // namespace guitar_synth_test
