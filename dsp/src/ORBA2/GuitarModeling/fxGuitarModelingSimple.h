#pragma once

#include "ORBA2/GuitarModeling/GuitarModelingFrame.h"

// "TRV.GuitarModelingSimple": four measurement steps (frets 0 to 6) and no
// level check; the level check counts as passed from the start.
class fxGuitarModelingSimple : public GuitarModelingFrame
{
public:
    fxGuitarModelingSimple();
};
