#pragma once

#include "Common/Distortion/fxSansamp.h"

// The bass DI preamp with drive: the Sansamp chain with its curve filtered on
// both sides at twice the rate and the blend and level gliding per sample.
class fxBassDIDrive : public fxSansamp
{
public:
    fxBassDIDrive();
};
