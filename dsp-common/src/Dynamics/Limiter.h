#pragma once

#include "Dynamics/PeakFollower.h"

// A peak limiter with smoothed gain and threshold: above its threshold it
// turns the signal down by (level - threshold)(1/ratio - 1) dB, following
// the peak envelope with separate attack and release. Knob values are
// normalised 0..1.
class Limiter
{
public:
    // Stores the rate; the coefficients follow the next setAttack / setRelease.
    void setSampleRate(float rate) { sampleRate = rate; }
    // 0.5 to 100 ms.
    void setAttack(float v);
    // 20 to 2000 ms.
    void setRelease(float v);
    // +10 dB at 0 down to -20 dB at 1.
    void setThreshold(float v);
    // 10 to 100.
    void setRatio(float v);
    // -12 to +12 dB.
    void setGain(float v);
    // in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    // a.process(inA, outA, n) and b.process(inB, outB, n), the two envelope
    // followers in one pass once both limiters' glides rest (the same samples
    // to the bit); the sides' buffers must be distinct.
    static void processPair(Limiter& a, Limiter& b, const float* inA, const float* inB, float* outA, float* outB,
                            int n);
    // The envelope back to silence; the gain and threshold glides stay.
    void reset() { follower.reset(); }

    float thresholdDb() const { return thresholdDbTarget; }
    float attackSeconds() const { return attackTime; }
    float releaseSeconds() const { return releaseTime; }
    float ratioValue() const { return ratio; }

private:
    // Samples per pass of the block form (a buffer on the stack).
    static constexpr int kPassLength = 256;

    bool glidesRest() const;
    // Envelopes below this act on nothing; kept as quietLevel, as the
    // decibels take a library power.
    static float quietBelow(float thresholdDb);
    float reductionFor(float envelope, float slope) const;
    // The per-sample form while the gain or threshold glides, and the block form once both rest.
    void processWhileGliding(const float* in, float* out, int n);
    void processAtRest(const float* in, float* out, int n);
    // The block form's second pass: envelopes (overwritten) to out = gain x reduction x in.
    void applyReduction(const float* in, float* envelopes, float* out, int m) const;

    float sampleRate = 44100.0f;
    float thresholdDbTarget = 0.0f;
    float quietLevel = quietBelow(0.0f);
    float attackTime = 0.0f;
    float releaseTime = 0.0f;
    float ratio = 10.0f;
    float gainTarget = 1.0f;
    PeakFollower follower;
    float currentGain = 0.0f;
    float currentThresholdDb = 0.0f;
};
