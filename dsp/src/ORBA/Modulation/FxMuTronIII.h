#pragma once

#include "Common/Modulation/FxMuTron.h"

// The second-generation envelope filter after the Mu-Tron III: the first
// generation's circuit with the range switch turned round (its upper side the
// wider, higher range) and the page's value lists.
class FxMuTronIII : public FxMuTron
{
public:
    FxMuTronIII();

    TypeAndValueList getParameterTypeAndValueList(int index) override;
};
