/*
 * Passes the Boost knob to the booster stage and ignores any other index.
 */
#include "Fx/Distortion/FxBooster.h"

#include "Common/Distortion/BoosterKnob.h"

FxBooster::FxBooster() : FxBase(kBoosterKnob, KnobCount)
{
    start();
}

void FxBooster::applyParameter(int index, float x)
{
    if (index == Boost)
        stage.setBoost(x);
}
