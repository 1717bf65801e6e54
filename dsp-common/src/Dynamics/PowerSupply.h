#pragma once

#include "Core/LibCommon.h"
#include "Dynamics/PeakFollower.h"

// The sag of a tube amplifier's power supply: a peak follower with its own
// attack and release and, above a threshold, a hard-knee gain reduction, so
// that loud passages lose headroom. Configure with setPowerSupplyHardKnee
// before use and again after a rate change (the coefficients are computed
// for LibCommon::sampleRate at the call). Until then it passes the signal.
class PowerSupply : public LibCommon
{
public:
    PowerSupply();

    // Times in seconds. A ratio of 1 or less (no compression, or not a ratio
    // at all) leaves the ratio in force; a negative threshold counts as 0.
    void setPowerSupplyHardKnee(float attackTime, float releaseTime, float threshold, float ratio);
    // Per sample: the envelope decays, then rises toward |x| when x is above
    // it; at or above threshold T the gain is (T / env + k1) k2, so the output
    // peak is T + (env - T) / ratio. in and out may be the same buffer.
    void processHardKnee(const float* in, float* out, int n);

    void setAttack(float seconds);
    void setRelease(float seconds);
    void setThreshX(float v) { threshX = v; }
    void setThreshY(float v) { threshY = v; }
    void setThreshZ(float v) { threshZ = v; }
    // Ratios of 0 or less are ignored (the linear law divides by them).
    void setRatioX(float v);
    void setRatioY(float v);
    void setRatioZ(float v);
    // Follows the envelope of `in` and writes the linear law of curves X, Y and
    // Z into gains[0], gains[1] and gains[2]; the audio is not changed.
    void process(const float* in, float* const* gains, int n);
    // In place: buf times the linear law of curve Z.
    void processSoftKnee(float* buf, int n);
    // (a^2 - 2a - b + 1) / (a^2 b - 2ab)
    static float calcMakeupGain(float a, float b);

    // The envelope back to 0; the settings stay.
    void reset() { follower.reset(); }

    float envelopeValue() const { return follower.value(); }
    float attackCoefficient() const { return follower.attackCoefficient(); }
    float releaseCoefficient() const { return follower.releaseCoefficient(); }

private:
    float hardKneeGain() const;
    static float linearLaw(float env, float thresh, float ratio);

    PeakFollower follower;
    float threshX = 1.0f, threshY = 1.0f, threshZ = 1.0f;
    float ratioX = 1.0f, ratioY = 1.0f, ratioZ = 2.0f;
    float k1 = 1.0f; // 1 / (ratioZ - 1)
    float k2 = 0.5f; // 1 / (k1 + 1)
};
