#pragma once

// The tone stage's own control oscillator: a sample counter read through one
// of five wave shapes, each starting its period at count 0, with a rate and a
// depth smoothed toward their targets (rate 1 % and depth 0.05 % of the way
// per sample).
class ToneStageOscillator
{
public:
    enum class Wave
    {
        Sine,
        Triangle,
        Square,
        SawUp,
        SawDown
    };
    static constexpr float kSlowestRate = 0.08f;

    // One sample: the smoothers move, the wave is read at the counter, the
    // counter advances (back to 0 once a period is complete). Returns -1..1.
    float next(Wave wave, float rateTarget, float depthTarget, float sampleRate);
    // The smoothed depth of the last step.
    float depth() const { return depthNow; }
    float rate() const { return rateNow; }
    // The depth glides up again from 0 (a new modulation type).
    void restartDepth() { depthNow = 0.0f; }
    // Smoothers that a non-finite value broke start again.
    void clearBrokenStates();

private:
    float shape(Wave wave, float sampleRate) const;

    int counter = 0;
    float rateNow = kSlowestRate;
    float depthNow = 0.0f;
};
