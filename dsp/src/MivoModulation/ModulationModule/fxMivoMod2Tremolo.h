#pragma once

#include "MivoModulation/ModulationModule/MivoMod2Frame.h"

// The tremolo of the second module set: the tremolo LFO times a slow cosine
// sweep scales the signal by 1 plus their product, so the throb fades out and
// back in with inverted phase twice per sweep period.
class fxMivoMod2Tremolo : public MivoMod2Frame
{
public:
    enum Parameter
    {
        SweepRate = Knob4,
    };

    fxMivoMod2Tremolo();

protected:
    void applyOwnKnob(int index, float x) override;
    void prepareLfos() override;
    void fillWet(const float* in0, const float* in1, int channels, int n) override;
};
