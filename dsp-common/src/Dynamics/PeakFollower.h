#pragma once
#include "Core/Glide.h"

// The envelope of |x| with separate attack and release: each sample the
// envelope first decays by the release share, then rises by the attack share
// of the distance to |x| when |x| is above it. Decaying first lets a steady
// level settle slightly below itself, as a capacitor fed through a diode
// does. Zero times give an instant follower (the envelope is |x|).
class PeakFollower
{
public:
    // Time constants in seconds at `rate` (see envelopeCoefficient).
    void setAttack(double seconds, double rate);
    void setRelease(double seconds, double rate);
    // Shares per sample, for callers that keep the coefficients themselves.
    void setCoefficients(float attackShare, float releaseShare);
    void reset(float value = 0.0f) { envelope = value; }

    float process(float x)
    {
        envelope = envelope - release * envelope;
        const float level = x < 0.0f ? -x : x;
        if (level > envelope)
            envelope = gliderule::InFloat::next(envelope, level, attack);
        return envelope;
    }
    // Writes the envelope after each sample into env.
    void process(const float* in, float* env, int n);
    // a.process(inA, envA, n) and b.process(inB, envB, n) in one pass (the
    // same envelopes to the bit); two followers of one effect's two channels.
    static void processPair(PeakFollower& a, PeakFollower& b, const float* inA, const float* inB, float* envA,
                            float* envB, int n);
    // As process(x) for each sample (to the bit), without the per-sample
    // branch; returns the envelope after the last.
    float run(const float* in, int n);
    // As process(0) n times.
    float runSilence(int n);
    // As run() on each of `count` followers (up to kSideBySide) over its own
    // signal, side by side so that their recursions overlap, for level
    // displays: the decay one product, e (1 - release), and a rise one
    // product and one sum, e (1 - release)(1 - attack) + attack |x|, the
    // larger of the two taken without a branch, and two samples folded into
    // one step (one product, one sum and two max), every factor formed once;
    // the followers run as the lanes of one vector.
    // It rounds otherwise than run(): the envelope stays within 1e-3 of
    // run()'s, relative, at every rate the engine runs (a hundredth of a
    // decibel on a meter).
    static constexpr int kSideBySide = 6;
    static void runSideBySideForDisplay(PeakFollower* const* followers, const float* const* in, int count, int n);

    float value() const { return envelope; }
    float attackCoefficient() const { return attack; }
    float releaseCoefficient() const { return release; }

private:
    float attack = 1.0f;
    float release = 1.0f;
    float envelope = 0.0f;
};
