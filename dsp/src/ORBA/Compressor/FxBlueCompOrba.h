#pragma once

#include "Common/BlueCompFrame.h"
#include "Core/Glide.h"
#include "Dynamics/HardKneeCompressor.h"

// Second-generation blue compressor: the hard-knee law of ratio 5 in dB and
// an output gain in dB (-9 .. +21 dB) that glides up from silence, then the
// tone shelf.
class FxBlueCompOrba : public BlueCompFrame
{
public:
    FxBlueCompOrba();

    const HardKneeLaw& gainLaw() const { return law; }
    float outputTarget() const { return output.targetValue(); }

protected:
    void applyLevel(float knob) override;
    void applyThreshold(float knob) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    HardKneeLaw law;
    Glide output;
};
