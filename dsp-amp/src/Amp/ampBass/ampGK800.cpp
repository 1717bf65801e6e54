/*
 * Builds the model from tables: switched filters come before the volume, four gliding bands after
 * it, then a push-pull stage, three fixed filters and a cabinet. The three switches have no stage
 * of their own; they are stored, and the filter rows in group 1 that name them run or rest by
 * their values.
 */
#include "Amp/ampBass/ampGK800.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
using GK800 = ampGK800::Knob;

// The contour switch has no name of its own.
constexpr ParameterRow kGK800Knobs[ampGK800::KnobCount] = {
    bass::knob(L"Volume", 0.7f),    bass::knob(L"Treble", 0.6f), bass::knob(L"HiMiddle", 0.4f),
    bass::knob(L"LoMiddle", 0.4f),  bass::knob(L"Bass", 0.6f),   bass::knob(L"LoCut", 0.0f),
    bass::knob(L"HiBoostSW", 0.0f), bass::knob(L"Knob", 1.0f),
};
// The switch knobs must match the knob numbers in the switched rows below.
constexpr KnobRole kGK800Roles[ampGK800::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::FilterGain,   KnobRole::FilterGain,   KnobRole::FilterGain,
    KnobRole::FilterGain,  KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
// Volume, then the bands by rising frequency (4, 2, 3, 1), then the switches.
constexpr int kGK800Order[ampGK800::KnobCount] = {0, 4, 2, 3, 1, 5, 6, 7};

constexpr ChainStage kGK800Chain[] = {
    {StageKind::Filters, 0}, {StageKind::Filters, 1},   {StageKind::PreampTaper},
    {StageKind::Filters, 2}, {StageKind::BasePushPull}, {StageKind::DcBlocker},
    {StageKind::Filters, 3}, {StageKind::IirCabinet},   {StageKind::OutputGain},
};
// "HiMiddle" drives the 700 Hz band, "LoMiddle" the 1000 Hz one.
constexpr auto kGK800Bands = bass::gkBands(2, GK800::Bass, GK800::HiMiddle, GK800::LoMiddle, GK800::Treble);
// One Contour knob turns three rows on together: -11 dB at 600 Hz with small lifts at 50 and 6400
// Hz, a scooped middle. Its default of 1.0 is above 0.5, so they run, while LoCut and HiBoostSW
// start off at 0.
constexpr FilterSetting kGK800Filters[] = {
    bass::blocker(0),
    bass::switched(1, FilterKind::HighPass, 0.0f, 55.0f, 0.25f, GK800::LoCut),
    bass::switched(1, FilterKind::Peak, -11.0f, 600.0f, 0.6f, GK800::Contour),
    bass::switched(1, FilterKind::Peak, 2.5f, 50.0f, 0.277f, GK800::Contour),
    bass::switched(1, FilterKind::Peak, 3.0f, 6400.0f, 0.399f, GK800::Contour),
    bass::switched(1, FilterKind::HighShelf, 6.0f, 1200.0f, 2.0f, GK800::HiBoostSW),
    kGK800Bands[0],
    kGK800Bands[1],
    kGK800Bands[2],
    kGK800Bands[3],
    bass::gkOutput(3, 0),
    bass::gkOutput(3, 1),
    bass::gkOutput(3, 2),
};

// A pre-gain of 1 adds no drive, so how hard the curve is hit depends on the volume and filters
// ahead of it.
constexpr FixedAmpModel kGK800Model = {
    .knobs = kGK800Knobs,
    .roles = kGK800Roles,
    .knobCount = ampGK800::KnobCount,
    .applicationOrder = kGK800Order,
    .chain = kGK800Chain,
    .chainLength = std::size(kGK800Chain),
    .filters = kGK800Filters,
    .filterCount = std::size(kGK800Filters),
    .pushPull = bass::rationalCurve(1.0f, 0.2f),
    .iirCabinet = bass::kGK800Cab,
    .outputGain = 3.0f,
};
} // namespace

ampGK800::ampGK800() : FixedAmpFrame(kGK800Model)
{
    start();
}
