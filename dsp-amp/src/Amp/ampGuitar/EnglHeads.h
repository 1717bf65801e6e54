/*
 * Supplies a complete guitar head as a compile-time model, plus a variant made by editing a copy
 * of it. englHead fills in every table and takes only the cabinet from its caller; orlo starts
 * from that result and replaces the filters, curves and tone stack row, adding a switched mode.
 * The models keep raw pointers to the tables here, so each table is a named namespace-scope
 * constant.
 */
#pragma once

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

#include <array>

// The ENGL head as a model its signatures change: knobs, chain, filters,
// curves and rows.
namespace englheads
{
using namespace guitarheads;

inline constexpr ParameterRow kKnobs[6] = {
    {L"PreampVol", 0.7f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},   {L"Middle", 0.6f, law::tenths()},
    {L"Treble", 0.4f, law::tenths()},    {L"Master", 0.7f, law::tenths()}, {L"Presence", 0.6f, law::tenths()},
};
inline constexpr KnobRole kRoles[6] = {KnobRole::PreampVol, KnobRole::Bass,   KnobRole::Middle,
                                       KnobRole::Treble,    KnobRole::Master, KnobRole::Presence};
// Preamp volume, master and presence are applied first, then the three tone stack knobs.
inline constexpr int kOrder[6] = {0, 4, 5, 1, 2, 3};

// Group 1 has no stage of its own: the model names it as betweenCurvesGroup, so it runs inside the
// oversampled stage. That is why its corners are given at half the frequency where they act.
inline constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},      {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},    {StageKind::OutputGain},
};

// The inner low-passes are designed at 2308 / 2 and 2550 / 2 Hz.
constexpr std::array<FilterSetting, 5> englFilters(float outputShelfDb)
{
    // The order matters beyond the groups, because orloFilters edits entries 0, 1 and 2 by
    // position.
    return {{
        {0, FilterKind::LowShelf, -6.5f, 250.0f, 4.0f},
        {1, FilterKind::LowPass, 0.0f, 1154.0f, 0.7f},
        {1, FilterKind::LowPass, 0.0f, 1275.0f, 0.7f},
        {2, FilterKind::HighShelf, -6.0f, 4500.0f, 4.0f},
        {2, FilterKind::LowShelf, outputShelfDb, 150.0f, 3.0f},
    }};
}
inline constexpr auto kFilters = englFilters(8.5f);

// Rows stand at knob 0, 0.25, 0.5, 0.75 and 1, so the default of 0.7 falls between the fourth row
// and the one before it.
inline constexpr KnobRows kGain = {
    {0.0f, 0.0f, 0.0003f, 190.0f, 2500.0f},
    {0.0f, 0.0023884f, 0.0171884f, 240.0f, 5520.0f},
    {0.0012f, 0.0341604f, 0.1649604f, 280.0f, 5040.0f},
    {0.0f, 0.3171385f, 0.5495385f, 300.0f, 3780.0f},
    {0.102759f, 1.0f, 0.918759f, 360.0f, 1210.0f},
};

constexpr FixedAmpModel englHead(CabinetSetting cabinet)
{
    return {
        .knobs = kKnobs,
        .roles = kRoles,
        .knobCount = 6,
        .applicationOrder = kOrder,
        .chain = kChain,
        .chainLength = std::size(kChain),
        .filters = kFilters.data(),
        .filterCount = static_cast<int>(kFilters.size()),
        .betweenCurvesGroup = 1,
        .curves = {plexiCurve(31.622776f, 0.123f), plexiCurve(53.088444f, 0.12f)}, // 30 and 34.5 dB
        .oversampledBlockerHz = 20.0f,                                             // acts at 40 Hz
        .preamp = {.rows = &kGain},
        .presence = {.rows = &kPresencePlexi},
        .masterTaperType = 3,
        .dcBlockerHz = 10.0f,
        .tonestackRow = 12, // "Fire625"
        .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
        .cabinet = cabinet,
        .outputGain = 1.5f,
    };
}

// Mode off as given (the ENGL's inner low-passes), mode on in the designs.
inline constexpr FilterDesign kOnInputShelf = {FilterKind::LowShelf, -6.5f, 350.0f, 4.0f};
inline constexpr FilterDesign kOnLowPass1 = {FilterKind::LowPass, 0.0f, 950.0f, 0.7f}; // acts at 1900 Hz
inline constexpr FilterDesign kOnLowPass2 = {FilterKind::LowPass, 0.0f, 775.0f, 0.7f}; // acts at 1550 Hz
constexpr std::array<FilterSetting, 5> orloFilters()
{
    // The output shelf is 2.5 dB here against the plain head's 8.5 dB, and both group 2 filters
    // stay the same in either mode.
    std::array<FilterSetting, 5> f = englFilters(2.5f);
    // With the mode off the input shelf sits at 150 Hz; with it on, at 350 Hz with the same -6.5
    // dB.
    f[0].hz = 150.0f;
    f[0].designWhenOn = &kOnInputShelf;
    f[1].designWhenOn = &kOnLowPass1;
    f[2].designWhenOn = &kOnLowPass2;
    return f;
}
// Needs a name of its own: orlo stores its data() pointer, which would dangle if taken from a
// temporary.
inline constexpr auto kOrloFilters = orloFilters();

// The signature with its bright mode; knobs are each model's own.
constexpr FixedAmpModel orlo(CabinetSetting cabinet, int modeIndex)
{
    // The base must come first, since the assignments below overwrite its fields.
    FixedAmpModel m = englHead(cabinet);
    // withKnobs also writes switchIndex, to -1 by default, so a caller that applies it to this
    // model must pass the mode's index again.
    m.switchIndex = modeIndex;
    m.switched = {.rule = SwitchThreshold::Above, .picksCurves = true};
    // filterCount is left as englHead set it, which holds only while both arrays have five
    // entries.
    m.filters = kOrloFilters.data();
    m.curves[0] = plexiCurve(19.952623f, 0.123f); // off: 26 and 28.5 dB
    m.curves[1] = plexiCurve(26.60725f, 0.12f);
    // Switching on adds 6 dB of drive to each curve and leaves the biases alone; the second curve
    // then equals the plain head's.
    m.switchedCurves[0] = plexiCurve(39.81072f, 0.123f); // on: 32 and 34.5 dB
    m.switchedCurves[1] = plexiCurve(53.088444f, 0.12f);
    m.tonestackRow = 1; // "JCM800"
    return m;
}
} // namespace englheads
