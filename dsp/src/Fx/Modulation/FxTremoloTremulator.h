#pragma once

#include "Common/Modulation/SyncedTremoloFrame.h"

// Tremolator: the synced squared-cosine tremolo with a free rate of
// 0.5 .. 6 Hz on the audio taper; the texts turn above 0.5.
class FxTremoloTremulator : public SyncedTremoloFrame
{
public:
    FxTremoloTremulator();
};
