#pragma once

#include "Common/FirstOrderAllPass.h"
#include "Common/Modulation/SweepCounter.h"

// One channel of the second-generation phasers: up to twelve first-order
// all-pass sections (a + z^-1) / (1 + a z^-1) sharing one coefficient, with
// the chain's last output fed back to its input, and the sample counter of
// the sweep. The output is the chain alone. The coefficient is laid out at
// 44100 Hz and carried over to the running rate, so the sweep keeps its
// break frequencies at every rate.
class PhaserCore
{
public:
    static constexpr int kMostSections = 12;
    // Where the sweep rests when no knob moves it.
    static constexpr float kBaseCoefficient = -0.6f;

    // The shared coefficient at sweep value b (-1..1): from `base` (b = -1)
    // to base + width (b = +1), carried over to the running rate.
    static float coefficient(float b, float width, float base);

    // The sweep's sine at the counter, before the counter moves on.
    float sine(float hz) const { return static_cast<float>(counter.sine(hz)); }
    int position() const { return counter.position(); }
    void advance(float hz) { counter.advance(hz); }

    // One sample: the chain input is v + feedbackTerm, run through the first
    // `sections` sections (the others keep their state); returns the output.
    float run(float v, float feedbackTerm, float a, int sections);
    // The feedback memory: the chain's last output.
    float last() const { return lastOut; }
    // The last output of section s (0-based).
    double sectionOutput(int s) const { return chain[s].previousOut; }

    // The sections' histories back to 0; the feedback memory stays unless a
    // non-finite sample has broken it. The counter carries on.
    void reset();
    bool stateIsFinite() const;

private:
    SweepCounter counter;
    FirstOrderAllPass<double> chain[kMostSections];
    float lastOut = 0.0f;
};
