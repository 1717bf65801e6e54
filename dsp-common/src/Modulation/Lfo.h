#pragma once

#include "Tempo/DelayBPM.h"

// A low-frequency oscillator giving -1..1. Phase runs 0..1 per cycle; every
// shape starts at phase 0 where a sine does (0, rising), except the square
// (+1 for the first half) and the ramp (-1 rising to +1). The rate is either
// free in Hz or one cycle per note division of the tempo.
class Lfo
{
public:
    enum class Shape
    {
        Sine,
        Triangle,
        Square,
        Ramp
    };

    // The rate the phase advances at; a rate of 0 or less (or NaN) is ignored.
    void setSampleRate(double rate);
    void setShape(Shape s) { shape = s; }
    // Cycles per second, clamped to 0..half the sample rate (NaN counts as 0).
    void setRate(double hz);
    // One cycle per note division (the knob picks the row, as the delay
    // times do) at `bpm`; a tempo of 0 or less keeps the last valid one.
    void setTempoSync(float divisionKnob, float bpm);
    // Phase in cycles, wrapped into 0..1 (NaN counts as 0).
    void setPhase(double cycles);

    // The value at the current phase, then one sample's advance.
    float next();
    void process(float* out, int n);
    // The value at the current phase, without advancing.
    float value() const { return valueAt(phaseCycles); }

    double phase() const { return phaseCycles; }
    double rateHz() const { return hz; }
    static float valueAt(Shape s, double phase);

private:
    float valueAt(double p) const { return valueAt(shape, p); }
    void updateIncrement();

    DelayBPM divisions;
    Shape shape = Shape::Sine;
    double sampleRate = 44100.0;
    double hz = 0.0;
    double increment = 0.0; // cycles per sample
    double phaseCycles = 0.0;
};
