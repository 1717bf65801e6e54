/*
 * Joins the ENGL head in its orlo form to its own knob defaults, the section switches and the
 * shared head chain, all at compile time; the constructor passes the model on and starts the
 * frame.
 */
#include "Amp/ampGuitarTRV/ampENGLOrloTRV.h"

#include "Amp/ampGuitar/EnglHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
constexpr ParameterRow kENGLOrloTRVOwn[] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},     {L"Middle", 0.25f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()},    {L"Presence", 0.7f, law::tenths()}, {L"Master", 0.5f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kENGLOrloTRVRoles[] = {KnobRole::PreampVol, KnobRole::Bass,   KnobRole::Middle, KnobRole::Treble,
                                          KnobRole::Presence,  KnobRole::Master, KnobRole::Switch};
// The order lists knob positions: master (5) and presence (4) are applied before bass, middle and
// treble. The section switches follow at 7, 8 and 9.
constexpr auto kENGLOrloTRVKnobs = sectioned::withSections(kENGLOrloTRVOwn, kENGLOrloTRVRoles, {0, 5, 4, 1, 2, 3, 6});

constexpr FixedAmpModel kENGLOrloTRVModel = sectioned::sectionedFrom(
    englheads::orlo({}, 6), kENGLOrloTRVKnobs, sectioned::kHeadChain, std::size(sectioned::kHeadChain), 6.0f);
} // namespace

ampENGLOrloTRV::ampENGLOrloTRV() : FixedAmpFrame(kENGLOrloTRVModel)
{
    start();
}
