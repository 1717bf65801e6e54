/*
 * Phase-shifts the input through two all-pass stages that share one LFO-driven coefficient, then
 * shelves and mixes it. A block takes two passes: the first fills the work buffer, the shelf runs
 * over it in place, and the second glides the mix and writes the output. Intensity drives a
 * different value in each mode, so applying Mode applies Intensity again.
 */
#include "ORBA2/Modulation/FxUnivoxUniVibeOrba2.h"
#include "Core/Glide.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kUnivoxUniVibeOrba2Parameters[FxUnivoxUniVibeOrba2::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"CHORUS", L"VIBRATO", SwitchRule::AtLeast)},
    {nullptr, 0.7f, law::tenths()},
};
constexpr int kUnivoxUniVibeOrba2SineType = 1;
constexpr float kUnivoxUniVibeOrba2InputGain = 1.0f;
constexpr float kUnivoxUniVibeOrba2CoefficientScale = -0.93f;
constexpr float kUnivoxUniVibeOrba2CoefficientOffset = 0.0f;
constexpr float kChorusGain = 1.41253757f; // +3 dB
constexpr float kMixShare = 0.01f;
constexpr float kShelfDb = -12.0f;
constexpr float kShelfHz = 5000.0f;
constexpr float kUnivoxUniVibeOrba2ShelfSlope = 4.0f;
} // namespace

FxUnivoxUniVibeOrba2::FxUnivoxUniVibeOrba2()
    : ModulationModelFrame(kUnivoxUniVibeOrba2Parameters, Count, Channels::PerChannel)
{
    work.growTo(kMaxChunkSamples);
    sweepValues.growTo(kMaxChunkSamples);
    shelf.reserveBlock(kMaxChunkSamples);
    start();
}

void FxUnivoxUniVibeOrba2::prepareForRate()
{
    lfo.reset();
    lfo.setType(kUnivoxUniVibeOrba2SineType);
    lfo.setSampleRate(sampleRate);
    lfo.setDepth(1.0f);
    shelf.setHS(kShelfDb, kShelfHz, kUnivoxUniVibeOrba2ShelfSlope);
}

void FxUnivoxUniVibeOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
    case Speed:
        // Speed runs from 0.005 to 9 Hz; a knob of 0.5 gives 4.5 Hz and an LFO at 2.25 Hz.
        speed = 8.995f * x + 0.005f;
        // The sweep's magnitude is used, so it throbs at twice the LFO's rate.
        lfo.setRate(0.5f * speed);
        break;
    case Mode:
        chorus = row(Mode).law.isOn(x);
        gain = chorus ? kChorusGain : 1.0f;
        applyParameter(Intensity, value(Intensity));
        break;
    case Intensity:
        if (chorus)
        {
            // Chorus holds the offset still and lets the knob set the mix, from 0.5 at a taper
            // gain of 0 to 1 at a gain of 1.
            offset = 0.04f;
            mixGoal = static_cast<float>(static_cast<double>(audioTaper(x)) * 0.5 + 0.5);
        }
        else
        {
            // Vibrato is fully wet, so the knob moves the coefficient offset instead, from 0 to
            // 0.06.
            offset = static_cast<float>(0.06 * static_cast<double>(x));
            mixGoal = 1.0f;
        }
        break;
    default: break;
    }
}

void FxUnivoxUniVibeOrba2::reset()
{
    mix = 0.0f;
    clearBrokenStates(stages, shelf);
}

void FxUnivoxUniVibeOrba2::processChannel(float* in, float* out, int n)
{
    float* w = work.growTo(n);
    float* v = sweepValues.growTo(n);
    lfo.getVector(v, n);
    // Chorus blends the dry signal in ahead of the shelf, so the shelf filters both halves.
    const float wetShare = chorus ? 0.5f : 1.0f;
    const float dryShare = chorus ? 0.5f : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i] * kUnivoxUniVibeOrba2InputGain;
        // A sweep value of 1 with the largest offset gives 1.06 * -0.93 = -0.986; a first-order
        // all-pass is stable only while the magnitude stays below 1.
        const float h = (std::sqrt(std::sqrt(std::fabs(v[i]))) + offset) * kUnivoxUniVibeOrba2CoefficientScale
                        + kUnivoxUniVibeOrba2CoefficientOffset;
        const float m = stages[1].run(stages[0].run(x, h), h);
        w[i] = m * wetShare + in[i] * dryShare;
    }
    shelf.vDSP_process(w, w, n);
    for (int i = 0; i < n; ++i)
    {
        mix = gliderule::InFloat::next(mix, mixGoal, kMixShare);
        out[i] = (mix * w[i] + (1.0f - mix) * in[i]) * gain;
    }
}
