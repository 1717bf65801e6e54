/*
 * Splits each block into three bands by subtraction, compresses them in place and sums them under
 * one output gain. Knob indexes run in groups of six per band, so applyParameter and customText
 * find band and function by division and remainder. Knob ranges are written out twice, in the
 * setters and in the texts, and must change together. The cores keep their state between blocks,
 * and the meters read the gain each one used last.
 */
#include "ORBA2/Compressor/fxThreeBandComp.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/Glide.h"
#include "Core/StringFormat.h"
#include "Dynamics/WindowedPeakMeter.h"

#include <cmath>

namespace
{
constexpr int kBandKnobs = 6; // threshold, ratio, attack, release, make-up, crossover above the band
constexpr float kCrossoverQ = 0.7f;
constexpr float kKnee = 0.5f;
constexpr float kThreeBandCompSmoothingShare = 0.01f;

// Two lines per band in enum order; the last entry is the output gain, in the place where the
// other bands have a crossover.
constexpr ParameterRow kThreeBandCompKnobs[fxThreeBandComp::Count] = {
    {nullptr, 0.6f, law::custom()}, {nullptr, 0.8f, law::custom()}, {nullptr, 0.3f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.4f, law::custom()}, {nullptr, 0.1f, law::custom()},
    {nullptr, 0.8f, law::custom()}, {nullptr, 0.2f, law::custom()}, {nullptr, 0.1f, law::custom()},
    {nullptr, 0.4f, law::custom()}, {nullptr, 0.6f, law::custom()}, {nullptr, 0.3f, law::custom()},
    {nullptr, 1.0f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.4f, law::custom()}, {nullptr, 0.5f, law::custom()},
};

// 60 .. 1200 Hz. The upper crossover starts at 1200 Hz, so the two can meet but never swap order.
float lowMidHz(float x)
{
    return 1140.0f * x + 60.0f;
}

float midHighHz(float x)
{
    return 4800.0f * x + 1200.0f;
}

std::wstring threeBandCompAttackText(float x)
{
    // Must match compressor::setAttack, which does the actual mapping.
    const float ms = 99.5f * x + 0.5f;
    return wstringWithFormat(ms < 1.0f ? L"%1.1fms" : L"%1.0fms", static_cast<double>(ms));
}
} // namespace

fxThreeBandComp::fxThreeBandComp() : CompressorFrame(kThreeBandCompKnobs, Count, BandCount)
{
    // No knob sets the knee, so this value stays for good.
    for (ORBA::compressor& c : cores)
        c.setKnee(kKnee);
    for (AutoBuffer& b : bands)
        b.growTo(kMaxChunkSamples);
    start();
}

void fxThreeBandComp::prepareForRate()
{
    // Only stores the rate; attack and release must be applied afterwards for the envelopes to
    // follow it.
    for (ORBA::compressor& c : cores)
        c.setSampleRate(LibCommon::sampleRate);
}

void fxThreeBandComp::applyParameter(int index, float x)
{
    // Taken out first: index 17 would otherwise count as band 2, function 5, and move the upper
    // crossover.
    if (index == OutputGain)
    {
        outputGainTarget = dbToGain(20.0f * x - 10.0f);
        return;
    }
    // MidRatio, index 7, gives band 1 and function 1.
    const int band = index / kBandKnobs;
    ORBA::compressor& c = cores[band];
    switch (index % kBandKnobs)
    {
    // Turned round, so a higher knob lowers the threshold: 0.6 passes 0.4 on, which is -9.6 dB.
    case 0: c.setThreshold(1.0f - x); break;
    case 1: c.setRatio(x); break;
    case 2: c.setAttack(x); break;
    case 3: c.setRelease(x); break;
    case 4: c.setGain(x); break;
    default:
        if (band == Low)
            lowMid.setLP(0.0f, lowMidHz(x), kCrossoverQ);
        else
            midHigh.setLP(0.0f, midHighHz(x), kCrossoverQ);
        break;
    }
}

std::wstring fxThreeBandComp::getParameterText(int index)
{
    return index >= 0 && index < Count ? CompressorFrame::getParameterText(index) : std::wstring();
}

std::wstring fxThreeBandComp::customText(int index, float x)
{
    if (index == OutputGain)
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(20.0f * x - 10.0f));
    const bool lowBand = index < kBandKnobs;
    switch (index % kBandKnobs)
    {
    case 0: return wstringWithFormat(L"%1.1fdB", static_cast<double>(26.0f * (1.0f - x) - 20.0f));
    // The ratio the core applies (10^x): the page showed 18.5 x + 1.5, twice the applied ratio at the top.
    case 1: return wstringWithFormat(L"%1.1f:1", static_cast<double>(std::pow(10.0f, x)));
    case 2: return threeBandCompAttackText(x);
    case 3: return wstringWithFormat(L"%1.0fms", static_cast<double>(1980.0f * x + 20.0f));
    case 4: return wstringWithFormat(L"%1.1fdB", static_cast<double>(24.0f * x - 12.0f));
    default:
        return wstringWithFormat(L"%1.0fHz", static_cast<double>(lowBand ? lowMidHz(x) : midHighHz(x)));
    }
}

void fxThreeBandComp::processChannel(float* in, float* out, int n)
{
    float* low = bands[Low].growTo(n);
    float* mid = bands[Mid].growTo(n);
    float* high = bands[High].growTo(n);
    lowMid.process(in, low, n);
    // Until the loop below, mid holds everything under the upper crossover, low band included.
    midHigh.process(in, mid, n);
    for (int i = 0; i < n; ++i)
    {
        // high needs mid before low is taken out, so the order matters. With in 1.0, mid 0.7 and
        // low 0.4, the bands become 0.4, 0.3 and 0.3, which sum to 1.0 again.
        high[i] = in[i] - mid[i];
        mid[i] = mid[i] - low[i];
    }
    for (int b = 0; b < BandCount; ++b)
        cores[b].process(bands[b].data, bands[b].data, n);
    for (int i = 0; i < n; ++i)
    {
        // One gain for all bands, glided per sample so a knob move makes no step.
        smoothedOutputGain =
            gliderule::InFloat::next(smoothedOutputGain, outputGainTarget, kThreeBandCompSmoothingShare);
        out[i] = (low[i] + mid[i] + high[i]) * smoothedOutputGain;
    }
}

float fxThreeBandComp::meterReading(int dataId)
{
    // dataId indexes the cores directly, so it must lie in 0..2.
    return clampReading(cores[dataId].getCurrentReducedGain(), -20.0f, 0.0f);
}

void fxThreeBandComp::reset()
{
    for (ORBA::compressor& c : cores)
        c.clearBrokenStates();
    // The crossover histories restart: no finite test reaches into them, and
    // a power switch passes through silence anyway.
    clearStates(lowMid, midHigh);
}
