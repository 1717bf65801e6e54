/*
 * Starts from the shared tesk model for its knobs and filters, then replaces the signal chain and
 * the cabinet.
 */
#include "Amp/ampGuitar/ampRectifierTesk.h"

#include "Amp/ampGuitar/RectifierTeskHead.h"

namespace
{
// Group 3 runs after the preamp knob and ahead of the curves. The chain ends at the cabinet, with
// no output gain stage.
constexpr ChainStage kRectifierTeskChain[] = {
    {StageKind::Filters, 0},  {StageKind::PreampKnob}, {StageKind::Filters, 3}, {StageKind::Oversampled},
    {StageKind::DcBlocker},   {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},
    {StageKind::PowerSupply}, {StageKind::Filters, 2}, {StageKind::Cabinet},
};
constexpr FixedAmpModel withOwnChain()
{
    FixedAmpModel m = guitarheads::tesk(guitarheads::kTeskKnobs, guitarheads::kTeskRoles, ampRectifierTesk::KnobCount,
                                        guitarheads::kTeskOrder);
    // The pointer and the length must change together, or the new chain would be read with the old
    // count.
    m.chain = kRectifierTeskChain;
    m.chainLength = std::size(kRectifierTeskChain);
    m.cabinet = {.row = 11, .taps = 512, .rateScaled = true};
    return m;
}
constexpr FixedAmpModel kRectifierTeskModel = withOwnChain();
} // namespace

ampRectifierTesk::ampRectifierTesk() : FixedAmpFrame(kRectifierTeskModel)
{
    start();
}
