#pragma once

#include "Common/CompressorFrame.h"
#include "Core/Glide.h"
#include "Dynamics/CompressorEnvelope.h"
#include "Dynamics/HardKneeCompressor.h"
#include "Filters/FiltBiquad.h"

// Studio compressor pedal: ratio 4 with a 250 ms release, a tone shelf on the
// compressed signal, and a mix with the dry input (gliding up from fully dry)
// before the output gain.
class FxComp : public CompressorFrame
{
public:
    enum Parameter
    {
        Mix,
        Attack,
        OutputGain,
        Tone,
        Threshold,
        Count
    };

    FxComp();

    // Finite detector and shelf states survive a power cycle; broken ones restart.
    void reset() override;

    const HardKneeLaw& gainLaw() const { return law; }
    float mixTarget() const { return mix.targetValue(); }
    float outputGain() const { return output; }
    float attackSeconds() const { return attackTime; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    // Reads the dry signal from `in` after writing `out`: the two must differ.
    void processChannel(float* in, float* out, int samples) override;

private:
    CompressorEnvelope envelope;
    HardKneeLaw law;
    FiltBiquad tone;
    Glide mix; // from 0: fully dry
    float output = 1.0f;
    float attackTime = 0.0f;
};
