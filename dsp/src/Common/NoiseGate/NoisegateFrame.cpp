/*
 * Sets up a three-band gate from knob values and runs it on channel 0 of each block. The setters
 * write thresholds, steps and closing levels straight into the gate's band states, which the gate
 * reads at the start of its next block. Processing picks the key signal, gates the input inside
 * the power fade and then hands the result to the variant's finishing step.
 */
#include "Common/NoiseGate/NoisegateFrame.h"

#include "Common/NoiseGate/NoisegateDesign.h"
#include "Core/LibCommon.h"
#include "Tables/Taper.h"

namespace
{
constexpr ThreeBandGate::Band kNoisegateFrameBands[] = {ThreeBandGate::High, ThreeBandGate::Mid, ThreeBandGate::Low};
constexpr double kThresholdLow = 0.0001;
constexpr double kThresholdHigh = 0.0025;
} // namespace

NoisegateFrame::NoisegateFrame(const ParameterRow* table, int count, Key keySource)
    : FxBase(table, count), key(keySource)
{
}

float NoisegateFrame::threshold(float knob)
{
    return static_cast<float>(kThresholdLow + (kThresholdHigh - kThresholdLow) * audioTaper(knob));
}

float NoisegateFrame::coefficient(float hz, float sampleRate)
{
    return NoisegateDesign::openingCoefficientWide(hz, sampleRate);
}

void NoisegateFrame::prepareForRate()
{
    gate.designSplitFilters(kUpperSplitHz, kLowerSplitHz);
}

void NoisegateFrame::setThreshold(float knob)
{
    const float t = threshold(knob);
    for (ThreeBandGate::Band b : kNoisegateFrameBands)
        gate.band(b).threshold = t;
}

void NoisegateFrame::setBandSpeeds(float knob, bool bothDirections)
{
    const float rate = LibCommon::sampleRate;
    // Listed in the order of kNoisegateFrameBands, since one index k picks both; knob 0.5 gives
    // 80, 42 and 12 Hz.
    const float corners[] = {130.0f * knob + 15.0f, 70.0f * knob + 7.0f, 20.0f * knob + 2.0f};
    for (int k = 0; k < ThreeBandGate::BandCount; ++k)
    {
        ThreeBandGate::BandState& band = gate.band(kNoisegateFrameBands[k]);
        band.openCoeff = coefficient(corners[k], rate);
        // Otherwise the closing step stays as last set. When both directions share a speed, this
        // overwrites an earlier setClosingSpeed, so the later call wins.
        if (bothDirections)
            band.closeCoeff = band.openCoeff;
    }
}

void NoisegateFrame::setClosingSpeed(float knob)
{
    const float c = coefficient(130.0f * knob + 15.0f, LibCommon::sampleRate);
    for (ThreeBandGate::Band b : kNoisegateFrameBands)
        gate.band(b).closeCoeff = c;
}

void NoisegateFrame::setClosingLevel(float level)
{
    for (ThreeBandGate::Band b : kNoisegateFrameBands)
        gate.band(b).closeLevel = level;
}

void NoisegateFrame::process(const ProcessParam& param)
{
    // An empty block returns before any channel pointer is read.
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    const int n = param.iSamples;
    float* out = param.ppOutputs[0];
    // A caller outside a group passes no side chain: the gate keys on its input then, never on nothing.
    const bool sideChain =
        key == Key::SideChain && param.ppSideChainInputs != nullptr && param.ppSideChainInputs[0] != nullptr;
    const float* keySignal = sideChain ? param.ppSideChainInputs[0] : param.ppInputs[0];
    gate.reserve(n);
    processWithFade(param, [&] {
        gate.process(keySignal, param.ppInputs[0], out, n);
        finishBlock(out, n);
    });
}
