/*
 * Builds the model from tables: volume, presence, the cut filter and four bands all shape the
 * signal ahead of one push-pull stage, and three fixed filters and a cabinet follow it. There is
 * no sag stage in this chain, and the model sets no power supply.
 */
#include "Amp/ampBass/ampGK700.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
constexpr ParameterRow kGK700Knobs[ampGK700::KnobCount] = {
    bass::knob(L"Knob", 0.7f), bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.6f),
    bass::knob(L"Knob", 0.4f), bass::knob(L"Knob", 0.4f), bass::knob(L"Knob", 0.6f),
};
constexpr KnobRole kGK700Roles[ampGK700::KnobCount] = {
    KnobRole::PreampTaper, KnobRole::FilterGain, KnobRole::Presence,   KnobRole::FilterGain,
    KnobRole::FilterGain,  KnobRole::FilterGain, KnobRole::FilterGain,
};
// The volume comes first, then the bands from low to high (6, 4, 5, 3), then Presence and Cut.
constexpr int kGK700Order[ampGK700::KnobCount] = {0, 6, 4, 5, 3, 2, 1};

constexpr ChainStage kGK700Chain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampTaper},  {StageKind::Presence},  {StageKind::Filters, 1},
    {StageKind::Filters, 2}, {StageKind::BasePushPull}, {StageKind::DcBlocker}, {StageKind::Filters, 3},
    {StageKind::IirCabinet}, {StageKind::OutputGain},
};

// 0 dB at 0 down to -14 dB at 1, redesigned at once.
constexpr FilterSetting cut()
{
    // The 14 is a depth: the Cut law turns it into a negative gain, where the default law would
    // run to both sides of zero.
    FilterSetting f = {1, FilterKind::Peak, 14.0f, 1200.0f, 0.7f};
    f.gainKnob = ampGK700::Cut;
    f.gainLaw = GainLaw::Cut;
    return f;
}

// The arguments go by frequency, not by enum order, so the bass knob (6) is passed first. At their
// 0.4 defaults both mid bands aim for 24 x 0.4 - 12 = -2.4 dB.
constexpr auto kGK700Bands =
    bass::gkBands(2, ampGK700::Knob::Bass, ampGK700::Knob::Mid700, ampGK700::Knob::Mid1000, ampGK700::Knob::Treble);
// The first number given to gkOutput is the group, the second the row of its design table, 0 to 2.
constexpr FilterSetting kGK700Filters[] = {
    bass::blocker(0),     cut(),          kGK700Bands[0],       kGK700Bands[1],
    kGK700Bands[2],       kGK700Bands[3], bass::gkOutput(3, 0), bass::gkOutput(3, 1),
    bass::gkOutput(3, 2),
};

constexpr FixedAmpModel kGK700Model = {
    .knobs = kGK700Knobs,
    .roles = kGK700Roles,
    .knobCount = ampGK700::KnobCount,
    .applicationOrder = kGK700Order,
    .chain = kGK700Chain,
    .chainLength = std::size(kGK700Chain),
    .filters = kGK700Filters,
    .filterCount = std::size(kGK700Filters),
    .pushPull = bass::rationalCurve(3.98107171f, 0.2f), // 12 dB
    .presence = {.rows = &guitarheads::kPresencePlexi},
    .iirCabinet = bass::kGK800Cab,
    .outputGain = 3.5f,
};
} // namespace

ampGK700::ampGK700() : FixedAmpFrame(kGK700Model)
{
    start();
}
