#pragma once

#include "Delay/DelayLine.h"

#include <cstdint>

// The chorus-like stage of the ambient reverb: a 10000-sample line read at a
// delay that a 1.2 Hz cosine sweeps around 2.1 ms, half delayed and half
// direct. The sweep's depth glides in from 0 after construction.
class AmbientModulatedDelay
{
public:
    static constexpr int kLineLength = 10000;
    static constexpr float kRateHz = 1.2f;
    static constexpr float kDepthSeconds = 0.002f;
    static constexpr float kDepthGlide = 0.0005f;

    // Zeroes the line and its write position; base delay and target depth for the rate.
    void setSampleRate(float rate);
    // Zeroes the line (after a block that was not finite).
    void reset();
    void process(float* y, int n);

    float baseDelay() const { return base; }
    float targetDepth() const { return target; }
    float smoothedDepth() const { return depth; }
    // The delay (samples) the last sample was read at.
    float currentDelay() const { return delay; }

private:
    RingDelayLine line = RingDelayLine::ofLength(kLineLength);
    float rate = 44100.0f;
    float base = 0.0f;
    float target = 0.0f;
    float depth = 0.0f;
    float delay = 0.0f;
    int32_t phase = 0;
};
