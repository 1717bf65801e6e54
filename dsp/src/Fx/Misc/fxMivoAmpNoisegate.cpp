/*
 * Connects the knobs and the host's block to a ThreeBandGate. Knob changes write thresholds and
 * coefficients straight into the gate's bands, while process() picks the key signal, makes room
 * for the block and runs the gate inside the fade of FxBase.
 */
#include "Fx/Misc/fxMivoAmpNoisegate.h"

#include "Common/NoiseGate/NoisegateDesign.h"
#include "Core/LibCommon.h"

namespace
{
constexpr ParameterRow kKnobs[fxMivoAmpNoisegate::KnobCount] = {
    {nullptr, 0.06f, law::tenths()},
    {nullptr, 0.16f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};
} // namespace

fxMivoAmpNoisegate::fxMivoAmpNoisegate() : FxBase(kKnobs, KnobCount)
{
    start();
}

void fxMivoAmpNoisegate::applyParameter(int index, float value)
{
    if (index == Threshold)
        applyThreshold(value);
    else if (index == OpeningSpeed)
        applySpeed(value);
}

void fxMivoAmpNoisegate::applyThreshold(float x)
{
    // The outer two bands share one threshold; the middle band has its own.
    const auto t = NoisegateDesign::thresholds(x);
    gate.band(ThreeBandGate::High).threshold = t.highAndLow;
    gate.band(ThreeBandGate::Mid).threshold = t.mid;
    gate.band(ThreeBandGate::Low).threshold = t.highAndLow;
}

void fxMivoAmpNoisegate::applySpeed(float x)
{
    using namespace NoisegateDesign;
    // All six coefficients depend on the sample rate, so they hold only for the rate read here.
    // The knob moves just the opening corners; the closing times are constants.
    const float rate = LibCommon::sampleRate;
    const auto corners = openingCorners(x);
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

void fxMivoAmpNoisegate::prepareForRate()
{
    gate.designSplitFilters();
}

void fxMivoAmpNoisegate::process(const ProcessParam& param)
{
    // This must come before the key is chosen, because that reads the first input pointer.
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    // Without a side-chain the gate keys on its own input rather than reading nothing.
    const float* key = param.ppSideChainInputs != nullptr ? param.ppSideChainInputs[0] : param.ppInputs[0];
    // Room for the whole block is reserved first, since the gate receives all iSamples in one call
    // rather than in pieces. It works on channel 0 alone.
    gate.reserve(param.iSamples);
    processWithFade(param, [&] { gate.process(key, param.ppInputs[0], param.ppOutputs[0], param.iSamples); });
}
