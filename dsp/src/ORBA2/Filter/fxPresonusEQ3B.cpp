/*
 * Runs a mono signal through an optional high-pass and three peaking bands in series. A knob
 * change reaches applyParameter(), which redesigns the band owning that knob from all three of its
 * knobs, since width alters both Q and gain. The high-pass has a fixed corner, so it is designed
 * per sample rate, and its switch is read while processing. Texts go through the same frequency
 * law as the design, but show the gain before the width multiplier.
 */
#include "ORBA2/Filter/fxPresonusEQ3B.h"

#include "Common/SignedDecibelText.h"
#include "Core/ClearStates.h"
#include "Core/StringFormat.h"

namespace
{
// Rows follow the order of the Knob enum, which indexes them.
constexpr ParameterRow kPresonusEQ3BKnobs[fxPresonusEQ3B::KnobCount] = {
    {nullptr, 0.0f, law::onOff(L"High Pass: On", L"High Pass: Off")},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
};

// One band's laws. The frequency runs start..centre over the lower half of
// the knob, centre..end over the upper half.
struct BandLaw
{
    int firstKnob; // gain; width and frequency follow
    float start, lowerSpan;
    double centre, upperSpan;
    double qPerWidth, qAtNoWidth;
    // Boost multiplier of the width: narrow half a - b w, wide half c w + d.
    double boostNarrowAt0, boostNarrowSlope, boostWideSlope, boostWideAt0;
};

constexpr BandLaw kPresonusEQ3BBands[fxPresonusEQ3B::BandCount] = {
    {fxPresonusEQ3B::LowGain, 20.0f, 80.0f, 100.0, 400.0, 0.8, 0.6, 1.0, 0.583, 1.25, 0.083},
    {fxPresonusEQ3B::MidGain, 200.0f, 800.0f, 1000.0, 4000.0, 0.8, 0.6, 0.833, 0.5, 1.167, 0.0},
    {fxPresonusEQ3B::HighGain, 2000.0f, 8000.0f, 10000.0, 20000.0, 0.4, 0.5, 0.833, 0.5, 1.167, 0.0},
};

float nominalGainDb(float g)
{
    return 24.0f * g - 12.0f;
}

// The lower half in float, the upper half in double.
float frequencyOf(const BandLaw& law, float v)
{
    // Both halves meet at the centre. For the low band, v = 0.25 gives 0.5 * 80 + 20 = 60 Hz, v =
    // 0.5 gives 100 Hz and v = 1 gives 400 * 0.5 + 100 = 300 Hz.
    if (v <= 0.5f)
        return (v + v) * law.lowerSpan + law.start;
    return static_cast<float>(law.upperSpan * (static_cast<double>(v) - 0.5) + law.centre);
}

double widthMultiplier(const BandLaw& law, float g, float w)
{
    const double width = w;
    // The cut multiplier is 1 at either end of the width and 0.667 in the middle. A low-band boost
    // goes from 1 through about 0.708 to 1.333, so the full 12 dB at full width is applied as
    // about 16 dB.
    if (g <= 0.5f) // cut (0.5 itself is flat either way)
        return w <= 0.5f ? 1.0 - 0.666 * width : 0.666 * width + 0.334;
    return w <= 0.5f ? law.boostNarrowAt0 - law.boostNarrowSlope * width
                     : law.boostWideSlope * width + law.boostWideAt0;
}

const BandLaw* bandOfKnob(int index)
{
    for (const BandLaw& law : kPresonusEQ3BBands)
        if (index >= law.firstKnob && index < law.firstKnob + 3)
            return &law;
    // The high-pass switch belongs to no band; callers must handle null.
    return nullptr;
}
} // namespace

fxPresonusEQ3B::fxPresonusEQ3B() : FxBase(kPresonusEQ3BKnobs, KnobCount)
{
    start();
}

void fxPresonusEQ3B::prepareForRate()
{
    highPassSection.setHP(0.0f, kHighPassHz, 1.0f);
}

void fxPresonusEQ3B::applyParameter(int index, float)
{
    // The high-pass switch matches no band, so turning it designs nothing.
    for (int b = 0; b < BandCount; ++b)
        if (bandOfKnob(index) == &kPresonusEQ3BBands[b])
            designBand(static_cast<Band>(b));
}

void fxPresonusEQ3B::designBand(Band b)
{
    const BandLaw& law = kPresonusEQ3BBands[b];
    const float g = value(law.firstKnob);
    const float w = value(law.firstKnob + 1);
    frequencyHz[b] = frequencyOf(law, value(law.firstKnob + 2));
    gainDb[b] = static_cast<float>(static_cast<double>(nominalGainDb(g)) * widthMultiplier(law, g, w));
    const double q = law.qPerWidth * static_cast<double>(w) + law.qAtNoWidth;
    peaks[b].setPK(gainDb[b], frequencyHz[b], static_cast<float>(q));
}

void fxPresonusEQ3B::processChannel(float* in, float* out, int samples)
{
    // Switched off, the high-pass is skipped and keeps its state for when it returns.
    FiltBiquad* chain[] = {row(HighPass).law.isOn(value(HighPass)) ? &highPassSection : nullptr, &peaks[Low],
                           &peaks[Mid], &peaks[High]};
    FiltBiquad::processCascade(chain, 4, in, out, samples);
}

void fxPresonusEQ3B::reset()
{
    clearStates(peaks, highPassSection);
}

std::wstring fxPresonusEQ3B::customText(int index, float stored)
{
    const BandLaw* law = bandOfKnob(index);
    if (law == nullptr)
        return FxBase::customText(index, stored);
    const float v = row(index).law.held(stored);
    if (index == law->firstKnob)
    {
        return signedDecibelText(nominalGainDb(v));
    }
    const double hz = frequencyOf(*law, v);
    // The low band ends at 300 Hz and stays in Hz, the mid band changes unit at 1000 Hz, and the
    // high band starts at 2000 Hz and uses kHz.
    if (index == LowFrequency || (index == MidFrequency && hz < 1000.0))
        return wstringWithFormat(L"%1.0fHz", hz);
    return wstringWithFormat(L"%1.1fkHz", hz / 1000.0);
}

std::wstring fxPresonusEQ3B::getParameterText(int index, float value)
{
    if (index == LowGain || index == MidGain || index == HighGain)
        return wstringWithFormat(L"%1.1fdB", 24.0 * static_cast<double>(value) - 12.0);
    return FxBase::getParameterText(index, value);
}
