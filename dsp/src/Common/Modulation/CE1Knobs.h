#pragma once

#include "Core/ParameterLaw.h"

// The knobs both CE-1 models share: numbering, defaults and texts, and the
// order they are applied in (rate first, the mode last, as it sends rate,
// depth and effect level to the mode in force).
struct CE1Knobs
{
    enum Parameter
    {
        OutputLevel,
        EffectLevel,
        Depth,
        Rate,
        Mode,
        Count
    };

    static const ParameterRow kRows[Count];
    static const int kOrder[Count];
};
