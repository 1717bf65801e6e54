#pragma once

#include "Amp/FixedAmpModel.h"

#include <array>

// Constants several guitar models share: the quartic tube polynomial of the
// Plexi family, the Rectifier's curves, and the knob rows more than one model
// reads. A model's own constants stay in its source file.
namespace guitarheads
{
// The Plexi polynomial falls from 0.961 to -1.0 between clipLow and clipHigh,
// its two points of zero slope, so the clamp joins the curve without a kink;
// each stage inverts, two in series keep the polarity.
constexpr Poly4Curve plexiCurve(float preGain, float bias)
{
    return {preGain, 1.0f, bias, -0.61768f, 0.83328f, {0.47988397f, -1.7458496f, -1.4632617f, 0.82414556f, 1.0662631f}};
}

// The Rectifier's own pair: each eases into its limit at clipLow and cuts
// hard at clipHigh.
inline constexpr Poly4Curve kRectifierCurves[2] = {
    {15.667511f, 1.0f, 0.66f, 0.08478f, 1.0f, {0.73988885f, 0.07210508f, -0.29875654f, -0.92838281f, -0.5848546f}},
    {21.627186f, 2.818383f, 0.67f, 0.20388f, 1.0f, {0.72204185f, 0.17466772f, -0.049891353f, -1.0101856f, -0.8366326f}},
};

// Gains low, middle, high, then corners A and B in Hz, for knob 0 .. 1.
inline constexpr KnobRows kPlexiVol = {
    {0.0f, 0.0f, 0.0035f, 510.0f, 3690.0f},
    {0.00645175f, 0.02745175f, 0.25f, 130.0f, 3510.0f},
    {0.01348625f, 0.07298625f, 0.25f, 120.0f, 1790.0f},
    {0.092055f, 0.246055f, 0.5f, 100.0f, 1180.0f},
    {0.215278f, 0.649278f, 1.0f, 60.0f, 1030.0f},
};

// The presence rows of every head here.
inline constexpr KnobRows kPresencePlexi = {
    {0.27025634f, 0.27025634f, 0.27025634f, 100.0f, 3020.0f},
    {0.20796825f, 0.29196826f, 0.29196826f, 100.0f, 3000.0f},
    {0.21145016f, 0.33745006f, 0.33745006f, 260.0f, 3000.0f},
    {0.20999978f, 0.2616308f, 0.6816304f, 110.0f, 860.0f},
    {0.2044709f, 0.7924703f, 0.9604702f, 440.0f, 2840.0f},
};

// The JCM800 preamp rows; the JCM900 and Bogner differ in row 0's high gain
// and in row 0.75.
struct KnobRowSet
{
    KnobRows rows;
};
constexpr KnobRowSet jcm800Gain(float row0HighGain, KnobRow row075)
{
    return {{
        {0.0f, 0.0f, row0HighGain, 550.0f, 4200.0f},
        {0.0048f, 0.0064f, 0.115992f, 2220.0f, 5980.0f},
        {0.0275212f, 0.0387212f, 0.4f, 360.0f, 4130.0f},
        row075,
        {0.667965f, 0.647965f, 1.0f, 660.0f, 1010.0f},
    }};
}

// The JCM800's preamp rows; the channel heads read them too.
inline constexpr KnobRowSet kJCM800Gain = jcm800Gain(0.0056f, {0.31893f, 0.32293f, 1.0f, 80.0f, 1390.0f});

// The AC30's presence rows; the Matchless reads them too.
inline constexpr KnobRows kCutAC30 = {
    {0.69329345f, 0.5812935f, 0.5772936f, 120.0f, 930.0f},
    {0.69400895f, 0.5220091f, 0.5180091f, 170.0f, 900.0f},
    {0.69485044f, 0.39485073f, 0.38685074f, 280.0f, 1400.0f},
    {0.999999f, 0.58338785f, 0.20338826f, 35.0f, 560.0f},
    {0.69171715f, 0.4437174f, 0.0f, 580.0f, 680.0f},
};

inline constexpr KnobRows kRect2Gain = {
    {0.0004f, 0.0004f, 0.000616244f, 150.0f, 1700.0f},
    {0.000948485f, 0.001009674f, 0.03830643f, 1555.0f, 3395.0f},
    {0.01424234f, 0.031070245f, 0.48374084f, 130.0f, 2695.0f},
    {0.11457332f, 0.35352954f, 0.8819257f, 215.0f, 1435.0f},
    {0.21611628f, 0.8858668f, 0.82865196f, 240.0f, 720.0f},
};

// The five-knob control set of the variants: preamp volume, treble, middle,
// bass, master; the tone stack reads them as bass, middle, treble.
struct FiveKnobTable
{
    ParameterRow rows[5];
};
constexpr FiveKnobTable fiveKnobs(float preamp, float treble, float middle, float bass, float master,
                                  const wchar_t* masterName = L"Master")
{
    return {{
        {L"PreampVol", preamp, law::tenths()},
        {L"Treble", treble, law::tenths()},
        {L"Middle", middle, law::tenths()},
        {L"Bass", bass, law::tenths()},
        {masterName, master, law::tenths()},
    }};
}
inline constexpr KnobRole kFiveKnobRoles[5] = {KnobRole::PreampVol, KnobRole::Treble, KnobRole::Middle, KnobRole::Bass,
                                               KnobRole::Master};

// The JCM800 and JCM900 chain: presence before the tone stack.
inline constexpr ChainStage kPresenceFirstChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},      {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},    {StageKind::OutputGain},
};

