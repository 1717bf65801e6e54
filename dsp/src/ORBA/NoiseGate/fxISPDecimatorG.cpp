#include "ORBA/NoiseGate/fxISPDecimatorG.h"

#include "Common/NoiseGate/NoisegateDesign.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kISPDecimatorGKnobs[fxISPDecimatorG::KnobCount] = {
    {nullptr, 0.01f, law::custom()},
};
} // namespace

fxISPDecimatorG::fxISPDecimatorG() : FxBase(kISPDecimatorGKnobs, KnobCount)
{
    gate.setSumOrder(ThreeBandGate::SumOrder::HighMidLow);
    start();
}

float fxISPDecimatorG::threshold(float x)
{
    return dbToGain(40.0f * audioTaper(x) - 100.0f);
}

void fxISPDecimatorG::applyParameter(int index, float value)
{
    if (index != Threshold)
        return;
    const float t = threshold(value);
    for (auto band : {ThreeBandGate::High, ThreeBandGate::Mid, ThreeBandGate::Low})
        gate.band(band).threshold = t;
}

void fxISPDecimatorG::prepareForRate()
{
    gate.designSplitFilters(kUpperSplitHz, kLowerSplitHz);
    const float rate = LibCommon::sampleRate;
    const struct
    {
        ThreeBandGate::Band band;
        float hz;
    } smoothing[] = {
        {ThreeBandGate::High, kHighSmoothingHz},
        {ThreeBandGate::Mid, kMidSmoothingHz},
        {ThreeBandGate::Low, kLowSmoothingHz},
    };
    for (const auto& s : smoothing)
    {
        // Opening and closing share one coefficient: the open/closed decision smoothed by a one-pole.
        const float c = NoisegateDesign::openingCoefficientWide(s.hz, rate);
        gate.band(s.band).openCoeff = c;
        gate.band(s.band).closeCoeff = c;
    }
}

// The pedal's knob face: -70dB at 0 to 10dB at 1 (the threshold itself runs
// from -100 to about -60 dBFS).
std::wstring fxISPDecimatorG::customText(int, float value)
{
    return wstringWithFormat(L"%1.0fdB", static_cast<double>(value) * 80.0 - 70.0);
}

void fxISPDecimatorG::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    gate.reserve(param.iSamples);
    // Keyed by its own input: the side-chain is not read.
    processWithFade(param,
                    [&] { gate.process(param.ppInputs[0], param.ppInputs[0], param.ppOutputs[0], param.iSamples); });
}
