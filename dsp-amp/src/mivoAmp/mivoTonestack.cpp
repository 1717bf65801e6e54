#include "mivoAmp/mivoTonestack.h"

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

// The gain parameter and the band of each peaking-band index.
int bandOfParameter(int index)
{
    return (index - mivoTonestack::LowGain) / 2;
}
} // namespace

mivoTonestack::mivoTonestack()
{
    // Every parameter at 0 (code 0) for the rate set-up, then the defaults.
    onSampleRateChanged();
    for (int i = 0; i < kNumParameters; ++i)
        setParameter(i, 0.5f);
    // The stored code 0.5 matches no code: the engine's rate set-up right after
    // creation turns the model to Bassman59.
    currentMode = TonestackMode::TableModel;
    extraPeakActive = false;
    extraPeak.setPK(0.0f, kMidPeakHz, kExtraPeakQ);
    tableModel.setType(1);
}

void mivoTonestack::onSampleRateChanged()
{
    for (int i = 0; i < kNumParameters; ++i)
        apply(i);
}

void mivoTonestack::setParameter(int index, float value)
{
    if (index < 0 || index >= kNumParameters)
        return;
    values[index] = value;
    apply(index);
}

float mivoTonestack::getParameter(int index)
{
    return (index >= 0 && index < kNumParameters) ? values[index] : 0.0f;
}

void mivoTonestack::apply(int index)
{
    using namespace tonestacklaw;
    const float v = values[index];
    switch (index)
    {
    case TypeCode: applyTypeCode(); break;
    case Bass:
    case Mid:
    case Treble: applyKnobs(); break;
    case LowGain:
    case Mid1Gain:
    case Mid2Gain:
    case HighGain: bandTargetGainDb[bandOfParameter(index)] = tonestacklaw::bandGainDb(v); break;
    case LowFrequency: applyBandFrequency(0, lowBandHz(v)); break;
    case Mid1Frequency: applyBandFrequency(1, midBand1Hz(v, typeIs(kWideMidCode))); break;
    case Mid2Frequency: applyBandFrequency(2, midBand2Hz(v)); break;
    case HighFrequency: applyBandFrequency(3, highBandHz(v)); break;
    default: break;
    }
}

void mivoTonestack::applyTypeCode()
{
    currentMode = TonestackMode::TableModel;
    extraPeakActive = false;
    const TonestackTypeCode& code = tonestackTypeCode(values[TypeCode]);
    if (code.mode == TonestackMode::PeakingBands)
    {
        currentMode = TonestackMode::PeakingBands;
        for (int i = LowGain; i <= HighFrequency; ++i)
            apply(i);
        return;
    }
    tableModel.setType(code.modelRow);
    tableModel.setKnobs(values[Bass], values[Mid], values[Treble]);
    // The extra peak keeps its last design until the next knob change.
    extraPeakActive = code.extraPeak != TonestackExtraPeak::None;
}

void mivoTonestack::applyKnobs()
{
    tableModel.setKnobs(values[Bass], values[Mid], values[Treble]);
    if (typeIs(kMidPeakCode))
        extraPeak.setPK(tonestacklaw::bandGainDb(values[Mid]), kMidPeakHz, kExtraPeakQ);
    else if (typeIs(kBassPeakCode))
        extraPeak.setPK(tonestacklaw::bandGainDb(values[Bass]), kBassPeakHz, kExtraPeakQ);
}

void mivoTonestack::applyBandFrequency(int band, float hz)
{
    bandHz[band] = hz;
    bands[band].setFixPK(hz, tonestacklaw::kBandQ);
}

void mivoTonestack::prepareModel(int samples)
{
    if (samples <= longestPrepared)
        return;
    longestPrepared = samples;
    // The table model grows its band buffers when it first runs a longer
    // block. When it will not run in this block (switched off, or the peaking
    // bands in use), run it once on silence now, so that it never allocates
    // later for a length already seen. Its state only decays meanwhile.
    if (isBypassed() || currentMode != TonestackMode::TableModel)
    {
        float* silence = warmUp.growTo(samples);
        vops::clear(silence, samples);
        tableModel.process(silence, silence, samples);
    }
}

std::wstring mivoTonestack::getParameterText(int index)
{
    if (index < 0 || index >= kNumParameters)
        return FxCommon::getParameterText(index);
    const float v = values[index];
    switch (index)
    {
    case TypeCode: return wstringWithFormat(L"%1.1f", static_cast<double>(v * 1000.0f));
    case LowGain:
    case Mid1Gain:
    case Mid2Gain:
    case HighGain: return wstringWithFormat(L"%1.1fdB", static_cast<double>(tonestacklaw::bandGainDb(v)));
    case LowFrequency:
    case Mid1Frequency:
    case Mid2Frequency:
    case HighFrequency: return wstringWithFormat(L"%1.1fHz", static_cast<double>(bandHz[bandOfParameter(index)]));
    default: return wstringWithFormat(L"%1.1f", static_cast<double>(v * 10.0f));
    }
}

void mivoTonestack::process(float** inputs, float** outputs, int samples)
{
    prepareModel(samples);
    processWithFade(inputs, outputs, samples, 1, [this, inputs, outputs, samples] {
        const float* in = inputs[0];
        float* out = outputs[0];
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
        bands[0].process(in, out, samples);
        for (int b = 1; b < kBands; ++b)
            bands[b].process(out, out, samples);
    });
}
