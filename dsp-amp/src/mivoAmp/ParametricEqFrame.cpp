#include "mivoAmp/ParametricEqFrame.h"

#include "Core/StringFormat.h"
#include "Core/VectorOps.h"

#include <cmath>

namespace
{
// Q and shelf q below this would divide by (almost) zero; NaN counts as this.
constexpr float kLowestQ = 0.1f;

constexpr float kDefaultGainDb = 0.0f, kDefaultHz = 100.0f, kDefaultQ = 0.7f, kDefaultEnable = 0.0f;
constexpr float kDefaultMix = 1.0f, kDefaultLevel = 0.5f; // all wet, 0 dB
} // namespace

ParametricEqFrame::ParametricEqFrame(const ParametricEqVariant& v)
    : variant(v), parameterCount(kFirstBandParameter + v.bands * kParametersPerBand)
{
    for (int band = 0; band < variant.bands; ++band)
    {
        setParameter(bandParameter(band, Gain), kDefaultGainDb);
        setParameter(bandParameter(band, Frequency), kDefaultHz);
        setParameter(bandParameter(band, Q), kDefaultQ);
        setParameter(bandParameter(band, Enable), kDefaultEnable);
    }
    setParameter(Mix, kDefaultMix);
    setParameter(Level, kDefaultLevel);
}

void ParametricEqFrame::onSampleRateChanged()
{
    for (int i = 0; i < parameterCount; ++i)
        apply(i);
}

void ParametricEqFrame::setParameter(int index, float value)
{
    if (index < 0 || index >= parameterCount)
        return;
    values[index] = value;
    apply(index);
}

float ParametricEqFrame::getParameter(int index)
{
    return (index >= 0 && index < parameterCount) ? values[index] : 0.0f;
}

void ParametricEqFrame::apply(int index)
{
    if (index == Mix)
    {
        mix = values[Mix];
        return;
    }
    if (index == Level)
    {
        const double db = variant.levelRangeDb * static_cast<double>(values[Level]) - variant.levelRangeDb / 2.0;
        level = static_cast<float>(std::pow(10.0, db / 20.0));
        return;
    }
    const int band = (index - kFirstBandParameter) / kParametersPerBand;
    if ((index - kFirstBandParameter) % kParametersPerBand != Enable)
        designBand(band);
}

float ParametricEqFrame::designFrequency(int band) const
{
    const float f = values[bandParameter(band, Frequency)];
    return variant.highestHz > 0.0f ? std::fmin(f, variant.highestHz) : f;
}

float ParametricEqFrame::designQ(int band) const
{
    const float q = std::fmax(values[bandParameter(band, Q)], kLowestQ);
    return isShelf(band) && variant.highestShelfQ > 0.0f ? std::fmin(q, variant.highestShelfQ) : q;
}

void ParametricEqFrame::designBand(int band)
{
    const float gainDb = values[bandParameter(band, Gain)];
    const float f = designFrequency(band), q = designQ(band);
    if (band == 0)
        filters[band].setLS(gainDb, f, q);
    else if (band == variant.bands - 1)
        filters[band].setHS(gainDb, f, q);
    else
        filters[band].setPK(gainDb, f, q);
}

std::wstring ParametricEqFrame::getParameterText(int index)
{
    if (index < 0 || index >= parameterCount)
        return FxCommon::getParameterText(index);
    const float v = values[index];
    if (index == Mix)
        return wstringWithFormat(L"%1.1f%%", static_cast<double>(100.0f * v));
    if (index == Level)
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(30.0f * v - 15.0f));
    return wstringWithFormat(L"%1.1f", static_cast<double>(10.0f * v));
}

void ParametricEqFrame::process(float** inputs, float** outputs, int samples)
{
    // Sized here, outside the power cross-fade, so that a longer block
    // allocates when it first comes, even while the closure does not run.
    float* dryCopy = dry.growTo(samples);
    processWithFade(inputs, outputs, samples, 1, [this, inputs, outputs, samples, dryCopy] {
        float* in = inputs[0];
        float* out = outputs[0];
        vops::copy(in, dryCopy, samples);
        // The per-sample path keeps no work buffers, so switching a band on
        // never allocates.
        for (int band = 0; band < variant.bands; ++band)
            if (bandOn(band))
                filters[band].process(in, in, samples);
        const float m = mix;
        const double dryShare = 1.0 - static_cast<double>(m), gain = level;
        for (int i = 0; i < samples; ++i)
            out[i] = static_cast<float>((static_cast<double>(m * in[i]) + dryShare * dryCopy[i]) * gain);
    });
}
