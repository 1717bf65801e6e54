#pragma once

#include "Core/ParameterLaw.h"
#include "Tables/KnobTable.h"
#include "Tables/TableRates.h"

// What one fixed amplifier model is, as constant data read by FixedAmpFrame:
// its knobs and what each drives, its chain order, and the settings of every
// stage. A model's source file holds one of these and nothing else of note.

// What a knob drives.
enum class KnobRole
{
    PreampVol,    // the preamp knob
    PreampTaper,  // a Taper as preamp volume
    Presence,     // the presence knob
    Bass,         // tone stack, first input
    Middle,       // tone stack, second input
    Treble,       // tone stack, third input
    Master,       // the master taper
    CurveSwitch,  // picks the curve set: on at 0.5 or more
    StoredSwitch, // stored only; the chain reads it every block (see FilterWhen)
};

// The stages a chain is made of, in the order the model lists them.
enum class StageKind
{
    Filters,     // the model's filters of one group, in their order
    PreampKnob,  // GainKnob with the preamp rows
    PreampTaper, // a Taper as preamp volume
    Oversampled, // two biased quartic curves at twice the rate (group of `between` filters inside)
    PushPull,    // two rational curves on the signal and its inverse at twice the rate, no anti-alias filters
    DcBlocker,   // base-rate DC blocker
    FixedGain,   // multiply by the model's fixedGain
    Presence,    // GainKnob with the presence rows
    Tonestack,
    Master,      // master Taper
    PowerSupply, // hard-knee sag
    Cabinet,
    OutputGain,
};

struct ChainStage
{
    StageKind kind;
    int group = 0; // Filters: which filter group runs
};

enum class FilterKind
{
    OnePoleHighPass, // setHPF(hz)
    OnePoleLowPass,  // setLPF(hz)
    LowPass,         // setLP(gain, hz, q)
    HighPass,        // setHP(gain, hz, q)
    Peak,            // setPK(gain, hz, q)
    LowShelf,        // setLS(gain, hz, slope)
    HighShelf,       // setHS(gain, hz, slope)
};

// When a filter runs, by the stored switch (the model's switchIndex).
enum class FilterWhen
{
    Always,
    SwitchAbove,    // switch > 0.5
    SwitchNotAbove, // switch <= 0.5
    SwitchBelow,    // switch < 0.5
};

// One filter. Frequencies are the design values: a filter inside the
// oversampled section is designed against the base rate and acts at twice it.
struct FilterSetting
{
    int group;
    FilterKind kind;
    float gainDb;
    float hz;
    float q;
    FilterWhen when = FilterWhen::Always;
};

// AudioNonLinearCurve::setPoly4Bias arguments.
struct Poly4Curve
{
    float preGain, postGain, bias, clipLow, clipHigh;
    float c[5];
};

// AudioNonLinearCurve::setRationalBias arguments.
struct RationalCurve
{
    float preGain, postGain, bias, clipLow, clipHigh, a0, a1, spare, b1, b2;
};

// The tables of a knob, indexed as kTableRates: a stored table where a rate
// has one (a table whose b0 values are not the rule's), otherwise one computed
// for the running rate from `rowsAtRate` of that rate, or else from `rows`.
struct KnobVoicing
{
    const KnobRows* rows = nullptr;
    const KnobRows* rowsAtRate[kTableRateCount] = {};
    const KnobTable* tablesAtRate[kTableRateCount] = {};
};

struct PowerSupplySetting
{
    float attack, release, threshold, ratio;
};

struct CabinetSetting
{
    int row;
    int taps;
    // Only at 44100 and 32000 Hz (and once at construction): a model that sets
    // its cabinet only at those rates keeps it across other rate changes.
    bool onlyAtOwnRates = false;
};

struct FixedAmpModel
{
    const ParameterRow* knobs = nullptr;
    const KnobRole* roles = nullptr;
    int knobCount = 0;
    const int* applicationOrder = nullptr; // initial values and rate changes, in this order
    int switchIndex = -1;        // the knob the switches read

    const ChainStage* chain = nullptr;
    int chainLength = 0;
    const FilterSetting* filters = nullptr;
    int filterCount = 0;
    int betweenCurvesGroup = -1; // filter group inside the oversampled section

    Poly4Curve curves[2] = {};
    Poly4Curve switchedCurves[2] = {}; // with a CurveSwitch knob at 0.5 or more
    float oversampledBlockerHz = 0.0f; // design corner; 0: no blocker between the curves
    RationalCurve pushPull = {};

    KnobVoicing preamp = {};
    KnobVoicing presence = {};
    float fixedPresence = -1.0f; // >= 0: the presence knob is held here, not offered
    int preampTaperType = 3;
    int masterTaperType = 0;
    float dcBlockerHz = 20.0f;
    int tonestackRow = 1;
    PowerSupplySetting power = {};
    CabinetSetting cabinet = {};
    float fixedGain = 1.0f;
    float outputGain = 1.0f;
};
