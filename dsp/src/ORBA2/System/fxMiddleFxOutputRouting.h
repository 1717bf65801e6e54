#pragma once

#include "ORBA2/System/MiddleFxRoutingFrame.h"

// Placed after the middle effects of a two-path chain; undoes the input routing.
class fxMiddleFxOutputRouting : public MiddleFxRoutingFrame
{
public:
    fxMiddleFxOutputRouting() { start(); }
};
