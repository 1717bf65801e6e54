#pragma once

#include "Common/Modulation/SweepCounter.h"
#include "Core/Glide.h"

// The gain sweep of the squared-cosine tremolos: depth x cos^2 of the sweep
// counter's phase at a glided rate, so the gain dips twice per period. Rate
// and depth glide 1 % of the way per sample; a new sweep starts at 5 Hz and
// depth 0.5 and glides to its targets.
class SquaredCosineSweep
{
public:
    SquaredCosineSweep();

    void setRate(float hz) { rate.setTarget(hz); }
    void setDepth(float d) { depth.setTarget(d); }

    // One sample: the glides step, then depth x cos^2 (in float), then the
    // counter moves on.
    float next();
    // The same with the cosine blended toward a triangle of the same period
    // (0 cosine .. 1 triangle; the triangle runs -1, +1, -1 over a period).
    float nextBlended(float triangleShare);

    float rateTarget() const { return rate.targetValue(); }
    float rateNow() const { return rate.value(); }
    float depthNow() const { return depth.value(); }

private:
    float triangle(float hz) const;

    SweepCounter counter;
    Glide rate;
    Glide depth;
};

// out = (1 - mix) x + mix x gain: the blend of every squared-cosine tremolo.
inline float tremoloBlend(float x, float mix, float gain)
{
    return (1.0f - mix) * x + mix * x * gain;
}
