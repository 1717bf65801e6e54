/*
 * The input is high-passed at 1000 Hz, lifted by a presence peak and sent to a booster stage whose
 * curve runs oversampled. The single knob sets only the boost, through a taper that compresses its
 * upper range.
 */
#include "ORBA2/Distortion/FxTrebleBoosterOrba2.h"

#include "Common/Distortion/BoosterKnob.h"
#include "Core/BlockChunk.h"

// Above 0.2 the slope is 5 * 0.125 = 0.625, so 0.6 becomes 0.45 and 1 becomes 0.7. At 0.2 both
// branches give 0.2, so the knob has no jump.
float trebleRemodelTaperKnob(float knob)
{
    if (knob <= 0.2f)
        return knob;
    return static_cast<float>((static_cast<double>(knob) - 0.2) * 5.0 * 0.125 + 0.2);
}

FxTrebleBoosterOrba2::FxTrebleBoosterOrba2() : FxBase(kBoosterKnob, KnobCount)
{
    stage.setCurvePreGain(kBoosterCurvePlus6Db);
    presence.reserveBlock(kMaxChunkSamples);
    start();
}

void FxTrebleBoosterOrba2::prepareForRate()
{
    oversampled.prepareForRate();
    stage.prepareForRate();
    highPass.setHPF(1000.0f);
    presence.setPK(18.0f, 1000.0f, 0.7f);
}

void FxTrebleBoosterOrba2::applyParameter(int index, float x)
{
    if (index == Level)
        stage.setBoost(trebleRemodelTaperKnob(x));
}

void FxTrebleBoosterOrba2::processChannel(float* in, float* out, int n)
{
    // The first filter reads the input and writes the output; the later steps work on the output
    // in place.
    highPass.HPF_Process(in, out, n);
    presence.vDSP_process(out, out, n);
    // The stage hands over its curve and a block, and the oversampler then calls the curve with
    // its own buffer and length k, which must be used instead of m.
    stage.processWith(out, out, n, [this](AudioNonLinearCurve& curve, float* io, int m) {
        oversampled.run(io, m, [&curve](float* w, int k) { curve.vDSP_rationalBiasProcess(w, w, k); });
    });
}
