#include "mivoAmp/mivoTonestack.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/VectorOps.h"
#include "mivoAmp/TonestackBandLaws.h"

namespace
{
// The code whose mid band 1 sweeps 150-3000 Hz, and the codes with an extra peak.
constexpr int kWideMidCode = 20;
constexpr int kBassPeakCode = 1;
constexpr int kMidPeakCode = 3;

constexpr float kBassPeakHz = 150.0f;
constexpr float kMidPeakHz = 700.0f;
constexpr float kExtraPeakQ = 1.0f;

// Every parameter starts at 0.5; the stored type code 0.5 matches no code.
constexpr ParameterRow kMivoTonestackParameters[mivoTonestack::kNumParameters] = {
    {nullptr, 0.5f, law::custom()},                                                                 // type code
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, // bass, mid, treble
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, // low gain, frequency
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, // mid 1
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, // mid 2
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, // high
};

// The band of a peaking-band parameter (gains and frequencies alternate from 4).
int bandOfParameter(int index)
{
    return (index - mivoTonestack::LowGain) / 2;
}
} // namespace

mivoTonestack::mivoTonestack() : FxBase(kMivoTonestackParameters, kNumParameters)
{
    silence.growTo(kMaxChunkSamples);
    start();
    // The engine's rate set-up right after creation turns the model to
    // Bassman59, the model of a code that matches nothing.
    currentMode = TonestackMode::TableModel;
    extraPeakActive = false;
    extraPeak.setPK(0.0f, kMidPeakHz, kExtraPeakQ);
    tableModel.setType(1);
}

void mivoTonestack::applyParameter(int index, float v)
{
    switch (index)
    {
    case TypeCode: applyTypeCode(v); break;
    case Bass:
    case Mid:
    case Treble: applyKnobs(); break;
    case LowGain:
    case Mid1Gain:
    case Mid2Gain:
    case HighGain: bandTargetGainDb[bandOfParameter(index)] = tonestacklaw::bandGainDb(v); break;
    case LowFrequency:
    case Mid1Frequency:
    case Mid2Frequency:
    case HighFrequency: applyBandFrequency(bandOfParameter(index), bandFrequencyFor(index, v)); break;
    default: break;
    }
}

void mivoTonestack::applyTypeCode(float code)
{
    currentMode = TonestackMode::TableModel;
    extraPeakActive = false;
    const TonestackTypeCode& entry = tonestackTypeCode(code);
    if (entry.mode == TonestackMode::PeakingBands)
    {
        currentMode = TonestackMode::PeakingBands;
        for (int i = LowGain; i <= HighFrequency; ++i)
            applyParameter(i, value(i));
        return;
    }
    tableModel.setType(entry.modelRow);
    tableModel.setKnobs(value(Bass), value(Mid), value(Treble));
    // The extra peak keeps its last design until the next knob change.
    extraPeakActive = entry.extraPeak != TonestackExtraPeak::None;
}

void mivoTonestack::applyKnobs()
{
    tableModel.setKnobs(value(Bass), value(Mid), value(Treble));
    const int code = ampchoice::exactCode(value(TypeCode), kTonestackTypeCodeCount);
    if (code == kMidPeakCode)
        extraPeak.setPK(tonestacklaw::bandGainDb(value(Mid)), kMidPeakHz, kExtraPeakQ);
    else if (code == kBassPeakCode)
        extraPeak.setPK(tonestacklaw::bandGainDb(value(Bass)), kBassPeakHz, kExtraPeakQ);
}

float mivoTonestack::bandFrequencyFor(int index, float v) const
{
    using namespace tonestacklaw;
    switch (index)
    {
    case LowFrequency: return lowBandHz(v);
    case Mid1Frequency: return midBand1Hz(v, value(TypeCode) == ampchoice::codeValue(kWideMidCode));
    case Mid2Frequency: return midBand2Hz(v);
    default: return highBandHz(v);
    }
}

void mivoTonestack::applyBandFrequency(int band, float hz)
{
    bandHz[band] = hz;
    bands[band].setFixPK(hz, tonestacklaw::kBandQ);
}

std::wstring mivoTonestack::customText(int index, float v)
{
    switch (index)
    {
    case TypeCode: return wstringWithFormat(L"%1.1f", static_cast<double>(v * 1000.0f));
    case LowGain:
    case Mid1Gain:
    case Mid2Gain:
    case HighGain: return wstringWithFormat(L"%1.1fdB", static_cast<double>(tonestacklaw::bandGainDb(v)));
    default: return wstringWithFormat(L"%1.1fHz", static_cast<double>(bandFrequencyFor(index, v)));
    }
}

void mivoTonestack::growModelBuffers(int samples)
{
    // The table model grows its band buffers when it first runs a longer
    // block. While the peaking bands run, it does not: run it on silence, so
    // that switching back to it never allocates for a length already seen.
    if (samples <= longestModelRun)
        return;
    longestModelRun = samples;
    if (currentMode == TonestackMode::TableModel)
        return;
    float* quiet = silence.growTo(samples);
    vops::clear(quiet, samples);
    tableModel.process(quiet, quiet, samples);
}

void mivoTonestack::processChannel(float* in, float* out, int samples)
{
    growModelBuffers(samples);
    if (currentMode == TonestackMode::TableModel)
    {
        tableModel.process(in, out, samples);
        if (extraPeakActive)
            extraPeak.process(out, out, samples);
        return;
    }
    // Each band's gain glides 1 % of the way to its target per block.
    for (int b = 0; b < kBands; ++b)
        bands[b].setFixPKGain(bandTargetGainDb[b]);
    FiltBiquad* const chain[kBands] = {&bands[0], &bands[1], &bands[2], &bands[3]};
    FiltBiquad::processCascade(chain, kBands, in, out, samples);
}

void mivoTonestack::processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR,
                                       int samples)
{
    auto& other = static_cast<mivoTonestack&>(right);
    if (currentMode != other.currentMode)
    {
        FxBase::processChannelPair(right, inL, inR, outL, outR, samples);
        return;
    }
    growModelBuffers(samples);
    other.growModelBuffers(samples);
    if (currentMode == TonestackMode::TableModel)
    {
        Tonestack::processPair(tableModel, other.tableModel, inL, inR, outL, outR, samples);
        FiltBiquad* const peakL[1] = {extraPeakActive ? &extraPeak : nullptr};
        FiltBiquad* const peakR[1] = {other.extraPeakActive ? &other.extraPeak : nullptr};
        if (peakL[0] != nullptr && peakR[0] != nullptr)
            FiltBiquad::processCascadePair(peakL, peakR, 1, outL, outR, outL, outR, samples);
        else if (peakL[0] != nullptr)
            extraPeak.process(outL, outL, samples);
        else if (peakR[0] != nullptr)
            other.extraPeak.process(outR, outR, samples);
        return;
    }
    for (int b = 0; b < kBands; ++b)
    {
        bands[b].setFixPKGain(bandTargetGainDb[b]);
        other.bands[b].setFixPKGain(other.bandTargetGainDb[b]);
    }
    FiltBiquad* const chainL[kBands] = {&bands[0], &bands[1], &bands[2], &bands[3]};
    FiltBiquad* const chainR[kBands] = {&other.bands[0], &other.bands[1], &other.bands[2], &other.bands[3]};
    FiltBiquad::processCascadePair(chainL, chainR, kBands, inL, inR, outL, outR, samples);
}

void mivoTonestack::reset()
{
    clearStates(bands, extraPeak, tableModel);
}
