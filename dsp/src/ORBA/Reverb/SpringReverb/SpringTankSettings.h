#pragma once

#include "ORBA/Reverb/SpringReverb/springrevb.h"

// A voicing of the spring tank: the values its owner gives the tank
// parameters that the owner's own knobs do not drive.
struct SpringTankSetting
{
    int parameter;
    float value;
};

template <int N>
void applyTankSettings(springrevb& tank, const SpringTankSetting (&settings)[N])
{
    for (const SpringTankSetting& s : settings)
        tank.setParameter(s.parameter, s.value);
}
