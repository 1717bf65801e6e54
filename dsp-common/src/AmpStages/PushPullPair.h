#pragma once

#include "Curves/AudioNonLinearCurve.h"

// A pair of power tubes on biased rational curves. Push-pull: tube b sees the
// inverted signal and the output is a minus b, so the pair is odd in its input
// (silence gives exactly 0, a sine gains no even harmonics). Single-ended: b
// sees silence, and subtracting its resting output removes a's offset.
class PushPullPair
{
public:
    // w holds m samples in and out.
    void process(float* w, int m, bool pushPull = true);

    AudioNonLinearCurve a, b;
};
