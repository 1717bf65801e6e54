/*
 * Runs each channel through an input shelf, its own reverb core and two tone shelves, then
 * offsets, widens and balances the wet pair and blends it with the input. Loading a preset writes
 * the core values to both cores and stores the ranges through which applyParameter maps the
 * input-level and decay knobs, so the preset has to be applied before those knobs. prepareForRate
 * and applyParameter share keptKnobs and restoringKnobs to carry knob positions across the preset
 * reload that follows a rate change.
 */
#include "ORBA/Reverb/FDNReverb/FxReverbProRack.h"

#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr ParameterRow kReverbProRackParameters[FxReverbProRack::Count] = {
    {nullptr, 0.3f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.25f, law::custom()},
    {nullptr, 0.4f, law::custom()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::tenths()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.25f, law::custom()},
};
// The preset first and the tone shelves, then the knobs that move within the
// preset's ranges, so that a rate change keeps what they were set to.
constexpr int kReverbProRackApplicationOrder[FxReverbProRack::Count] = {0, 1, 10, 11, 12, 13, 2, 3,
                                                                        4, 5, 6,  7,  8,  9,  14};
// The knobs a preset load sets, kept across a rate change.
constexpr int kPresetDrivenKnobs[] = {FxReverbProRack::PreDelay, FxReverbProRack::EarlyLevel,
                                      FxReverbProRack::InputLevel, FxReverbProRack::DecayLow,
                                      FxReverbProRack::DecayHigh};

float reverbProRackDecibels(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// int(10 x) of a knob when that is a preset, else -1.
int presetOf(float value)
{
    // The negated test also turns NaN into -1; 0.8 and above would index past the eight presets.
    if (!(value >= 0.0f && value < 0.8f))
        return -1;
    return static_cast<int>(10.0f * value);
}

std::wstring toneGainText(float value)
{
    const float g = 24.0f * value - 12.0f;
    if (g <= -10.0f)
        return wstringWithFormat(L"%1.1fdB", g);
    if (g < 0.0f)
        return wstringWithFormat(L"%1.2fdB", g);
    if (g < 10.0f)
        return wstringWithFormat(L"+%1.2fdB", g);
    return wstringWithFormat(L"+%1.1fdB", g);
}
} // namespace

FxReverbProRack::FxReverbProRack() : FxBase(kReverbProRackParameters, Count)
{
    valueTextFollowsRows = true;
    for (FiltBiquad* f : {&inputShelves[0], &inputShelves[1]})
        f->reserveBlock(kMaxChunkSamples);
    setApplicationOrder(kReverbProRackApplicationOrder);
    start();
    meter.restart();
}

void FxReverbProRack::prepareForRate()
{
    reset();
    // The preset reload below would set these knobs to the preset's values.
    for (int knob : kPresetDrivenKnobs)
        keptKnobs[knob] = getParameter(knob);
    // Stays set until the Preset case next runs, which puts the kept values back and clears it.
    restoringKnobs = true;
    offsetLine.reset();
    offsetLine.rewind();
    // 2 ms in whole samples, truncated: 44100 Hz gives 88. The cap keeps the offset within the
    // line's length.
    offset = std::min(static_cast<int>(LibCommon::sampleRate * 0.002f), kOffsetLineLength - 1);
    meter.setRate(LibCommon::sampleRate);
}

void FxReverbProRack::setCores(int coreIndex, float value)
{
    for (FDNReverb& c : cores)
        c.setParameter(coreIndex, value);
}

// The index is not checked here; applyParameter passes only what presetOf accepted. The core
// values go in first because the knobs set afterwards write some of the same core parameters.
void FxReverbProRack::loadPreset(int preset)
{
    const rackreverb::Preset& p = rackreverb::kPresets[preset];
    for (int i = 0; i < FDNReverb::Count; ++i)
        setCores(i, p.coreValues[i]);
    setParameter(PreDelay, 0.25f);
    setParameter(EarlyLevel, p.earlyKnob);
    // The ranges must be stored before the three knobs below are set, since applyParameter maps
    // those knobs through them; otherwise they would land in the previous preset's ranges.
    inputRange = p.inputLevel;
    decayLowRange = p.decayLow;
    decayHighRange = p.decayHigh;
    setParameter(InputLevel, 0.5f);
    setParameter(DecayLow, 0.5f);
    setParameter(DecayHigh, 0.5f);
}

