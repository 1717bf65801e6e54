#include "Amp/ampGuitar/ampRectifierTesk.h"

#include "Amp/ampGuitar/RectifierTeskHead.h"

namespace
{
using namespace guitarheads;

constexpr ParameterRow kKnobs[ampRectifierTesk::KnobCount] = {
    {L"Master", 0.6f, law::tenths()}, {L"Presence", 0.7f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.3f, law::tenths()}, {L"Treble", 0.7f, law::tenths()},   {L"PreampVol", 0.6f, law::tenths()},
    {L"Knob", 0.4f, law::tenths()},   {L"Knob", 0.6f, law::tenths()},
};
constexpr KnobRole kRoles[ampRectifierTesk::KnobCount] = {
    KnobRole::Master, KnobRole::Presence,  KnobRole::Bass,       KnobRole::Middle,
    KnobRole::Treble, KnobRole::PreampVol, KnobRole::FilterGain, KnobRole::FilterGain,
};
constexpr int kOrder[ampRectifierTesk::KnobCount] = {5, 0, 1, 2, 3, 4, 6, 7};

constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0}, {StageKind::PreampKnob}, {StageKind::Filters, 3}, {StageKind::Oversampled},
    {StageKind::Presence},   {StageKind::Tonestack},  {StageKind::Master},     {StageKind::PowerSupply},
    {StageKind::Filters, 2}, {StageKind::Cabinet},
};
constexpr FixedAmpModel withOwnChain()
{
    FixedAmpModel m = tesk(kKnobs, kRoles, ampRectifierTesk::KnobCount, kOrder);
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
