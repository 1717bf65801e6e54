#include "Amp/ampGuitarTRV/ampENGLOrloTRV.h"

#include "Amp/ampGuitar/EnglHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace englheads;
using namespace sectioned;

constexpr ParameterRow kKnobs[] = {
    {L"PreampVol", 0.6f, law::tenths()},
    {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.25f, law::tenths()},
    {L"Treble", 0.6f, law::tenths()},
    {L"Presence", 0.7f, law::tenths()},
    {L"Master", 0.5f, law::tenths()},
    {L"Knob", 1.0f, law::tenths()},
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
};
constexpr int kCount = std::size(kKnobs);
constexpr KnobRole kRoles[kCount] = {
    KnobRole::PreampVol,    KnobRole::Bass,         KnobRole::Middle,       KnobRole::Treble,
    KnobRole::Presence,     KnobRole::Master,       KnobRole::Switch,       KnobRole::StoredSwitch,
    KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[kCount] = {0, 5, 4, 1, 2, 3, 6, 7, 8, 9, 10};

constexpr FixedAmpModel kModel =
    sectionedFrom(orlo({}, 6), kKnobs, kRoles, kCount, kOrder, kHeadChain, std::size(kHeadChain), 6.0f);
} // namespace

ampENGLOrloTRV::ampENGLOrloTRV() : FixedAmpFrame(kModel)
{
    start();
}
