/*
 * Assembles the Rectifier signature as a sectioned model at compile time and starts the shared
 * frame on it. The widened knob table serves twice: the signature is built from it, and the
 * section step then points the model at it again and adds the chain, the gain and the switch
 * positions.
 */
#include "Amp/ampGuitarTRV/ampRectifierTeskTRV.h"

#include "Amp/ampGuitar/RectifierTeskHead.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
// The signature's knobs, the master at half.
constexpr ParameterRow kRectifierTeskTRVOwn[] = {
    {L"Master", 0.5f, law::tenths()}, guitarheads::kTeskKnobs[1], guitarheads::kTeskKnobs[2],
    guitarheads::kTeskKnobs[3],       guitarheads::kTeskKnobs[4], guitarheads::kTeskKnobs[5],
    guitarheads::kTeskKnobs[6],       guitarheads::kTeskKnobs[7],
};
// Eight own knobs, with the master at position 0, put the section switches at 8, 9 and 10 and the
// stored value at 11.
constexpr auto kRectifierTeskTRVKnobs =
    sectioned::withSections(kRectifierTeskTRVOwn, guitarheads::kTeskRoles, guitarheads::kTeskOrder);

// The blocker after the curves belongs to the pre section: with the tone
// section off nothing else would stop the curves' offset.
constexpr ChainStage kRectifierTeskTRVChain[] = {
    {StageKind::Filters, 0, Section::Pre},
    {StageKind::PreampKnob, 0, Section::Pre},
    {StageKind::Filters, 3, Section::Pre},
    {StageKind::Oversampled, 0, Section::Pre},
    {StageKind::DcBlocker, 0, Section::Pre},
    {StageKind::Presence, 0, Section::Tone},
    {StageKind::Tonestack, 0, Section::Tone},
    {StageKind::Master, 0, Section::Power},
    {StageKind::PowerSupply, 0, Section::Power},
    {StageKind::Filters, 2, Section::Power},
    {StageKind::OutputGain},
};

// Both calls must name the same table: sectionedFrom takes N from its type to place the switches,
// while tesk is given the full count of 12.
constexpr FixedAmpModel kRectifierTeskTRVModel =
    sectioned::sectionedFrom(guitarheads::tesk(kRectifierTeskTRVKnobs.rows, kRectifierTeskTRVKnobs.roles,
                                               kRectifierTeskTRVKnobs.kCount, kRectifierTeskTRVKnobs.order),
                             kRectifierTeskTRVKnobs, kRectifierTeskTRVChain, std::size(kRectifierTeskTRVChain), 6.0f);
} // namespace

ampRectifierTeskTRV::ampRectifierTeskTRV() : FixedAmpFrame(kRectifierTeskTRVModel)
{
    start();
}
