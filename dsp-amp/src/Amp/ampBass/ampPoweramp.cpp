/*
 * Builds the model from tables: three peaks and the presence filter shape the signal before the
 * volume, then come the push-pull stage, sag, output filters and cabinet. Unlike a chain with an
 * IirCabinet stage, this one uses the Cabinet stage, which takes its response from a row number
 * and a tap count.
 */
#include "Amp/ampBass/ampPoweramp.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
constexpr ParameterRow kPowerampKnobs[ampPoweramp::KnobCount] = {
    bass::knob(L"PreampVol", 0.7f), bass::knob(L"Presence", 0.4f), bass::knob(L"Bass", 0.6f),
    bass::knob(L"Middle", 0.4f),    bass::knob(L"Treble", 0.6f),
};
constexpr KnobRole kPowerampRoles[ampPoweramp::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::Presence, KnobRole::FilterGain, KnobRole::FilterGain, KnobRole::FilterGain,
};
// Plain index order, with the volume ahead of the tone knobs.
constexpr int kPowerampOrder[ampPoweramp::KnobCount] = {0, 1, 2, 3, 4};

constexpr ChainStage kPowerampChain[] = {
    {StageKind::Filters, 0},   {StageKind::Filters, 1}, {StageKind::Presence},    {StageKind::PreampTaper},
    {StageKind::BasePushPull}, {StageKind::DcBlocker},  {StageKind::PowerSupply}, {StageKind::Filters, 2},
    {StageKind::Cabinet},      {StageKind::OutputGain},
};

// A plain peak, redesigned at once when its knob moves: no glide.
constexpr FilterSetting peak(float hz, int gain)
{
    // Peak in place of bass::band's FixedPeak is what makes the gain jump. The range of 15 means
    // 30 x - 15: a knob at 0.6 gives +3 dB and one at 0.4 gives -3 dB.
    FilterSetting f = {1, FilterKind::Peak, bass::kWideBand, hz, 1.0f};
    f.gainKnob = gain;
    return f;
}

// The three peaks share group 1, so a single Filters stage covers them; the blocker in group 0
// runs ahead of them.
constexpr FilterSetting kPowerampFilters[] = {
    bass::blocker(0),
    peak(82.0f, ampPoweramp::Knob::Bass),
    peak(700.0f, ampPoweramp::Knob::Middle),
    peak(4500.0f, ampPoweramp::Knob::Treble),
    bass::powerOutput(2, 0),
    bass::powerOutput(2, 1),
    bass::powerOutput(2, 2),
};

// The cabinet field here must go with a Cabinet stage in the chain, as iirCabinet is left unset.
constexpr FixedAmpModel kPowerampModel = {
    .knobs = kPowerampKnobs,
    .roles = kPowerampRoles,
    .knobCount = ampPoweramp::KnobCount,
    .applicationOrder = kPowerampOrder,
    .chain = kPowerampChain,
    .chainLength = std::size(kPowerampChain),
    .filters = kPowerampFilters,
    .filterCount = std::size(kPowerampFilters),
    .pushPull = bass::rationalCurve(1.99526227f, 0.2f), // 6 dB
    .presence = {.rows = &combos::kPresnBassman},
    .power = bass::kSag,
    // The 8x10 response; at 22050 Hz the row holds fewer taps and runs those.
    .cabinet = {.row = 22, .taps = 512},
    .outputGain = 2.0f,
};
} // namespace

ampPoweramp::ampPoweramp() : FixedAmpFrame(kPowerampModel)
{
    start();
}
