/*
 * Pans by turning two LFO blocks into one angle per sample and taking its sine and cosine as the
 * gains of the two channels. The depth knob scales the main LFO while the width LFO scales that
 * swing in turn, so both meet only in fillWet. A one-channel block still fills both wet buffers,
 * which monoWet then folds into the first.
 */
#include "MivoModulation/ModulationModule/fxMivoMod2Pan.h"

#include "Core/LibCommon.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"

#include <cmath>

namespace
{
constexpr MivoMod2Frame::KnobTable kMivoMod2PanKnobs = MivoMod2Frame::sweptRateTable(10.0f);
// The width LFO runs +-0.5, so width + 0.5 scales the swing between 0 and 1.
constexpr float kWidthDepth = 0.5f;
} // namespace

fxMivoMod2Pan::fxMivoMod2Pan() : MivoMod2Frame(kMivoMod2PanKnobs.rows, {10.0f, modknobs::waveType})
{
    start();
}

void fxMivoMod2Pan::prepareLfos()
{
    main.setDepth(1.0f);
    aux.setDepth(kWidthDepth);
    aux.setType(kCosineLfo);
}

void fxMivoMod2Pan::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    // The largest swing equals the centre angle, so at x = 1 the angle stays within 0 to pi/2 and
    // neither gain turns negative.
    case Depth: main.setDepth(centre * x); break;
    case WidthRate: aux.setRate(10.0f * x); break;
    case Mix: setMixTarget(modknobs::linearMix(x)); break;
    default: break;
    }
}

void fxMivoMod2Pan::fillWet(const float* in0, const float* in1, int channels, int n)
{
    aux.getVector(auxValues.data, n);
    const float* pan = mainValues.data;
    const float* width = auxValues.data;
    // A one-channel block pans its one input both ways.
    const float* right = channels == 2 ? in1 : in0;
    float* wet0 = wet[0].data;
    float* wet1 = wet[1].data;
    for (int j = 0; j < n; ++j)
    {
        // With pan at pi/4 and width at 0.5 the angle is pi/2: channel 0 passes in full and
        // channel 1 is silent. With width at -0.5 the swing is zero and both stay at the centre.
        const float angle = (width[j] + kWidthDepth) * pan[j] + centre;
        wet0[j] = std::sin(angle) * in0[j];
        wet1[j] = std::cos(angle) * right[j];
    }
}

const float* fxMivoMod2Pan::monoWet(int n)
{
    // The toned sine half and the untoned cosine half, averaged.
    float* wet0 = wet[0].data;
    const float* wet1 = wet[1].data;
    for (int j = 0; j < n; ++j)
        wet0[j] = 0.5f * (wet0[j] + wet1[j]);
    return wet0;
}
