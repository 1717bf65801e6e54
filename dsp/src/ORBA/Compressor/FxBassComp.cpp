/*
 * Turns two knobs into settings of a hard-knee compressor loop, which then handles every sample by
 * itself. The time constants are fixed in seconds and become per-sample shares in prepareForRate,
 * so they depend on the current sample rate.
 */
#include "ORBA/Compressor/FxBassComp.h"

#include "Core/Decibels.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Dynamics/EnvelopeCoefficient.h"

namespace
{
constexpr float kBassCompAttackSeconds = 0.01f;
constexpr float kBassCompReleaseSeconds = 0.1f;

constexpr ParameterRow kBassCompKnobs[FxBassComp::Count] = {
    {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
};
} // namespace

FxBassComp::FxBassComp() : CompressorFrame(kBassCompKnobs, Count, 0)
{
    // Called from this constructor's body, virtual calls already reach this class's overrides;
    // from the base constructor they would not.
    start();
}

void FxBassComp::setParameter(int index, float x)
{
    // The compression knob is kept as it is used: clamped into 0..1.
    CompressorFrame::setParameter(index, index == Compression ? clampUnit(x) : x);
}

void FxBassComp::prepareForRate()
{
    loop.setAttackShare(envelopeCoefficient(kBassCompAttackSeconds, LibCommon::sampleRate));
    loop.setReleaseShare(envelopeCoefficient(kBassCompReleaseSeconds, LibCommon::sampleRate));
}

void FxBassComp::applyParameter(int index, float x)
{
    if (index == Compression)
    {
        // More compression raises the ratio from 1 to 5 and lowers the threshold from 6 to -25 dB.
        // At x = 0.5 the ratio is 3 and the threshold -9.5 dB.
        loop.setRatio(4.0f * x + 1.0f);
        loop.setThreshold(6.0f - 31.0f * x);
    }
    else if (index == OutputGain)
    {
        loop.setOutputTarget(dbToGain(15.0f * x));
    }
}

std::wstring FxBassComp::getParameterText(int index)
{
    // The stored output gain reads as the gain it set.
    if (index == OutputGain)
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(gainToDb(loop.outputTarget())));
    return CompressorFrame::getParameterText(index);
}

// The index needs no check, because OutputGain is the only row with the custom law.
std::wstring FxBassComp::customText(int, float x)
{
    return wstringWithFormat(L"%1.1fdB", static_cast<double>(15.0f * x));
}

void FxBassComp::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = loop.process(in[i]);
}
