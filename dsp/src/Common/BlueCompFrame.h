#pragma once

#include "Common/CompressorFrame.h"
#include "Dynamics/CompressorEnvelope.h"
#include "Filters/FiltBiquad.h"

// The two blue compressor pedals: level, tone, attack and threshold knobs
// with the same defaults, one detector (250 ms release) and a 1 kHz tone
// shelf after the gain law. Each variant has its own gain law, level and
// threshold mapping.
class BlueCompFrame : public CompressorFrame
{
public:
    enum Parameter
    {
        Level,
        Tone,
        Attack,
        Threshold,
        Count
    };

    // Finite detector and shelf states survive a power cycle; broken ones restart.
    void reset() override;

    float attackSeconds() const { return attackTime; }
    const CompressorEnvelope& detector() const { return envelope; }
    BiquadCoeffs toneCoeffs() const { return tone.coeffs(); }

protected:
    BlueCompFrame();

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    virtual void applyLevel(float knob) = 0;
    virtual void applyThreshold(float knob) = 0;

    CompressorEnvelope envelope;
    FiltBiquad tone;

private:
    float attackTime = 0.0f;
};
