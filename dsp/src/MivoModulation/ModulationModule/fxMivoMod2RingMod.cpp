/*
 * Multiplies the input by a cosine oscillator whose rate is set anew for each sample from the
 * carrier plus the main LFO's sweep. The carrier knob feeds two places: the oscillator's rate and
 * the room left for the sweep, so the order in which those two knobs are applied matters.
 */
#include "MivoModulation/ModulationModule/fxMivoMod2RingMod.h"

#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <algorithm>

namespace
{
constexpr ParameterRow kMivoMod2RingModKnobs[MivoMod2Frame::Count] = {
    modknobs::syncRow(0.0f),   modknobs::customRow(0.001f), modknobs::customRow(0.1f),
    modknobs::tenthsRow(0.5f), modknobs::customRow(0.3f),   modknobs::tenthsRow(1.0f),
    modknobs::tenthsRow(0.5f), modknobs::tenthsRow(0.5f),   modknobs::tenthsRow(0.5f),
};
constexpr int kMivoMod2RingModSine = 1;
constexpr float kLowestCarrier = 80.0f;
constexpr float kHighestCarrier = 4000.0f;
// The sweep may reach this far above the carrier's range.
constexpr float kSweepCeiling = 4105.0f;
// At a taper gain of 1 the sum is 80 + 4025 = 4105, so the cap in carrierFrequency holds the
// result at 4000.
constexpr float kCarrierSpan = 4025.0f;
} // namespace

fxMivoMod2RingMod::fxMivoMod2RingMod() : MivoMod2Frame(kMivoMod2RingModKnobs, {5.0f, modknobs::waveChoice})
{
    // While the sweep is first sized the carrier is still 0, which gives a range of min(-80, 4105)
    // = -80, hence the second pass below.
    start();
    // The defaults set the sweep before the carrier: size it from the default carrier.
    reapply(SweepDepth);
}

float fxMivoMod2RingMod::carrierFrequency(float x)
{
    return std::min(kHighestCarrier, kLowestCarrier + kCarrierSpan * taperGain(1, x));
}

void fxMivoMod2RingMod::prepareLfos()
{
    aux.setType(kCosineLfo);
    aux.setDepth(1.0f);
    main.setType(kMivoMod2RingModSine);
    main.setDepth(1.0f);
}

void fxMivoMod2RingMod::applyOwnKnob(int index, float x)
{
    switch (index)
    {
    case SweepDepth:
    {
        // The nearer end of the range limits the sweep, so it stays inside on both sides. A 1000
        // Hz carrier has min(920, 3105) = 920 Hz of room, and x = 0.5 gives 0.95 * 0.5 * 920 = 437
        // Hz either way. At 80 Hz no room is left and the sweep is zero.
        const float range = std::min(carrier - kLowestCarrier, kSweepCeiling - carrier);
        main.setDepth(0.95f * x * range);
        break;
    }
    case Carrier:
        carrier = carrierFrequency(x);
        aux.setRate(carrier);
        break;
    case Mix: setMixTarget(modknobs::linearMix(x)); break;
    default: break;
    }
}

std::wstring fxMivoMod2RingMod::customText(int index, float x)
{
    if (index == Carrier)
        return modknobs::rateText(carrier);
    return MivoMod2Frame::customText(index, x);
}

void fxMivoMod2RingMod::fillWet(const float* in0, const float* in1, int channels, int n)
{
    const float* sweep = mainValues.data;
    float* wet0 = wet[0].data;
    float* wet1 = wet[1].data;
    for (int j = 0; j < n; ++j)
    {
        // Setting the rate inside the loop lets the carrier follow the sweep within a block, and
        // both channels share one k, so they stay in phase.
        aux.setRate(carrier + sweep[j]);
        const float k = aux.getValue();
        aux.updateCnt();
        wet0[j] = in0[j] * k;
        if (channels == 2)
            wet1[j] = k * in1[j];
    }
}
