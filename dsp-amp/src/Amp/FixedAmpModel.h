#pragma once

#include "Core/ParameterLaw.h"
#include "Tables/KnobTable.h"
#include "Tables/TableRates.h"
#include "ampLib/CabIIRVoicings.h"

// What one fixed amplifier model is, as constant data read by FixedAmpFrame:
// its knobs and what each drives, its chain order, and the settings of every
// stage. A model's source file holds one of these and nothing else of note.

// What a knob drives.
enum class KnobRole
{
    PreampVol,       // the preamp knob
    PreampTaper,     // a Taper as preamp volume
    Presence,        // the presence knob
    Bass,            // tone stack, first input
    Middle,          // tone stack, second input
    Treble,          // tone stack, third input
    Master,          // the master taper
    CurveSwitch,     // picks the curve set: on at 0.5 or more
    StoredSwitch,    // stored only; the chain reads it every block (see FilterWhen)
    Switch,          // the model's switch (see SwitchSetting); filters read it every block
    PresenceSwitch,  // sets the presence knob to one of two positions: on at 0.5 or more
    FilterGain,      // the gain of the filters that name this knob (FilterSetting::gainKnob)
    Channel,         // the model's switch as a channel: also picks the tone stack's middle input
    ChannelMiddle,   // tone stack middle input while the channel is exactly 1
    FilterFrequency, // the frequency of the filters that name this knob (FilterSetting::freqKnob)
    BlendTarget,     // stored only; the blend glides toward it every block
    CurveDrive,      // the first curve's pre-gain, 0 to curveDriveDb
};

// When the model's switch (the knob at switchIndex) counts as on.
enum class SwitchThreshold
{
    AtOrAbove,      // 0.5 or more
    Above,          // more than 0.5
    TruncatesToOne, // the value truncated is 1: only 1 itself, as the knob is held to 0..1
};

// The stages a chain is made of, in the order the model lists them.
enum class StageKind
{
    Filters,          // the model's filters of one group, in their order
    PreampKnob,       // GainKnob with the preamp rows
    PreampTaper,      // a Taper as preamp volume
    Oversampled,      // two biased quartic curves at twice the rate (group of `between` filters inside)
    PushPull,         // two rational curves on the signal and its inverse at twice the rate, no anti-alias filters
    FilteredPushPull, // the push-pull pair between the anti-alias filters
    PolyThenRational, // at twice the rate: first quartic curve, blocker, one rational curve (pushPull's a)
    SwitchedGain,     // multiply by fixedGain while the model's switch is on
    DcBlocker,        // base-rate DC blocker
    FixedGain,        // multiply by the model's fixedGain
    Presence,         // GainKnob with the presence rows
    Tonestack,
    Master,      // master Taper
    PowerSupply, // hard-knee sag
    Cabinet,
    OutputGain,
    BasePushPull,  // the push-pull pair at the base rate
    Curve,         // one quartic curve at the base rate: `group` 0 the first, 1 the second
    DryCopy,       // keeps the signal for the blend
    Blend,         // mixes the kept signal with the curve's output (BlendSetting)
    ChannelCurves, // by the model's switch: below 0.5 Oversampled, above FilteredPushPull, at 0.5 none
    IirCabinet,    // the model's eight-section IIR cabinet
};

// The switchable section a stage belongs to; Always runs whatever the switches.
enum class Section
{
    Always,
    Pre,
    Tone,
    Power,
};

struct ChainStage
{
    StageKind kind;
    int group = 0; // Filters: which filter group runs
    Section section = Section::Always;
};

enum class FilterKind
{
    OnePoleHighPass, // setHPF(hz)
    OnePoleLowPass,  // setLPF(hz)
    DcBlocker,       // DCBlockSetFc(hz): a blocker of its own, apart from the chain's DcBlocker stage
    LowPass,         // setLP(gain, hz, q)
    HighPass,        // setHP(gain, hz, q)
    Peak,            // setPK(gain, hz, q)
    LowShelf,        // setLS(gain, hz, slope)
    HighShelf,       // setHS(gain, hz, slope)
    FixedPeak,       // setFixPK(hz, q); the gain glides toward its knob's, a step per block
};

// How a gain knob sets its filter's gain.
enum class GainLaw
{
    PlusMinus, // -gainDb at 0 to +gainDb at 1
    Cut,       // 0 dB at 0 to -gainDb at 1
};

// How a frequency knob sets its filter's frequency (see BandFrequency.h).
enum class FrequencyLaw
{
    Fixed,        // the setting's hz
    ThreeWay,     // 200, 400 or 800 Hz: below, at or above 0.5
    Sweep,        // 200 + 600 x Hz
    SixPositions, // 50, 100, 200, 400, 1000 or 2200 Hz
};

