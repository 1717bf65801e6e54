#pragma once

#include "ORBA2/GuitarModeling/GuitarModelingFrame.h"

// "TRV.GuitarModeling": a level check, then seven measurement steps (frets 0
// to 12) before the estimate.
class fxGuitarModeling : public GuitarModelingFrame
{
public:
    fxGuitarModeling();
};
