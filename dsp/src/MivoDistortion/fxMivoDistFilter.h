#pragma once

#include "MivoDistortion/DesignerEqFrame.h"

// The designer's semi-parametric equaliser: four peaking bands, each with a
// knob-swept frequency in its own range and -12..+12 dB of gain.
class fxMivoDistFilter : public DesignerEqFrame
{
public:
    enum Parameter
    {
        Band1Frequency,
        Band1Gain,
        Band2Frequency,
        Band2Gain,
        Band3Frequency,
        Band3Gain,
        Band4Frequency,
        Band4Gain,
        Level,
        Mix,
        Count
    };

    fxMivoDistFilter();

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
