#include "Amp/ampGuitarTRV/ampENGLOrloTRV.h"

#include "Amp/ampGuitar/EnglHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace englheads;
using namespace sectioned;

constexpr ParameterRow kOwn[] = {
    {L"PreampVol", 0.6f, law::tenths()}, {L"Bass", 0.6f, law::tenths()},     {L"Middle", 0.25f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()},    {L"Presence", 0.7f, law::tenths()}, {L"Master", 0.5f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
};
constexpr KnobRole kRoles[] = {KnobRole::PreampVol, KnobRole::Bass,   KnobRole::Middle, KnobRole::Treble,
                               KnobRole::Presence,  KnobRole::Master, KnobRole::Switch};
constexpr auto kKnobs = withSections(kOwn, kRoles, {0, 5, 4, 1, 2, 3, 6});

constexpr FixedAmpModel kModel = sectionedFrom(orlo({}, 6), kKnobs, kHeadChain, std::size(kHeadChain), 6.0f);
} // namespace

ampENGLOrloTRV::ampENGLOrloTRV() : FixedAmpFrame(kModel)
{
    start();
}
