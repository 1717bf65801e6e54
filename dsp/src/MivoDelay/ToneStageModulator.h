#pragma once

#include "Delay/DelayLine.h"
#include "MivoDelay/ToneStageOscillator.h"

// What the tone stage's knobs set for every channel's modulator.
struct ToneStageModulation
{
    enum class Type
    {
        Chorus,
        Flanger,
        Phaser,
        Tremolo
    };
    Type type = Type::Chorus;
    ToneStageOscillator::Wave wave = ToneStageOscillator::Wave::Sine;
    float rate = ToneStageOscillator::kSlowestRate; // Hz
    // Chorus and flanger: samples of sweep; phaser: coefficient span; tremolo: share.
    float depth = 0.0f;
    float baseDelay = 0.0f; // samples, chorus and flanger
};

// One channel's modulated path: its oscillator, a short line for the chorus
// and the flanger, four all-pass stages with feedback for the phaser, and the
// tremolo. The line has the same length at every rate.
class ToneStageModulator
{
public:
    static constexpr int kLineLength = 22050;

    ToneStageModulator() : line(RingDelayLine::ofLength(kLineLength)) {}

    // One sample of the modulator's input; returns the modulated sample.
    float process(float in, const ToneStageModulation& m, float sampleRate);

    // Silence in the line and the all-pass histories, write position back to 0.
    void restart();
    void restartDepth() { oscillator.restartDepth(); }
    // A state that a non-finite sample broke starts again.
    void clearBrokenStates();
    const ToneStageOscillator& lfo() const { return oscillator; }

    // The phaser stages' coefficient at oscillator value v: drawn for
    // 44100 Hz and converted so its corner stays put at other rates.
    static float phaserCoefficient(float depth, float v, float sampleRate);

private:
    float sweepLine(float in, float v, const ToneStageModulation& m);
    float phase(float in, float v, float sampleRate);

    struct AllPass
    {
        float x1 = 0.0f;
        float y1 = 0.0f;
    };

    ToneStageOscillator oscillator;
    RingDelayLine line;
    AllPass stages[4];
    float phaserFeedback = 0.0f;
};
