#pragma once

#include "Common/Distortion/RationalDriveFrame.h"

// The Voodoo Blues: 520 Hz high-pass, the rational curve, 723 Hz low-pass and a tone low shelf at 800 Hz (-9..+3 dB).
class fxRMVoodooBlues : public RationalDriveFrame
{
public:
    enum Knob
    {
        Drive,
        Tone,
        Level,
        KnobCount
    };

    fxRMVoodooBlues();
};
