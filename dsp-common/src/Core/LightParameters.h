#pragma once

#include "Core/IFxCommon.h"

// An effect that names the parameters the audio thread may set itself, at the
// start of a block: setting one (setParameter) allocates and frees nothing,
// takes no lock, does bounded work (a few filter coefficients, a table look-up;
// no FIR, table or FFT design, nothing prepareApply prepares) and changes no
// answer of isLightParameter. The engine hands such a value over without its
// lock, so a knob turned while the sound plays never holds the audio thread
// up; every other parameter is set under the lock, its heavy part prepared
// ahead (PreparesParameters). Kept apart from IFxCommon, whose operations and
// their order are the effect contract.
class LightParameters
{
public:
    virtual bool isLightParameter(int index) = 0;

protected:
    ~LightParameters() = default;
};

// False for an effect that names none.
inline bool isLightParameterOf(IFxCommon& fx, int index)
{
    auto* light = dynamic_cast<LightParameters*>(&fx);
    return light != nullptr && light->isLightParameter(index);
}
