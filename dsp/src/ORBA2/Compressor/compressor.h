#pragma once

#include "Dynamics/CompressorEnvelope.h"
#include "Dynamics/SoftKneeLaw.h"

namespace ORBA
{
// A feed-forward soft-knee compressor for one mono buffer: the peak envelope,
// the soft-knee law in dB and a make-up gain that glides to its target.
// The owner sets every parameter; the rate is the core's own, and a rate
// change needs attack and release set again.
class compressor
{
public:
    compressor();

    void setSampleRate(float rate) { sampleRate = rate; }
    // 0.5 ms .. 100 ms over the knob.
    void setAttack(float x);
    // 20 ms .. 2 s over the knob.
    void setRelease(float x);
    // -20 dB .. +6 dB over the knob.
    void setThreshold(float x);
    void setKnee(float k) { law.setKnee(k); }
    // 10^x: 1 .. 10.
    void setRatio(float x);
    // -12 dB .. +12 dB over the knob.
    void setGain(float x);

    // in and out may be the same buffer; n <= 0 does nothing.
    void process(const float* in, float* out, int n);
    // The gain of the last sample in dB (make-up excluded); -120 dB before the first.
    float getCurrentReducedGain() const;

    void clearBrokenStates();

    const SoftKneeLaw& gainLaw() const { return law; }
    float attackShare() const { return envelope.attackShare(); }
    float releaseShare() const { return envelope.releaseShare(); }
    float makeUpGain() const { return makeUp; }

private:
    float sampleRate = 44100.0f;
    SoftKneeLaw law;
    CompressorEnvelope envelope;
    float makeUp = 1.0f;
    float smoothedMakeUp = 0.0f;
    float smoothedThreshold = 0.0f;
    float meterGain = 0.0f;
};
} // namespace ORBA
