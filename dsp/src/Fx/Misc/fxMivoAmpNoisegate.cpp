#include "Fx/Misc/fxMivoAmpNoisegate.h"

#include "Core/LibCommon.h"
#include "Fx/Misc/NoisegateDesign.h"

fxMivoAmpNoisegate::fxMivoAmpNoisegate()
{
    setParameter(Threshold, 0.06f);
    setParameter(OpeningSpeed, 0.16f);
    onSampleRateChanged();
}

void fxMivoAmpNoisegate::setParameter(int index, float value)
{
    if (index < 0 || index >= KnobCount)
        return;
    knobs[index] = value;
    if (index == Threshold)
        applyThreshold();
    else if (index == OpeningSpeed)
        applySpeed();
}

float fxMivoAmpNoisegate::getParameter(int index)
{
    return (index >= 0 && index < KnobCount) ? knobs[index] : 0.0f;
}

void fxMivoAmpNoisegate::applyThreshold()
{
    const auto t = NoisegateDesign::thresholds(knobs[Threshold]);
    gate.band(ThreeBandGate::High).threshold = t.highAndLow;
    gate.band(ThreeBandGate::Mid).threshold = t.mid;
    gate.band(ThreeBandGate::Low).threshold = t.highAndLow;
}

void fxMivoAmpNoisegate::applySpeed()
{
    using namespace NoisegateDesign;
    const float rate = LibCommon::sampleRate;
    const auto corners = openingCorners(knobs[OpeningSpeed]);
    auto& high = gate.band(ThreeBandGate::High);
    auto& mid = gate.band(ThreeBandGate::Mid);
    auto& low = gate.band(ThreeBandGate::Low);
    high.closeCoeff = closingCoefficient(kCloseSecondsHigh, rate);
    mid.closeCoeff = closingCoefficient(kCloseSecondsMid, rate);
    low.closeCoeff = closingCoefficient(kCloseSecondsLow, rate);
    high.openCoeff = openingCoefficient(corners.high, rate);
    mid.openCoeff = openingCoefficient(corners.mid, rate);
    low.openCoeff = openingCoefficient(corners.low, rate);
}

void fxMivoAmpNoisegate::onSampleRateChanged()
{
    gate.designSplitFilters();
    setParameter(Threshold, knobs[Threshold]);
    setParameter(OpeningSpeed, knobs[OpeningSpeed]);
}

void fxMivoAmpNoisegate::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    // Without a side-chain the gate keys on its own input rather than reading nothing.
    const float* key = param.ppSideChainInputs != nullptr ? param.ppSideChainInputs[0] : param.ppInputs[0];
    gate.reserve(param.iSamples);
    processWithFade(param, [&] { gate.process(key, param.ppInputs[0], param.ppOutputs[0], param.iSamples); });
}
