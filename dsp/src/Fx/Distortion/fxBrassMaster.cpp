/*
 * Splits the input into two paths: one is high-passed, driven through the Fuzz knob's table,
 * clipped, shaped by the fuzz curve and filtered again, while the other stays dry. The two are
 * summed with separate gains, both set by the same law that fxFuzz uses for its volume.
 */
#include "Fx/Distortion/fxBrassMaster.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Fx/Distortion/DriveLaws.h"
#include "Fx/Distortion/fxFuzz.h"

namespace
{
constexpr ParameterRow kBrassMasterKnobs[fxBrassMaster::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

fxBrassMaster::fxBrassMaster() : FxBase(kBrassMasterKnobs, KnobCount)
{
    curve.setShape(kFuzzCurve);
    direct.growTo(kMaxChunkSamples);
    start();
}

void fxBrassMaster::prepareForRate()
{
    curve.prepareForRate();
    inputHighPass.setHPF(293.0f);
    lowShelf.setLS(8.0f, 200.0f, 4.0f);
    outputHighPass.setHPF(20.0f);
    fuzz.setKnobTables(kFuzzVol);
}

void fxBrassMaster::applyParameter(int index, float x)
{
    // The :: is required, because the member fuzzLevel() hides the free function.
    if (index == FuzzLevel)
        wet = ::fuzzLevel(x);
    else if (index == Fuzz)
        fuzz.setKnob(x);
    else if (index == DirectLevel)
        dry = ::fuzzLevel(x);
}

void fxBrassMaster::processChannel(float* in, float* out, int n)
{
    // The direct path is the input as it arrived, kept apart in case in is out.
    float* d = direct.growTo(n);
    vops::copy(in, d, n);
    inputHighPass.HPF_Process(in, out, n);
    fuzz.process(out, out, n);
    // Clipping after the fuzz gain keeps the curve's input within -1..1 at any knob setting.
    clipToUnit(out, n);
    curve.process(out, n);
    outputHighPass.HPF_Process(out, out, n);
    lowShelf.process(out, out, n);
    for (int i = 0; i < n; ++i)
        out[i] = wet * out[i] + dry * d[i];
}

void fxBrassMaster::reset()
{
    // The direct buffer needs no clearing, as processChannel overwrites it before reading it.
    clearStates(fuzz, curve, inputHighPass, outputHighPass, lowShelf);
}
