#pragma once

#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"

// A knock on the spring tank: an 8-sample pulse into a comb whose echo
// returns every D samples, weaker by the feedback each time, low-passed at
// 7000 Hz (into the spring) and at 250 Hz (into the tail). Runs at 22050 Hz.
// The pulse is fed from its own position, so blocks shorter than it still
// deliver it whole.
class SpringClick
{
public:
    static constexpr int kLineLength = 4410;
    static constexpr int kPulseLength = 8;
    static constexpr int kMaxBlock = 960;

    SpringClick();

    // Designs the two low-passes for the host rate; the comb starts writing
    // at 0 with no last output (its line keeps its contents).
    void prepare(float rateRatio);
    // A new knock: echo delay (samples), feedback and signed amplitude.
    void strike(int delaySamples, float feedbackGain, float amplitude);
    // n <= kMaxBlock samples: the 7000 Hz click into bright, the 250 Hz one into dull.
    void process(float* bright, float* dull, int n);

    int delay() const { return echoDelay; }
    float feedback() const { return feedbackValue; }
    float amplitude() const { return amplitudeValue; }

    bool stateIsFinite() const;
    void reset();

private:
    RingDelayLine line = RingDelayLine::ofLength(kLineLength);
    float lastOutput = 0.0f;
    int echoDelay = 221; // 10 ms at 22050 Hz
    float feedbackValue = 0.5f;
    float amplitudeValue = 0.0f;
    int pulsePosition = kPulseLength; // at the length: no pulse pending
    FiltBiquad brightLowPass, dullLowPass;
};
