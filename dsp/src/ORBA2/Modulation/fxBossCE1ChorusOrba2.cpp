/*
 * Turns knob values into goals and, sample by sample, mixes the bucket-brigade output into the dry
 * signal, with an all-pass sweep on top in Chorus mode. processChannel glides the gains in use
 * towards those goals, so a knob move does not make them jump. Rate, depth and effect level have
 * different ranges in the two modes, which is why a mode change applies them again.
 */
#include "ORBA2/Modulation/fxBossCE1ChorusOrba2.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/Glide.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBossCE1ChorusOrba2TriangleType = 0;
constexpr int kBossCE1ChorusOrba2SineType = 1;
constexpr int kAmountTaper = 5;
constexpr double kBossCE1ChorusOrba2GlideShare = 0.001;
constexpr float kBossCE1ChorusOrba2CoefficientOffset = -0.71f;
constexpr float kBossCE1ChorusOrba2CoefficientScale = -0.15f;

float bossCE1ChorusOrba2GlideStep(float value, float target)
{
    return gliderule::InDouble::next(value, target, kBossCE1ChorusOrba2GlideShare);
}
} // namespace

fxBossCE1ChorusOrba2::fxBossCE1ChorusOrba2() : ModulationModelFrame(kRows, Count, Channels::PerChannel)
{
    setApplicationOrder(kOrder);
    dry.growTo(kMaxChunkSamples);
    wet.growTo(kMaxChunkSamples);
    sweepValues.growTo(kMaxChunkSamples);
    start();
}

void fxBossCE1ChorusOrba2::prepareForRate()
{
    bbd.prepareForRate();
    allPassLfo.reset();
    allPassLfo.setSampleRate(sampleRate);
    allPassLfo.setType(kBossCE1ChorusOrba2SineType);
    allPassLfo.setDepth(1.0f);
    postSweepLowPass.setLP(0.0f, 5000.0f, 0.7f);
}

void fxBossCE1ChorusOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
    case OutputLevel: levelGoal = x; break;
    case EffectLevel:
        // Chorus mode keeps the wet gain between 0.5 and 0.85, so x = 0.5 gives 0.675; Vibrator
        // mode takes the knob as it is.
        if (chorus)
        {
            wetGoal = static_cast<float>(0.35 * static_cast<double>(x) + 0.5);
            amountGoal = 0.3f * taperGain(kAmountTaper, x);
        }
        else
        {
            wetGoal = x;
            amountGoal = 0.0f;
        }
        break;
    case Depth:
        bbd.setSwing(chorus ? 0.001f * x + 0.001f : 0.0004f * x + 0.0001f);
        bbd.setWarp(chorus ? BucketBrigadeStage::Warp::Slight : BucketBrigadeStage::Warp::None);
        bbd.sweep().setType(chorus ? kBossCE1ChorusOrba2TriangleType : kBossCE1ChorusOrba2SineType);
        bbd.sweep().setDepth(1.0f);
        break;
    case Rate:
    {
        const float curve = audioTaper(x);
        rate = chorus ? static_cast<float>(static_cast<double>(curve) * 2.7 + 0.3) : curve * 9.0f + 3.0f;
        bbd.sweep().setRate(rate);
        allPassLfo.setRate(0.5f * rate);
        break;
    }
    case Mode:
        // The flag must change first, because the three cases applied after it choose their ranges
        // by it.
        chorus = row(Mode).law.isOn(x);
        applyParameter(Rate, value(Rate));
        applyParameter(Depth, value(Depth));
        applyParameter(EffectLevel, value(EffectLevel));
        break;
    default: break;
    }
}

void fxBossCE1ChorusOrba2::reset()
{
    bbd.resetLine();
    bbd.clearBrokenStates();
    clearBrokenStates(allPasses, postSweepLowPass);
}

void fxBossCE1ChorusOrba2::processChannel(float* in, float* out, int n)
{
    float* s = dry.growTo(n);
    float* w = wet.growTo(n);
    float* v = sweepValues.growTo(n);
    std::copy(in, in + n, s);
    bbd.process(s, w, n);
    // The sweep is folded by fabs below: at half the rate, a wave around zero has two peaks per
    // turn, so the coefficient moves from -0.71 to -0.86 and back once per turn of the main sweep.
    allPassLfo.getVector(v, n);
    for (int i = 0; i < n; ++i)
    {
        level = bossCE1ChorusOrba2GlideStep(level, levelGoal);
        wetGain = bossCE1ChorusOrba2GlideStep(wetGain, wetGoal);
        const float mixed = (wetGain * w[i] + s[i]) * level;
        // The sweep was laid out at 44.1 kHz: other rates keep its corner frequencies.
        const float c = allPassCoefficientFrom44100(std::fabs(v[i]) * kBossCE1ChorusOrba2CoefficientScale
                                                    + kBossCE1ChorusOrba2CoefficientOffset);
        float y = mixed;
        for (auto& stage : allPasses)
            y = stage.run(y, c);
        const float smoothed = postSweepLowPass.tick(y);
        amount = bossCE1ChorusOrba2GlideStep(amount, amountGoal);
        const float swept = amount * smoothed + mixed;
        // The all-passes run in both modes, so their states are current when Chorus returns.
        out[i] = chorus ? swept : mixed;
    }
}
