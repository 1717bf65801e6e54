/*
 * Runs the booster stage between a 468 Hz high-pass and an 8 kHz low-pass, so lows are cut before
 * the curve and highs are trimmed after it.
 */
#include "Fx/Distortion/FxBoosterTreble.h"

#include "Fx/Distortion/BoosterKnob.h"

FxBoosterTreble::FxBoosterTreble() : FxBase(kBoosterKnob, KnobCount)
{
    start();
}

void FxBoosterTreble::prepareForRate()
{
    stage.prepareForRate();
    highPass.setHPF(468.0f);
    lowPass.setLPF(8000.0f);
}

void FxBoosterTreble::applyParameter(int index, float x)
{
    if (index == Boost)
        stage.setBoost(x);
}

void FxBoosterTreble::processChannel(float* in, float* out, int n)
{
    highPass.HPF_Process(in, out, n);
    stage.process(out, out, n);
    lowPass.LPF_Process(out, out, n);
}
