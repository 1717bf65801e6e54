#include "Amp/ampGuitarTRV/ampRectifierTeskTRV.h"

#include "Amp/ampGuitar/RectifierTeskHead.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace guitarheads;
using namespace sectioned;

// The signature's knobs, the master at half.
constexpr ParameterRow kOwn[] = {
    {L"Master", 0.5f, law::tenths()},
    kTeskKnobs[1],
    kTeskKnobs[2],
    kTeskKnobs[3],
    kTeskKnobs[4],
    kTeskKnobs[5],
    kTeskKnobs[6],
    kTeskKnobs[7],
};
constexpr auto kKnobs = withSections(kOwn, kTeskRoles, kTeskOrder);

// No DC blocker after the curves.
constexpr ChainStage kChain[] = {
    {StageKind::Filters, 0, Section::Pre},   {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Filters, 3, Section::Pre},   {StageKind::Oversampled, 0, Section::Pre},
    {StageKind::Presence, 0, Section::Tone}, {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::Master, 0, Section::Power},  {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::Filters, 2, Section::Power}, {StageKind::OutputGain},
};

constexpr FixedAmpModel kModel = sectionedFrom(tesk(kKnobs.rows, kKnobs.roles, kKnobs.kCount, kKnobs.order), kKnobs,
                                               kChain, std::size(kChain), 6.0f);
} // namespace

ampRectifierTeskTRV::ampRectifierTeskTRV() : FixedAmpFrame(kModel)
{
    start();
}
