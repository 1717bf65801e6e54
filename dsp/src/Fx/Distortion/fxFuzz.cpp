/*
 * Drives the signal through the Fuzz knob's table, clips it, shapes it with the fuzz curve,
 * removes the lowest frequencies and scales it by the volume.
 */
#include "Fx/Distortion/fxFuzz.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Fx/Distortion/DriveLaws.h"

namespace
{
constexpr ParameterRow kFuzzKnobs[fxFuzz::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

// Works in place; fxBrassMaster calls it too, so a change here alters both fuzzes.
void clipToUnit(float* io, int n)
{
    vops::clip(io, -1.0f, 1.0f, io, n);
}

fxFuzz::fxFuzz() : FxBase(kFuzzKnobs, KnobCount)
{
    curve.setShape(kFuzzCurve);
    start();
}

void fxFuzz::prepareForRate()
{
    curve.prepareForRate();
    highPass.setHPF(60.0f);
    fuzz.setKnobTables(kFuzzVol);
}

void fxFuzz::applyParameter(int index, float x)
{
    if (index == Volume)
        gain = fuzzLevel(x);
    else if (index == Fuzz)
        fuzz.setKnob(x);
}

void fxFuzz::processChannel(float* in, float* out, int n)
{
    fuzz.process(in, out, n);
    // Comes after the fuzz gain so that the curve sees only -1..1.
    clipToUnit(out, n);
    curve.process(out, n);
    highPass.HPF_Process(out, out, n);
    vops::scale(out, gain, out, n);
}

void fxFuzz::reset()
{
    clearStates(fuzz, curve, highPass);
}
