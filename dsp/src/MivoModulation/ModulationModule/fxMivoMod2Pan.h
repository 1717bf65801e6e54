#pragma once

#include "Core/LibCommon.h"
#include "MivoModulation/ModulationModule/MivoMod2Frame.h"

// The auto-pan of the second module set: channel 0 scaled by the sine and
// channel 1 by the cosine of an angle that swings around a quarter pi (a
// constant-power law), the swing widened and narrowed by a cosine width LFO.
// A one-channel block hears the sum of both halves.
class fxMivoMod2Pan : public MivoMod2Frame
{
public:
    enum Parameter
    {
        WidthRate = Knob4,
    };

    fxMivoMod2Pan();

protected:
    void applyOwnKnob(int index, float x) override;
    void prepareLfos() override;
    void fillWet(const float* in0, const float* in1, int channels, int n) override;
    const float* monoWet(int n) override;

private:
    // Both channels at 0.707 in the centre.
    const float centre = LibCommon::pi * 0.25f;
};
