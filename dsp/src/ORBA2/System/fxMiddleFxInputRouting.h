#pragma once

#include "ORBA2/System/MiddleFxRoutingFrame.h"

// Placed before the middle effects of a two-path chain.
class fxMiddleFxInputRouting : public MiddleFxRoutingFrame
{
public:
    fxMiddleFxInputRouting() { start(); }
};
