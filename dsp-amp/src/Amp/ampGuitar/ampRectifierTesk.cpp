#include "Amp/ampGuitar/ampRectifierTesk.h"

#include "Amp/ampGuitar/RectifierTeskHead.h"

namespace
{
using namespace guitarheads;

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Filters, 3}, {StageKind::Oversampled},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},     {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},
};
constexpr FixedAmpModel withOwnChain()
{
    FixedAmpModel m = tesk(kTeskKnobs, kTeskRoles, ampRectifierTesk::KnobCount, kTeskOrder);
    m.chain = kChain;
    m.chainLength = std::size(kChain);
    m.cabinet = {.row = 11, .taps = 512, .rateScaled = true};
    return m;
}
constexpr FixedAmpModel kModel = withOwnChain();
} // namespace

ampRectifierTesk::ampRectifierTesk() : FixedAmpFrame(kModel)
{
    start();
}
