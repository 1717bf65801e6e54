#pragma once

#include "Amp/FixedAmpModel.h"
#include "Amp/ampGuitar/GuitarHeadVoicings.h"
#include "Amp/ampGuitar/RationalCombos.h"

// What the bass models share: their two curve sets, the sag, the 20 Hz
// blockers that frame every chain, and the fixed tone bands.
namespace bass
{
using combos::knob;

// The rational set of the push-pull pairs; only drive and bias differ.
constexpr RationalCurve rationalCurve(float preGain, float bias)
{
    return combos::rational(preGain, 1.0f, bias);
}

// The quartic set, the Plexi's polynomial.
constexpr Poly4Curve polyCurve(float preGain, float bias)
{
    return guitarheads::plexiCurve(preGain, bias);
}

// Attack 50 ms, release 200 ms, threshold -7.07 dB, ratio 3.
inline constexpr PowerSupplySetting kSag = {0.05f, 0.2f, 0.443098217f, 3.0f};

// A 20 Hz DC blocker of its own in filter group `group`.
constexpr FilterSetting blocker(int group, float hz = 20.0f)
{
    return {group, FilterKind::DcBlocker, 0.0f, hz, 0.0f};
}

// A filter that runs while knob `knob` is above 0.5 (or below, by `when`).
constexpr FilterSetting switched(int group, FilterKind kind, float gainDb, float hz, float q, int knob,
                                 FilterWhen when = FilterWhen::SwitchAbove)
{
    FilterSetting f = {group, kind, gainDb, hz, q, when};
    f.switchKnob = knob;
    return f;
}

// A fixed tone band: its gain glides toward -range..+range dB by knob `gain`.
constexpr FilterSetting band(int group, float hz, float q, int gain, float range)
{
    FilterSetting f = {group, FilterKind::FixedPeak, range, hz, q};
    f.gainKnob = gain;
    return f;
}

// A fixed tone band whose frequency follows knob `frequency`.
constexpr FilterSetting sweptBand(int group, int gain, float range, int frequency, FrequencyLaw law)
{
    FilterSetting f = band(group, 0.0f, 1.0f, gain, range);
    f.freqKnob = frequency;
    f.freqLaw = law;
    return f;
}

// Gain ranges of the tone bands: 30 x - 15 and 24 x - 12 dB.
inline constexpr float kWideBand = 15.0f;
inline constexpr float kNarrowBand = 12.0f;

// The IIR cabinets that are also the configurable cabinet's voicings.
inline constexpr const CabIIRVoicing* kRedheadCab = &voicing_rows::kRows[2];
inline constexpr const CabIIRVoicing* kGK800Cab = &voicing_rows::kRows[3];
inline constexpr const CabIIRVoicing* kSVTBluelineCab = &voicing_rows::kRows[4];
inline constexpr const CabIIRVoicing* kSuperBassmanCab = &voicing_rows::kRows[5];

// The output filters of the GK heads, and those of the power amp and the AD200.
constexpr FilterSetting gkOutput(int group, int i)
{
    constexpr FilterDesign d[3] = {
        {FilterKind::LowShelf, 3.5f, 150.0f, 3.0f},
        {FilterKind::Peak, 3.0f, 200.0f, 1.15f},
        {FilterKind::HighShelf, -1.0f, 2500.0f, 2.0f},
    };
    return {group, d[i].kind, d[i].gainDb, d[i].hz, d[i].q};
}
constexpr FilterSetting powerOutput(int group, int i)
{
    constexpr FilterDesign d[3] = {
        {FilterKind::Peak, 6.5f, 100.0f, 1.0f},
        {FilterKind::Peak, -2.5f, 500.0f, 0.7f},
        {FilterKind::HighShelf, 3.5f, 2500.0f, 2.0f},
    };
    return {group, d[i].kind, d[i].gainDb, d[i].hz, d[i].q};
}

// The GK heads' four bands (bass, 700 Hz, 1000 Hz, treble), by their knobs.
constexpr std::array<FilterSetting, 4> gkBands(int group, int bassKnob, int mid700, int mid1000, int treble)
{
    return {band(group, 82.0f, 1.0f, bassKnob, kNarrowBand), band(group, 700.0f, 1.0f, mid700, kNarrowBand),
            band(group, 1000.0f, 1.0f, mid1000, kNarrowBand), band(group, 4000.0f, 0.5f, treble, kNarrowBand)};
}
} // namespace bass
