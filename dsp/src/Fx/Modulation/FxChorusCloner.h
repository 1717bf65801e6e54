#pragma once

#include "Fx/Modulation/ChorusFrame.h"

// One-knob chorus with a fixed mix and a two-position depth switch. A stereo
// block gets the right channel in opposite sweep, as the analog chorus does.
class FxChorusCloner : public ChorusFrame
{
public:
    enum Parameter
    {
        Rate,
        DepthSwitch,
        Count
    };

    FxChorusCloner();

protected:
    void applyParameter(int index, float x) override;
};
