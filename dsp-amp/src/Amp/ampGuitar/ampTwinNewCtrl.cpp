/*
 * Describes a five-knob Twin in constant tables and starts FixedAmpFrame on them. It shares the
 * push-pull pair, preamp rows, power supply values and cabinet row with ampTwin. A master takes
 * the fifth knob, where ampTwin has its bright switch, and works between the DC blocker and the
 * power supply.
 */
#include "Amp/ampGuitar/ampTwinNewCtrl.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"
#include "Amp/ampGuitar/RationalCombos.h"

namespace
{
constexpr guitarheads::FiveKnobTable kTwinNewCtrlKnobs = guitarheads::fiveKnobs(0.6f, 0.63f, 0.6f, 0.6f, 0.5f, L"Knob");
// Indices into the five-knob table: preamp, bass, middle, treble, then master.
constexpr int kTwinNewCtrlOrder[ampTwinNewCtrl::KnobCount] = {0, 3, 2, 1, 4};

constexpr ChainStage kTwinNewCtrlChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Tonestack},   {StageKind::PushPull},
    {StageKind::DcBlocker},  {StageKind::Master},     {StageKind::PowerSupply}, {StageKind::Filters, 1},
    {StageKind::Cabinet},    {StageKind::OutputGain},
};
// The first shelf is fixed at -3.5 dB, which matches ampTwin with Bright at 0.5 or below; the
// other four filters are the same as there.
constexpr FilterSetting kTwinNewCtrlFilters[] = {
    {0, FilterKind::HighShelf, -3.5f, 3184.0f, 2.0f}, {0, FilterKind::LowShelf, -6.5f, 84.0f, 4.0f},
    {1, FilterKind::Peak, -1.5f, 504.0f, 0.71f},      {1, FilterKind::HighShelf, 3.1f, 3000.0f, 2.0f},
    {1, FilterKind::HighPass, 0.0f, 95.0f, 0.7f},
};

constexpr FixedAmpModel kTwinNewCtrlModel = {
    .knobs = kTwinNewCtrlKnobs.rows,
    .roles = guitarheads::kFiveKnobRoles,
    .knobCount = ampTwinNewCtrl::KnobCount,
    .applicationOrder = kTwinNewCtrlOrder,
    .chain = kTwinNewCtrlChain,
    .chainLength = std::size(kTwinNewCtrlChain),
    .filters = kTwinNewCtrlFilters,
    .filterCount = std::size(kTwinNewCtrlFilters),
    .pushPull = combos::kTwinPair,
    .preamp = {.rows = &combos::kTwin65Vol},
    .masterTaperType = 0,
    .dcBlockerHz = 20.0f,
    .tonestackRow = 6, // "Dlx65"
    .power = combos::kTwinSag,
    .cabinet = {30, 512},
    .outputGain = 0.3f,
};
} // namespace

ampTwinNewCtrl::ampTwinNewCtrl() : FixedAmpFrame(kTwinNewCtrlModel)
{
    start();
}
