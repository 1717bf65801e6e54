/*
 * Filters the input to a band, amplifies it into a rational drive curve and shapes the result with
 * four equaliser bands and a master taper. Knob changes redesign their filter or recompute the
 * gain at once, with no glide here, while the fixed filters are designed when the rate is
 * prepared.
 */
#include "ORBA2/Distortion/fxShredMasterOrba2.h"

#include "Common/Distortion/RationalDriveFrame.h"
#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Tables/KnobLaws.h"

#include <cmath>

namespace
{
constexpr ParameterRow kShredMasterOrba2Knobs[fxShredMasterOrba2::KnobCount] = {
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
};
} // namespace

// Below the middle the peak deepens gently, -2 dB at 200 Hz for x = 0; above it the cut grows fast
// and narrows. For x = 0.75, b = 0.5 gives -11.75 dB at 500 Hz with Q 0.4, and x = 1 gives -20 dB
// at 700 Hz.
ShredContour shredContour(float x)
{
    if (x < 0.5f)
        return {static_cast<float>((-2.0 * static_cast<double>(x)) * 1.5 - 2.0), 200.0f * x + 200.0f, 0.2f};
    const double b = 2.0 * (static_cast<double>(x) - 0.5);
    return {static_cast<float>(-16.5 * b - 3.5), static_cast<float>(400.0 * b + 300.0), static_cast<float>(0.4 * b + 0.2)};
}

float shredGainDb(float x)
{
    return 38.0f * taperKnob(5, x) - 38.0f;
}

fxShredMasterOrba2::fxShredMasterOrba2() : FxBase(kShredMasterOrba2Knobs, KnobCount)
{
    loadRationalShape(shape, rationalDriveCurve(3.0f, 1.0f));
    master.setType(3);
    start();
}

void fxShredMasterOrba2::prepareForRate()
{
    stage.prepareForRate();
    dcBlocker.DCBlockSet(0.997f);
    lowPass.setLPF(1200.0f);
    highPass.setHPF(1000.0f);
    fixedShelf.setLS(-3.5f, 4000.0f, 2.5f);
}

// Bass runs from -22 to -14 dB and treble from -12 to 0 dB, so both knobs only vary the depth of a
// cut.
void fxShredMasterOrba2::applyParameter(int index, float x)
{
    if (index == Gain)
    {
        gainInDb = shredGainDb(x);
        gainLinear = static_cast<float>(std::pow(10.0, static_cast<double>(gainInDb) / 20.0));
    }
    else if (index == Bass)
        bassShelf.setLS(8.0f * x - 22.0f, 100.0f, 2.0f);
    else if (index == Contour)
    {
        const ShredContour c = shredContour(x);
        contourPeak.setPK(c.db, c.hz, c.q);
    }
    else if (index == Treble)
        trebleShelf.setHS(12.0f * x - 12.0f, 2000.0f, 2.0f);
    else if (index == Master)
        master.setKnob(x);
}

void fxShredMasterOrba2::processChannel(float* in, float* out, int n)
{
    lowPass.LPF_Process(in, out, n);
    highPass.HPF_Process(out, out, n);
    // The gain must come before the curve, because it decides how far the signal is driven into
    // it.
    vops::scale(out, gainLinear, out, n);
    stage.run(out, n, [this](float* w, int m) { shape.vDSP_rationalProcess(w, w, m); });
    dcBlocker.DCBlockProcess(out, out, n);
    FiltBiquad* chain[4] = {&bassShelf, &trebleShelf, &fixedShelf, &contourPeak};
    FiltBiquad::processCascade(chain, 4, out, out, n);
    master.process(out, out, n);
}

void fxShredMasterOrba2::reset()
{
    clearBrokenStates(dcBlocker, lowPass, highPass, bassShelf, trebleShelf, contourPeak, fixedShelf);
}
