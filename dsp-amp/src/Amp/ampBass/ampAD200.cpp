/*
 * Describes the amp as constant tables and hands them to the shared frame, which runs the listed
 * stages in order. The signal passes the tone stack and first volume, two curves, then the master,
 * sag, output filters and cabinet. Roles are listed by knob index, and a Filters stage names the
 * group that opens each filter row.
 */
#include "Amp/ampBass/ampAD200.h"

#include "Amp/ampBass/BassVoicings.h"

namespace
{
// Knob 4 is the volume before the curves, knob 0 the one after them.
constexpr ParameterRow kAD200Knobs[ampAD200::KnobCount] = {
    bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.4f),
    bass::knob(L"Knob", 0.6f), bass::knob(L"Knob", 0.7f),
};
constexpr KnobRole kAD200Roles[ampAD200::KnobCount] = {
    KnobRole::Master, KnobRole::Treble, KnobRole::Middle, KnobRole::Bass, KnobRole::PreampTaper,
};
// Holds knob indices, each once: Gain, Master, Bass, Middle, Treble.
constexpr int kAD200Order[ampAD200::KnobCount] = {4, 0, 3, 2, 1};

constexpr ChainStage kAD200Chain[] = {
    {StageKind::Filters, 0},  {StageKind::Tonestack},  {StageKind::PreampTaper}, {StageKind::Curve, 0},
    {StageKind::Filters, 1},  {StageKind::Curve, 1},   {StageKind::DcBlocker},   {StageKind::Master},
    {StageKind::PowerSupply}, {StageKind::Filters, 2}, {StageKind::IirCabinet},  {StageKind::OutputGain},
};
// Group 1 sits between the curves, so an offset left by the biased first curve does not shift the
// second one's working point.
constexpr FilterSetting kAD200Filters[] = {
    bass::blocker(0), bass::blocker(1), bass::powerOutput(2, 0), bass::powerOutput(2, 1), bass::powerOutput(2, 2),
};

constexpr FixedAmpModel kAD200Model = {
    .knobs = kAD200Knobs,
    .roles = kAD200Roles,
    .knobCount = ampAD200::KnobCount,
    .applicationOrder = kAD200Order,
    .chain = kAD200Chain,
    .chainLength = std::size(kAD200Chain),
    .filters = kAD200Filters,
    .filterCount = std::size(kAD200Filters),
    .curves = {bass::polyCurve(2.81838298f, 0.53f), bass::polyCurve(5.62341309f, 0.12328f)}, // 9 and 15 dB
    .masterTaperType = 0,
    .tonestackRow = 6, // "Dlx65"
    .power = bass::kSag,
    .iirCabinet = bass::kSVTBluelineCab,
    .outputGain = 6.5f,
};
} // namespace

ampAD200::ampAD200() : FixedAmpFrame(kAD200Model)
{
    start();
}