void FxReverbProRack::applyParameter(int index, float x)
{
    switch (index)
    {
    case Preset:
    {
        const int preset = presetOf(x);
        if (preset >= 0)
            loadPreset(preset);
        // Outside the preset check, so the flag is cleared even when the knob selects no preset.
        // The kept positions replace those loadPreset has just set, and the knobs come later in
        // the application order, when the new ranges are in place.
        if (restoringKnobs)
        {
            restoringKnobs = false;
            for (int knob : kPresetDrivenKnobs)
                keepValue(knob, keptKnobs[knob]);
        }
        break;
    }
    case InputLowCut:
        for (FiltBiquad& shelf : inputShelves)
            shelf.setLS(16.0f * x - 16.0f, 80.0f, 1.0f);
        break;
    case PreDelay: setCores(FDNReverb::PreDelay, x); break;
    case EarlyLevel: setCores(FDNReverb::EarlyLevel, x); break;
    case EarlyBoostHz: setCores(FDNReverb::EarlyBoostHz, x); break;
    // Linear within the preset's range: Studio A with the knob at 0.5 gives 0.1875 + 0.625 * 0.5 =
    // 0.5.
    case InputLevel: setCores(FDNReverb::InputLevel, inputRange.low + (inputRange.high - inputRange.low) * x); break;
    case DecayLow: setCores(FDNReverb::DecayLow, decayLowRange.low + (decayLowRange.high - decayLowRange.low) * x); break;
    case DecayHigh:
        setCores(FDNReverb::DecayHigh, decayHighRange.low + (decayHighRange.high - decayHighRange.low) * x);
        break;
    case Width:
        // Side rises by as many dB as mid falls: at 0.5 they get +6 and -6 dB, factors of about 2
        // and 0.5. At 0 both are 1 and the stereo image is unchanged.
        gainSide = reverbProRackDecibels(12.0f * x);
        gainMid = reverbProRackDecibels(-12.0f * x);
        break;
    case Balance:
        // One side stays at unity while the other drops, by 12 dB at the end stop. Both formulas
        // reach 0 dB at the centre, so there is no jump. At 0.75 the left gets 0.25 * 2 * 12 - 12
        // = -6 dB.
        gainLeft = x <= 0.5f ? 1.0f : reverbProRackDecibels((1.0f - x) * 2.0f * 12.0f - 12.0f);
        gainRight = x <= 0.5f ? reverbProRackDecibels(2.0f * x * 12.0f - 12.0f) : 1.0f;
        break;
    case Tone1Hz:
    case Tone1Gain:
        // Frequency and gain share one design, so moving either knob rebuilds it from both stored
        // values.
        for (auto& shelves : toneShelves)
            shelves[0].setLS(24.0f * value(Tone1Gain) - 12.0f, 1980.0f * value(Tone1Hz) + 20.0f, 0.7f);
        break;
    case Tone2Hz:
    case Tone2Gain:
        for (auto& shelves : toneShelves)
            shelves[1].setLS(24.0f * value(Tone2Gain) - 12.0f, 4000.0f * value(Tone2Hz) + 4000.0f, 0.7f);
        break;
    case Mix: mix = x; break;
    default: break;
    }
}

std::wstring FxReverbProRack::customText(int index, float v)
{
    switch (index)
    {
    case Preset:
    {
        const int preset = presetOf(v);
        return preset >= 0 ? std::wstring(rackreverb::kPresets[preset].name) : tenthsText(v);
    }
    case InputLowCut:
    {
        const float g = 16.0f * v - 16.0f;
        return wstringWithFormat(g > -10.0f ? L"%1.2fdB" : L"%1.1fdB", g);
    }
    case PreDelay:
    {
        const float t = v * 100.0f;
        return wstringWithFormat(t < 10.0f ? L"%1.1fms" : L"%1.0fms", t);
    }
    case EarlyLevel:
    {
        const float g = 18.0f * v - 9.0f;
        return wstringWithFormat(g > 0.0f ? L"+%1.1fdB" : L"%1.1fdB", g);
    }
    case Width:
    case Mix: return wstringWithFormat(L"%1.0f%%", v * 100.0f);
    case Balance:
        // Names the side being turned down, with the formulas of the Balance gains: 0.25 reads
        // R:-6.0dB. The exact centre takes the second branch and reads L:0.0dB.
        return v < 0.5f ? wstringWithFormat(L"R:%.1fdB", 2.0f * v * 12.0f - 12.0f)
                        : wstringWithFormat(L"L:%.1fdB", (1.0f - v) * 2.0f * 12.0f - 12.0f);
    case Tone1Hz:
    {
        const float f = 1980.0f * v + 20.0f;
        return wstringWithFormat(f < 100.0f ? L"%1.2fHz" : (f < 1000.0f ? L"%1.1fHz" : L"%1.0fHz"), f);
    }
    case Tone2Hz: return wstringWithFormat(L"%1.0fHz", 4000.0f * v + 4000.0f);
    case Tone1Gain:
    case Tone2Gain: return toneGainText(v);
    default: return tenthsText(v);
    }
}