// When a filter runs, by the stored switch (the model's switchIndex).
enum class FilterWhen
{
    Always,
    SwitchAbove,    // switch > 0.5
    SwitchNotAbove, // switch <= 0.5
    SwitchBelow,    // switch < 0.5
    SwitchOn,       // by the model's SwitchThreshold
    SwitchOff,
};

// A filter design other than the setting's own.
struct FilterDesign
{
    FilterKind kind;
    float gainDb;
    float hz;
    float q;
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
    // With the model's switch on, the filter is designed this way instead;
    // the switch redesigns it at once and its state runs on.
    const FilterDesign* designWhenOn = nullptr;
    // >= 0: the gain follows that knob by gainLaw.
    int gainKnob = -1;
    // >= 0: the knob `when` reads, in place of the model's switchIndex.
    int switchKnob = -1;
    GainLaw gainLaw = GainLaw::PlusMinus;
    // >= 0: the frequency follows that knob by freqLaw.
    int freqKnob = -1;
    FrequencyLaw freqLaw = FrequencyLaw::Fixed;
};

// A curve stage mixed with the signal that entered it: with t gliding 5 % of
// the way to its target every block, out = t y - (1 - t) x, negated when
// `inverted`.
struct BlendSetting
{
    int knob = -1;              // the target's knob; -1: no blend
    bool taperedTarget = false; // target = audio taper of the knob, else the knob itself
    bool inverted = false;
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
    // One stored table for every rate (its corners move with the rate); the
    // others are then unused.
    const KnobTable* atEveryRate = nullptr;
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
    // > 0: the length at 32000 Hz.
    int tapsAt32000 = 0;
    // truncate(rate x taps / 44100): the same span of the response at every rate.
    bool rateScaled = false;
};

// What the model's switch sets besides the filters that name it. "Off" is the
// model's own setting, "on" the one given here.
struct SwitchSetting
{
    SwitchThreshold rule = SwitchThreshold::AtOrAbove;
    bool picksCurves = false; // switchedCurves when on
    KnobVoicing preamp = {};  // when on (set whenever it holds a table or rows)
    int tonestackRow = -1;    // >= 0: the stack's row when on
    float outputGain = -1.0f; // >= 0: the output gain when on
};

struct FixedAmpModel
{
    const ParameterRow* knobs = nullptr;
    const KnobRole* roles = nullptr;
    int knobCount = 0;
    const int* applicationOrder = nullptr; // initial values and rate changes, in this order
    int switchIndex = -1;                  // the knob the switches read
    SwitchSetting switched = {};
    float presenceSwitchPositions[2] = {0.5f, 0.9f}; // off, on

    const ChainStage* chain = nullptr;
    int chainLength = 0;
    // The knobs that switch the pre, tone and power sections (on above 0.5);
    // -1: the section always runs.
    int sectionSwitches[3] = {-1, -1, -1};
    const FilterSetting* filters = nullptr;
    int filterCount = 0;
    int betweenCurvesGroup = -1; // filter group inside the oversampled section

    Poly4Curve curves[2] = {};
    Poly4Curve switchedCurves[2] = {}; // with a CurveSwitch knob at 0.5 or more
    float oversampledBlockerHz = 0.0f; // design corner; 0: no blocker between the curves
    float blockerPole = 0.0f;          // > 0: both blockers take this pole instead of a corner
    RationalCurve pushPull = {};
    // The pair's curve on the inverted signal where it differs (preGain > 0).
    RationalCurve pushPullInverted = {};
    float curveDriveDb = 0.0f; // CurveDrive: the first curve's pre-gain at 1, in dB
    BlendSetting blend = {};

    KnobVoicing preamp = {};
    KnobVoicing presence = {};
    float fixedPresence = -1.0f; // >= 0: the presence knob is held here, not offered
    int preampTaperType = 3;
    int masterTaperType = 0;
    float dcBlockerHz = 20.0f;
    int tonestackRow = 1;
    // What the tone stack takes as its middle input: the knob of this role, or
    // fixedMiddle when the model has none.
    KnobRole stackMiddle = KnobRole::Middle;
    float fixedMiddle = 0.5f;
    // Added to the treble knob (in double precision) before the stack, held to 1.
    double trebleOffset = 0.0;
    // The stack's bass input when no knob drives it.
    float fixedBass = 0.0f;
    PowerSupplySetting power = {};
    CabinetSetting cabinet = {};
    const CabIIRVoicing* iirCabinet = nullptr;
    float fixedGain = 1.0f;
    float outputGain = 1.0f;
    // > 0: the output gain at 32000 Hz; with the cabinet's onlyAtOwnRates the
    // gain, like the cabinet, is set only at 44100 and 32000 Hz.
    float outputGainAt32000 = 0.0f;
};