// The Plexi as a model without its knobs: the head and its five-knob variant
// add their own.
inline constexpr ChainStage kPlexiChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Oversampled}, {StageKind::DcBlocker},
    {StageKind::Tonestack},  {StageKind::Presence},   {StageKind::Master},      {StageKind::PowerSupply},
    {StageKind::Filters, 1}, {StageKind::Cabinet},    {StageKind::OutputGain},
};
inline constexpr FilterSetting kPlexiFilters[] = {
    {0, FilterKind::OnePoleHighPass, 0.0f, 244.0f, 0.0f},
    {1, FilterKind::LowPass, 0.0f, 7500.0f, 0.95f},
    {1, FilterKind::HighShelf, -4.0f, 600.0f, 0.54f},
};
constexpr FixedAmpModel plexiChain()
{
    return {
        .knobs = nullptr,
        .roles = nullptr,
        .knobCount = 0,
        .applicationOrder = nullptr,
        .chain = kPlexiChain,
        .chainLength = std::size(kPlexiChain),
        .filters = kPlexiFilters,
        .filterCount = std::size(kPlexiFilters),
        .curves = {plexiCurve(5.30884457f, 0.123f), plexiCurve(5.01187229f, 0.01369f)}, // 14.5 and 14 dB
        .oversampledBlockerHz = 10.0f, // acts at 20 Hz at the doubled rate
        .preamp = {.rows = &kPlexiVol},
        .presence = {.rows = &kPresencePlexi},
        .masterTaperType = 0,
        .dcBlockerHz = 20.0f,
        .tonestackRow = 1, // "JCM800"
        .power = {0.005f, 0.065f, 0.2660725f, 6.5f},
        .cabinet = {3, 512},
        .outputGain = 1.5f,
    };
}

// The Rectifier as a model without its knobs. The last shelf runs while the
// head's switch is below 0.5; the five-knob variant runs it always. The
// second curve is biased, so a blocker far below the guitar's range takes its
// offset off before the tone stack, the sag and the cabinet, all of which pass DC.
inline constexpr float kRectifierBlockerHz = 5.0f;
inline constexpr ChainStage kRectifierChain[] = {
    {StageKind::Filters, 0},     {StageKind::PreampKnob},  {StageKind::Oversampled},
    {StageKind::DcBlocker},      {StageKind::Presence},    {StageKind::Tonestack},
    {StageKind::Master},         {StageKind::PowerSupply}, {StageKind::Filters, 2},
    {StageKind::Cabinet},
};
constexpr std::array<FilterSetting, 6> rectifierFilters(FilterWhen shelfWhen)
{
    return {{
        {0, FilterKind::LowPass, 0.0f, 1920.0f, 0.68f},
        {0, FilterKind::LowShelf, -10.5f, 344.0f, 4.0f},
        // Between the curves: designed at 797.5 Hz, acts at 1595 Hz.
        {1, FilterKind::OnePoleLowPass, 0.0f, 797.5f, 0.0f},
        {2, FilterKind::Peak, -6.19f, 1000.0f, 0.54f},
        {2, FilterKind::Peak, 3.0f, 90.0f, 1.0f},
        {2, FilterKind::HighShelf, -5.25f, 2270.0f, 2.0f, shelfWhen},
    }};
}
inline constexpr auto kRectifierFiltersSwitched = rectifierFilters(FilterWhen::SwitchBelow);
inline constexpr auto kRectifierFiltersAlways = rectifierFilters(FilterWhen::Always);
constexpr FixedAmpModel rectifierChain(const std::array<FilterSetting, 6>& filters)
{
    return {
        .knobs = nullptr,
        .roles = nullptr,
        .knobCount = 0,
        .applicationOrder = nullptr,
        .chain = kRectifierChain,
        .chainLength = std::size(kRectifierChain),
        .filters = filters.data(),
        .filterCount = static_cast<int>(filters.size()),
        .betweenCurvesGroup = 1,
        .curves = {kRectifierCurves[0], kRectifierCurves[1]},
        .oversampledBlockerHz = 10.0f, // acts at 20 Hz
        .preamp = {.rows = &kRect2Gain},
        .presence = {.rows = &kPresencePlexi},
        .masterTaperType = 0,
        .dcBlockerHz = kRectifierBlockerHz,
        .tonestackRow = 3, // "Rect2"
        .power = {0.005f, 0.02f, 0.23713738f, 5.0f},
        .cabinet = {12, 512},
        .outputGain = 1.0f, // none
    };
}

// The JCM800's rows, blockers, stack, sag and cabinet over a chain; the
// channel heads share them. The inner filters are group 1.
constexpr FixedAmpModel jcm800Voicing(const ChainStage* chain, int chainLength, const FilterSetting* filters,
                                      int filterCount, Poly4Curve first, Poly4Curve second, float outputGain)
{
    return {
        .knobs = nullptr,
        .roles = nullptr,
        .knobCount = 0,
        .applicationOrder = nullptr,
        .chain = chain,
        .chainLength = chainLength,
        .filters = filters,
        .filterCount = filterCount,
        .betweenCurvesGroup = 1,
        .curves = {first, second},
        .oversampledBlockerHz = 20.0f, // acts at 40 Hz
        .preamp = {.rows = &kJCM800Gain.rows},
        .presence = {.rows = &kPresencePlexi},
        .masterTaperType = 3,
        .dcBlockerHz = 10.0f,
        .tonestackRow = 1, // "JCM800"
        .power = {0.005f, 0.075f, 0.14962357f, 6.5f},
        .cabinet = {20, 512},
        .outputGain = outputGain,
    };
}

// A model's knobs over a chain.
constexpr FixedAmpModel withKnobs(FixedAmpModel m, const ParameterRow* knobs, const KnobRole* roles, int count,
                                  const int* order, int switchIndex = -1)
{
    m.knobs = knobs;
    m.roles = roles;
    m.knobCount = count;
    m.applicationOrder = order;
    m.switchIndex = switchIndex;
    return m;
}
} // namespace guitarheads
