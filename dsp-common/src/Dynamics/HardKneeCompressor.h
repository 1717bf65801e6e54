#pragma once

#include "Core/Glide.h"
#include "Dynamics/CompressorEnvelope.h"

// The hard-knee law of the optical, pedal and rack compressors: no change
// while the envelope's level lies below the threshold T as set; above it the
// ratio's slope, measured from a threshold that glides toward T by 1 % per
// sample (so a threshold change bends the amount smoothly, never the test).
class HardKneeLaw
{
public:
    HardKneeLaw();

    void setThreshold(float db)
    {
        thresholdDb = db;
        smoothed.setTarget(db);
    }
    void setRatio(float r) { ratio = r; }

    // One sample: glides the threshold, returns the linear gain for the envelope.
    float gainFor(float envelope);

    float threshold() const { return thresholdDb; }
    float ratioValue() const { return ratio; }
    float smoothedThreshold() const { return smoothed.value(); }
    float lastGain() const { return gain; }
    // Whether the last sample's level reached the threshold (a ratio of 1
    // counts too, though its gain stays 1).
    bool compressing() const { return reached; }

private:
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    Glide smoothed;
    float gain = 1.0f;
    bool reached = false;
};

// The whole hard-knee loop: envelope, the law above and an output gain that
// glides toward its target by 1 % per sample (from 0, so a new effect fades in).
class HardKneeCompressor
{
public:
    HardKneeCompressor();

    void setThreshold(float db) { law.setThreshold(db); }
    void setRatio(float r) { law.setRatio(r); }
    void setAttackShare(float share) { envelope.setAttackShare(share); }
    void setReleaseShare(float share) { envelope.setReleaseShare(share); }
    void setOutputTarget(float gain) { output.setTarget(gain); }

    // One sample of the signal (detector input and audio alike).
    float process(float signal)
    {
        const float outputGain = output.step();
        const float gain = law.gainFor(envelope.track(signal < 0.0f ? -signal : signal));
        return outputGain * (gain * signal);
    }

    void clearBrokenStates() { envelope.clearBrokenStates(); }

    const HardKneeLaw& gainLaw() const { return law; }
    const CompressorEnvelope& detector() const { return envelope; }
    float outputGain() const { return output.value(); }
    float outputTarget() const { return output.targetValue(); }

private:
    CompressorEnvelope envelope;
    HardKneeLaw law;
    Glide output;
};
