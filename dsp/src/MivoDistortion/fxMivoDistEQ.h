#pragma once

#include "MivoDistortion/DesignerEqFrame.h"

// The designer's fixed-frequency equaliser: a low shelf at 50 Hz, six peaks
// from 120 Hz to 4 kHz and a high shelf at 8 kHz, each -18..+18 dB.
class fxMivoDistEQ : public DesignerEqFrame
{
public:
    enum Parameter
    {
        Shelf50,
        Peak120,
        Peak250,
        Peak500,
        Peak1000,
        Peak2000,
        Peak4000,
        Shelf8000,
        Level,
        Mix,
        Count
    };

    fxMivoDistEQ();

protected:
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
};
