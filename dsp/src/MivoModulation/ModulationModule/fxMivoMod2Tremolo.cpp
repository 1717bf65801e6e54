/*
 * Builds one gain per sample from the product of two LFO blocks and applies it to both channels,
 * so the stereo image does not move. The depth knob shapes only the main LFO; the second one keeps
 * full depth and changes in rate alone.
 */
#include "MivoModulation/ModulationModule/fxMivoMod2Tremolo.h"

#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

namespace
{
constexpr MivoMod2Frame::KnobTable kMivoMod2TremoloKnobs = MivoMod2Frame::sweptRateTable(2.0f);
} // namespace

fxMivoMod2Tremolo::fxMivoMod2Tremolo() : MivoMod2Frame(kMivoMod2TremoloKnobs.rows, {10.0f, modknobs::waveChoice})
{
    start();
}

void fxMivoMod2Tremolo::prepareLfos()
{
    main.setDepth(1.0f);
    aux.setDepth(1.0f);
    aux.setType(kCosineLfo);
}

void fxMivoMod2Tremolo::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case Depth:
        main.setDepth(taperGain(5, x));
        aux.setDepth(1.0f);
        break;
    case SweepRate: aux.setRate(2.0f * x); break;
    // Not clipped: 1.0009 at the top adds a trace of inverted dry signal.
    case Mix: setMixTarget(taperGain(5, x)); break;
    default: break;
    }
}

void fxMivoMod2Tremolo::fillWet(const float* in0, const float* in1, int channels, int n)
{
    aux.getVector(auxValues.data, n);
    const float* tremolo = mainValues.data;
    const float* sweep = auxValues.data;
    float* wet0 = wet[0].data;
    float* wet1 = wet[1].data;
    for (int j = 0; j < n; ++j)
    {
        // A tremolo value of 0.8 gives a gain of 1.4 at sweep 0.5 and 0.6 at sweep -0.5; at sweep
        // 0 the input passes unchanged.
        const float gain = tremolo[j] * sweep[j] + 1.0f;
        wet0[j] = gain * in0[j];
        if (channels == 2)
            wet1[j] = gain * in1[j];
    }
}
