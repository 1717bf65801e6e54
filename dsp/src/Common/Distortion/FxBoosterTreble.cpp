/*
 * Runs a one-knob booster as high-pass, boost stage and low-pass, with the corners, curve gain and
 * reset behaviour read from a voice row.
 */
#include "Common/Distortion/FxBoosterTreble.h"

#include "Common/Distortion/BoosterKnob.h"

namespace
{
// The object keeps only a reference to its voice, so this row needs static lifetime.
constexpr TrebleBoostVoice kFirstGeneration = {468.0f, 8000.0f, kBoosterCurvePlus3Db, true};
}

FxBoosterTreble::FxBoosterTreble() : FxBoosterTreble(kFirstGeneration)
{
    start();
}

FxBoosterTreble::FxBoosterTreble(const TrebleBoostVoice& v) : FxBase(kBoosterKnob, KnobCount), voice(v)
{
    // Replaces the +3 dB pre-gain that the stage's own constructor loaded by default.
    stage.setCurvePreGain(voice.curvePreGain);
}

void FxBoosterTreble::prepareForRate()
{
    stage.prepareForRate();
    highPass.setHPF(voice.highPassHz);
    lowPass.setLPF(voice.lowPassHz);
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

void FxBoosterTreble::reset()
{
    if (voice.resetClearsStates)
        clearStates(stage, highPass, lowPass);
    else
        clearBrokenStates(stage, highPass, lowPass);
}
