#pragma once

#include "Common/Modulation/SyncedTremoloFrame.h"

// Demeter Tremulator model: the synced squared-cosine tremolo with a linear
// free rate of 0.1 .. 5 Hz; sync and its texts turn at 0.5.
class FxDemeterTremulatorTremolo : public SyncedTremoloFrame
{
public:
    FxDemeterTremulatorTremolo();
    TypeAndValueList getParameterTypeAndValueList(int index) override;
};
