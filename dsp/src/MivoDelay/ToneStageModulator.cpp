/*
 * Modulates one channel a sample at a time. process() first advances the oscillator, whose value
 * and smoothed depth then drive a swept delay line for chorus and flanger, a four-stage all-pass
 * chain for the phaser, or a gain for the tremolo. A path that is not selected leaves its history
 * untouched.
 */
#include "MivoDelay/ToneStageModulator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kFlangerFeedback = 0.6f;
constexpr float kPhaserFeedback = 0.6f;
constexpr float kPhaserBase = -0.6f;
// The phaser's coefficients were drawn for this rate; other rates keep their corners.
constexpr float kPhaserDesignRate = 44100.0f;
// 0.4 as the tremolo has always formed it, one step below in single precision.
constexpr float kTremoloFloor = 0.39999998f;
} // namespace

float ToneStageModulator::process(float in, const ToneStageModulation& m, float sampleRate)
{
    const float v = oscillator.next(m.wave, m.rate, m.depth, sampleRate);
    switch (m.type)
    {
    case ToneStageModulation::Type::Chorus:
    case ToneStageModulation::Type::Flanger: return sweepLine(in, v, m);
    case ToneStageModulation::Type::Phaser: return phase(in, v, sampleRate);
    case ToneStageModulation::Type::Tremolo:
    {
        // u runs 0..1, so at full depth the gain goes from 0.4 to 1; at v = 0 it is 0.4 + 0.6 x
        // 0.25 = 0.55.
        const float u = (v + 1.0f) / 2.0f;
        return kTremoloFloor * in + 0.6f * in * oscillator.depth() * u * u;
    }
    }
    return in;
}

float ToneStageModulator::sweepLine(float in, float v, const ToneStageModulation& m)
{
    // Held inside the line, so no sweep reads past it.
    const float delay = std::clamp(oscillator.depth() * v + m.baseDelay, 0.0f, static_cast<float>(kLineLength - 1));
    const float tap = line.readHeld(delay);
    // The flanger alone feeds the tap back into the line; both types return the tap without the
    // direct input.
    if (m.type == ToneStageModulation::Type::Flanger)
        in += tap * kFlangerFeedback;
    line.write(in);
    return tap;
}

float ToneStageModulator::phaserCoefficient(float depth, float v, float sampleRate)
{
    const float c = depth * (v + 1.0f) / 2.0f + kPhaserBase;
    if (sampleRate == kPhaserDesignRate)
        return c;
    // The corner follows (1 + c) / (1 - c), so its inverse is scaled by the rate ratio: c = -0.6
    // gives 4, at 88200 Hz 8, and so a coefficient of -7/9.
    const float w = sampleRate * ((1.0f - c) / (1.0f + c)) / kPhaserDesignRate;
    return (1.0f - w) / (1.0f + w);
}

float ToneStageModulator::phase(float in, float v, float sampleRate)
{
    float x = in + kPhaserFeedback * phaserFeedback;
    const float c = phaserCoefficient(oscillator.depth(), v, sampleRate);
    for (int k = 0; k < 4; ++k)
    {
        const float y = c * x + stages[k].x1 - c * stages[k].y1;
        stages[k].x1 = x;
        stages[k].y1 = y;
        x = y;
        // The feedback is taken after the third stage, the output after the fourth; it re-enters
        // with the next sample.
        if (k == 2)
            phaserFeedback = y;
    }
    return x;
}

void ToneStageModulator::restart()
{
    line.reset();
    line.rewind();
    for (AllPass& stage : stages)
        stage = AllPass{};
}

void ToneStageModulator::clearBrokenStates()
{
    oscillator.clearBrokenStates();
    if (!std::isfinite(phaserFeedback))
        phaserFeedback = 0.0f;
}