IFxCommon::TypeAndValueList FxReverbProRack::getParameterTypeAndValueList(int index)
{
    // The values after the first sit mid-step, so rounding cannot push them into a neighbouring
    // preset: 0.15 becomes 1.5 and truncates to 1.
    if (index == Preset)
        return {1, {0.0f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void FxReverbProRack::reset()
{
    cores[1].reset();
    cores[0].reset();
    // After a block that was not finite, every recursive state may hold the bad sample.
    if (recoveredBlocks() != recoveriesSeen)
    {
        // Noting the count keeps a later ordinary reset from clearing these memories again.
        recoveriesSeen = recoveredBlocks();
        for (FDNReverb& c : cores)
            c.resetFilters();
        for (FiltBiquad* f : {&inputShelves[0], &inputShelves[1], &toneShelves[0][0], &toneShelves[0][1],
                              &toneShelves[1][0], &toneShelves[1][1]})
            f->reset();
        offsetLine.reset();
        meter.restart();
    }
}

float FxReverbProRack::meterDb() const
{
    const float db = meter.readingDb();
    // The negated comparison sends NaN to the -20 dB floor as well.
    return !(db > -20.0f) ? -20.0f : std::min(db, 3.0f);
}

bool FxReverbProRack::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != kMeterId || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    const float reading = meterDb();
    std::memcpy(buffer, &reading, sizeof reading);
    return true;
}

void FxReverbProRack::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        // work holds kMaxChunkSamples a channel, so runPiece depends on pieces no longer than
        // that.
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) { runPiece(in, out, channels, n); });
    });
}

void FxReverbProRack::offsetRight(float* r, int n)
{
    for (int j = 0; j < n; ++j)
    {
        offsetLine.write(r[j]);
        r[j] = offsetLine.sampleAt(offset);
    }
}

void FxReverbProRack::runPiece(float* const* in, float* const* out, int channels, int n)
{
    for (int ch = 0; ch < channels; ++ch)
    {
        // The wet signal is built in work, which leaves the input intact for the dry part even
        // when in and out are the same arrays.
        float* w = work[ch];
        inputShelves[ch].process(in[ch], w, n);
        float* io[1] = {w};
        cores[ch].process_vDSP(io, io, n);
        toneShelves[ch][0].process(w, w, n);
        toneShelves[ch][1].process(w, w, n);
    }
    float* l = work[0];
    if (channels >= 2)
    {
        float* r = work[1];
        // Only the wet right channel is delayed, and before the mid/side step, so the width gains
        // act on the offset signal while the dry right stays in time.
        offsetRight(r, n);
        for (int j = 0; j < n; ++j)
        {
            const float m = gainMid * 0.5f * (l[j] + r[j]);
            const float s = gainSide * 0.5f * (l[j] - r[j]);
            l[j] = m + s;
            r[j] = m - s;
            // Both dry samples are read before either output is written, since out may share
            // memory with in.
            const float dryL = in[0][j], dryR = in[1][j];
            out[0][j] = (1.0f - mix) * dryL + mix * l[j] * gainLeft;
            out[1][j] = (1.0f - mix) * dryR + mix * r[j] * gainRight;
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
            out[0][j] = (1.0f - mix) * in[0][j] + mix * l[j];
    }
    for (int j = 0; j < n; ++j)
        meter.add(std::fabs(out[0][j]));
}
