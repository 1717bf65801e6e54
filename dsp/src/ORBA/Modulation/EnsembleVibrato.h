#pragma once

// The amplitude vibrato of the ensemble choruses: depth x cos^2 of a sample
// counter's phase at a glided rate, so the level throbs at twice the rate.
// The rate moves 1 % and the depth 0.05 % of the way per sample (the depth
// snaps to its target once within 0.00001); a new vibrato starts at 0.08 Hz
// and depth 0.
class EnsembleVibrato
{
public:
    void setRate(float hz) { rateTarget = hz; }
    void setDepth(float d) { depthTarget = d; }

    // One sample's gain; the glides step first, the counter moves on after.
    float next();

    float rateGoal() const { return rateTarget; }
    float depthGoal() const { return depthTarget; }
    float rateNow() const { return rate; }
    float depthNow() const { return depth; }
    float lastGain() const { return gain; }

private:
    int counter = 0;
    float rateTarget = 0.0f;
    float rate = 0.08f;
    float depthTarget = 0.0f;
    float depth = 0.0f;
    float gain = 0.0f;
};
