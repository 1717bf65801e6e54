#pragma once

#include "Delay/DelayLine.h"

// The tone stage's stereo width: the right side runs 2 ms late through a line
// of its own, then mid and side are scaled against each other (at width 0
// both sides pass as they are, the right one delayed).
class ToneStageWidth
{
public:
    static constexpr int kLineLength = 22050;

    // Width 0..1: side +0..+12 dB, mid 0..-12 dB.
    void setWidth(float x);
    // Silence in the line, positions back to 0, the lag set for the current rate.
    void restart(float sampleRate);
    // One sample pair, in place.
    void process(float& left, float& right);

    float midGain() const { return mid; }
    float sideGain() const { return side; }
    int lagSamples() const { return lag; }

private:
    RingDelayLine line = RingDelayLine::ofLength(kLineLength);
    int lag = 0;
    float mid = 1.0f;
    float side = 1.0f;
};
