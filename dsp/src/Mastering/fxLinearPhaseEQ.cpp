/*
 * Translates 40 flat parameter values into settings for eight FIR band objects and runs the audio
 * in series through the bands that are switched on. Preparing a value and applying it both go
 * through designSetting, so the band is handed the same setting and number each time and can match
 * them up. Frequencies are passed as a fraction of the sample rate, so rate must be current before
 * they are applied.
 */
#include "Mastering/fxLinearPhaseEQ.h"

#include "Core/StringFormat.h"
#include "Core/VectorOps.h"
#include "Mastering/MasteringLaws.h"

#include <cstdio>

namespace
{
constexpr ParameterLaw kSwitch = law::custom();
constexpr ParameterLaw kLinearPhaseEQRaw = mastering::rawCustom();

// One band's rows, in the order of BandParameter: off, type 0.001 (a low shelf), frequency, gain
// and Q. The order matters because index % kPerBand picks the meaning.
#define LINEAR_PHASE_BAND                                                                                              \
    {nullptr, 0.0f, kSwitch}, {nullptr, 0.001f, kSwitch}, {nullptr, 0.0f, kLinearPhaseEQRaw},                          \
        {nullptr, 0.0f, kLinearPhaseEQRaw},                                                                            \
    {                                                                                                                  \
        nullptr, 0.707f, kLinearPhaseEQRaw                                                                             \
    }

constexpr ParameterRow kLinearPhaseEQParameters[fxLinearPhaseEQ::Count] = {
    LINEAR_PHASE_BAND, LINEAR_PHASE_BAND, LINEAR_PHASE_BAND, LINEAR_PHASE_BAND,
    LINEAR_PHASE_BAND, LINEAR_PHASE_BAND, LINEAR_PHASE_BAND, LINEAR_PHASE_BAND,
};
#undef LINEAR_PHASE_BAND
} // namespace

fxLinearPhaseEQ::fxLinearPhaseEQ() : FxBase(kLinearPhaseEQParameters, Count)
{
    // applyParameter and prepareApply dereference the bands without a check, so these must exist
    // before any value is applied.
    for (auto& band : bands)
        band = std::make_unique<LinearPhaseFilterProcess>(kTaps);
    start();
    started = true;
}

LinearPhaseFilter::FilterType fxLinearPhaseEQ::FloatToFilterType(float x)
{
    // The comparisons are exact: a value must be the same float as the literal, so 0.0015 gives
    // None.
    if (x == 0.0f)
        return LinearPhaseFilter::Peak;
    if (x == 0.001f)
        return LinearPhaseFilter::LowShelf;
    if (x == 0.002f)
        return LinearPhaseFilter::HighShelf;
    if (x == 0.003f)
        return LinearPhaseFilter::LowPass;
    if (x == 0.004f)
        return LinearPhaseFilter::HighPass;
    return LinearPhaseFilter::None;
}

void fxLinearPhaseEQ::prepareForRate()
{
    // The stored frequencies are applied again after this, redesigning every band.
    rate = sampleRate;
    if (started)
        std::printf("fxLinearPhaseEQ onSampleRateChanged >> sample_rate:%f\n", static_cast<double>(rate));
}

bool fxLinearPhaseEQ::designSetting(int index, float value, LinearPhaseFilterProcess::Setting& setting,
                                    float& x) const
{
    using Setting = LinearPhaseFilterProcess::Setting;
    // Index 12, for example, is band 2, offset 2: a frequency. There 1000 Hz at 44100 Hz becomes
    // about 0.0227.
    switch (index % kPerBand)
    {
    case On: return false;
    case Type: setting = Setting::Type, x = static_cast<float>(FloatToFilterType(value)); break;
    case Frequency: setting = Setting::Frequency, x = RealFreqToNormalizedFreq(value); break;
    case Gain: setting = Setting::Gain, x = value; break;
    default: setting = Setting::Q, x = value; break;
    }
    return true;
}

void fxLinearPhaseEQ::prepareApply(int index, float value)
{
    LinearPhaseFilterProcess::Setting setting{};
    float x = 0.0f;
    if (designSetting(index, value, setting, x))
        bands[index / kPerBand]->Prepare(setting, x);
}

void fxLinearPhaseEQ::applyParameter(int index, float value)
{
    LinearPhaseFilterProcess& band = *bands[index / kPerBand];
    LinearPhaseFilterProcess::Setting setting{};
    float x = 0.0f;
    if (designSetting(index, value, setting, x))
    {
        band.Set(setting, x); // adopts the design prepared for this value, if any
        return;
    }
    // Only a switch gets here. The history is cleared in both directions, so a band that was
    // skipped does not resume with old samples.
    bandOn[index / kPerBand] = value > 0.5f;
    band.ClearProcessBuffer();
}

void fxLinearPhaseEQ::processChannel(float* in, float* out, int n)
{
    // Every band then works in place on out; with all bands off, the input passes unchanged.
    if (in != out)
        vops::copy(in, out, n);
    for (int b = 0; b < kBands; ++b)
        if (bandOn[b])
            bands[b]->Process(out, out, n);
}

void fxLinearPhaseEQ::powerOn(bool on)
{
    FxBase::powerOn(on);
    if (!on)
        reset();
}

void fxLinearPhaseEQ::reset()
{
    for (auto& band : bands)
        band->ClearProcessBuffer();
}

std::wstring fxLinearPhaseEQ::customText(int index, float x)
{
    switch (index % kPerBand)
    {
    case Frequency: return wstringWithFormat(L"%1.2fHz", x);
    case Gain: return wstringWithFormat(L"%1.2fdB", x);
    case Q: return wstringWithFormat(L"%1.2f", x);
    default: return {};
    }
}
