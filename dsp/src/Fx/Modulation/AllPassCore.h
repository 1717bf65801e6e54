#pragma once

#include "Common/Modulation/SweepCounter.h"

// Four first-order all-pass stages (a + z^-1) / (1 + a z^-1) sharing one
// coefficient that a sine sweeps below a base value, with the last output fed
// back to the input. The output is the chain alone, no dry signal. The base
// -0.6 and the swing (at most -0.35) keep every stage's pole inside the unit
// circle.
class AllPassCore
{
public:
    // Feedback knob: 0.25 .. 0.85.
    void setFeedbackKnob(float x) { feedback = static_cast<float>(0.6 * static_cast<double>(x) + 0.25); }
    // Depth knob: the swing below the base, -0.1 .. -0.35.
    void setDepthKnob(float x)
    {
        swing = static_cast<float>(-0.1 - 0.24999999999999997 * static_cast<double>(x));
    }
    void setRate(float hz) { rate = hz; }

    float process(float x);
    void process(const float* in, float* out, int n);

    // The stage and feedback states back to 0 (the sweep carries on).
    void reset();
    bool stateIsFinite() const;

    float rateHz() const { return rate; }
    float feedbackGain() const { return feedback; }
    float depthSwing() const { return swing; }
    // The coefficient the last sample used.
    float coefficient() const { return lastCoefficient; }

    static constexpr float kBaseCoefficient = -0.6f;
    static constexpr int kStages = 4;

private:
    struct Stage
    {
        double previousIn = 0.0;
        double previousOut = 0.0;
    };

    SweepCounter sweep;
    Stage stages[kStages];
    float feedback = 0.0f;
    float swing = 0.0f;
    float rate = 0.0f;
    float lastOut = 0.0f;
    float lastCoefficient = kBaseCoefficient;
};
