/*
 * Scales the input by a switchable pad and sends it through a hard-knee loop with fixed attack and
 * release. One knob moves threshold and ratio together, so compression deepens from both sides at
 * once, while the level knob only sets the loop's output gain.
 */
#include "ORBA/Compressor/fxBBEOpticalComp.h"

#include "Core/Decibels.h"
#include "Dynamics/EnvelopeCoefficient.h"

#include <cmath>

namespace
{
constexpr float kBBEOpticalCompAttackSeconds = 0.01f;
constexpr float kBBEOpticalCompReleaseSeconds = 0.4f;
constexpr float kPadFactor = 0.1778f; // -15 dB

constexpr ParameterRow kBBEOpticalCompKnobs[fxBBEOpticalComp::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"-15dB", L"0dB", SwitchRule::AtLeast, 0.5f)},
};
} // namespace

fxBBEOpticalComp::fxBBEOpticalComp() : CompressorFrame(kBBEOpticalCompKnobs, Count, 0)
{
    start();
}

void fxBBEOpticalComp::prepareForRate()
{
    loop.setAttackShare(envelopeCoefficient(kBBEOpticalCompAttackSeconds, LibCommon::sampleRate));
    loop.setReleaseShare(envelopeCoefficient(kBBEOpticalCompReleaseSeconds, LibCommon::sampleRate));
}

void fxBBEOpticalComp::applyParameter(int index, float x)
{
    switch (index)
    {
    // Spans -6 to +6 dB, with unity gain at 0.5.
    case OutputLevel: loop.setOutputTarget(dbToGain(12.0f * x - 6.0f)); break;
    case Compression:
        // This equals -36 * x, so the threshold falls from 0 to -36 dB as compression rises.
        loop.setThreshold(36.0f * (1.0f - x) - 36.0f);
        // The exponent runs from 0.25 to 2.5, so the ratio grows from about 1.8 at 0 through 23.7
        // at 0.5 to 316 at 1 and never drops to 1.
        loop.setRatio(std::pow(10.0f, 2.5f * (0.9f * x + 0.1f)));
        break;
    case InputPad: pad = row(InputPad).law.isOn(x) ? kPadFactor : 1.0f; break;
    default: break;
    }
}

IFxCommon::TypeAndValueList fxBBEOpticalComp::getParameterTypeAndValueList(int index)
{
    if (index == InputPad)
        return {1, {0.0f, 1.0f}};
    return FxCommon::getParameterTypeAndValueList(index);
}

void fxBBEOpticalComp::processChannel(float* in, float* out, int n)
{
    // The pad comes before the detector, so a padded signal lies lower against the threshold and
    // is compressed less.
    for (int i = 0; i < n; ++i)
        out[i] = loop.process(pad * in[i]);
}
