#include "mivoAmp/ParametricEqFrame.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/VectorOps.h"

#include <cmath>

namespace
{
// Q and shelf q below this would divide by (almost) zero; NaN counts as this.
constexpr float kLowestQ = 0.1f;
// Band gains are held within +-60 dB (NaN counting as the lower limit): far
// past any useful setting, and a band can never overflow the signal.
constexpr float kBandGainLimitDb = 60.0f;

float heldBandGain(float db)
{
    return !(db > -kBandGainLimitDb) ? -kBandGainLimitDb : std::fmin(db, kBandGainLimitDb);
}

// Mix 1 (all wet), level 0.5 (0 dB); every band 0 dB at 100 Hz, Q 0.7, off.
// Band values are physical (dB, Hz, Q) and held by the band design below;
// their knobs travel the held gains, 20 Hz to 20 kHz and Q 0.1 to 14 (the
// shelves' limit).
constexpr float kParametricEqHighestQ = 14.0f;
constexpr ParameterRow kBand[ParametricEqFrame::kParametersPerBand] = {
    {nullptr, 0.0f, law::physical(-kBandGainLimitDb, kBandGainLimitDb, L"dB")},
    {nullptr, 100.0f, law::physical(20.0f, 20000.0f, L"Hz", 0, law::Travel::Log)},
    {nullptr, 0.7f, law::physical(kLowestQ, kParametricEqHighestQ, L"", 2, law::Travel::Log)},
    {nullptr, 0.0f, law::physical()}, // the enable: exactly 1 runs the band
};
constexpr ParameterRow
    kParametricEqFrameParameters[ParametricEqFrame::kFirstBandParameter
                                 + ParametricEqFrame::kMaxBands * ParametricEqFrame::kParametersPerBand] = {
        // Mix in percent; both EQs show the -15 to +15 dB scale, whatever their level spans.
        {nullptr, 1.0f, law::linear(100.0f, 0.0f, L"%")},
        {nullptr, 0.5f, law::linear(30.0f, -15.0f, L"dB")},
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
        kBand[0],
        kBand[1],
        kBand[2],
        kBand[3],
};
} // namespace

ParametricEqFrame::ParametricEqFrame(const ParametricEqVariant& v)
    : FxBase(kParametricEqFrameParameters, kFirstBandParameter + v.bands * kParametersPerBand), variant(v)
{
    dry.growTo(kMaxChunkSamples);
}

void ParametricEqFrame::applyParameter(int index, float v)
{
    if (index == Mix)
    {
        mix = v;
        return;
    }
    if (index == Level)
    {
        const double db = variant.levelRangeDb * static_cast<double>(v) - variant.levelRangeDb / 2.0;
        level = static_cast<float>(dbToGainDouble(db));
        return;
    }
    const int band = (index - kFirstBandParameter) / kParametersPerBand;
    if ((index - kFirstBandParameter) % kParametersPerBand == Enable)
        bandOn[band] = v == 1.0f; // exactly 1: 0.999 leaves the band off
    else
        designBand(band);
}

float ParametricEqFrame::designFrequency(int band) const
{
    const float f = value(bandParameter(band, Frequency));
    return variant.highestHz > 0.0f ? std::fmin(f, variant.highestHz) : f;
}

float ParametricEqFrame::designQ(int band) const
{
    const float q = std::fmax(value(bandParameter(band, Q)), kLowestQ);
    return isShelf(band) && variant.highestShelfQ > 0.0f ? std::fmin(q, variant.highestShelfQ) : q;
}

void ParametricEqFrame::designBand(int band)
{
    const float gainDb = heldBandGain(value(bandParameter(band, Gain)));
    const float f = designFrequency(band), q = designQ(band);
    if (band == 0)
        filters[band].setLS(gainDb, f, q);
    else if (band == variant.bands - 1)
        filters[band].setHS(gainDb, f, q);
    else
        filters[band].setPK(gainDb, f, q);
}

void ParametricEqFrame::processChannel(float* in, float* out, int samples)
{
    float* dryCopy = dry.growTo(samples);
    vops::copy(in, dryCopy, samples);
    // The per-sample path keeps no work buffers, so switching a band on never
    // allocates.
    for (int band = 0; band < variant.bands; ++band)
        if (bandOn[band])
            filters[band].process(in, in, samples);
    const float m = mix;
    const double dryShare = 1.0 - static_cast<double>(m), gain = level;
    for (int i = 0; i < samples; ++i)
        out[i] = static_cast<float>((static_cast<double>(m * in[i]) + dryShare * dryCopy[i]) * gain);
}

void ParametricEqFrame::reset()
{
    clearStates(filters);
}
