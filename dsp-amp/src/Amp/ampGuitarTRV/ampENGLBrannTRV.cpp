#include "Amp/ampGuitarTRV/ampENGLBrannTRV.h"

#include "Amp/ampGuitar/EnglHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace englheads;
using namespace sectioned;

constexpr ParameterRow kKnobs[] = {
    {L"PreampVol", 0.7f, law::tenths()},
    {L"Bass", 0.6f, law::tenths()},
    {L"Middle", 0.6f, law::tenths()},
    {L"Treble", 0.4f, law::tenths()},
    {L"Master", 0.5f, law::tenths()},
    {L"Presence", 0.6f, law::tenths()},
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
    kSwitchRow,
};
constexpr int kCount = std::size(kKnobs);
constexpr KnobRole kRoles[kCount] = {
    KnobRole::PreampVol, KnobRole::Bass,         KnobRole::Middle,       KnobRole::Treble,       KnobRole::Master,
    KnobRole::Presence,  KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch, KnobRole::StoredSwitch,
};
constexpr int kOrder[kCount] = {0, 4, 5, 1, 2, 3, 6, 7, 8, 9};

constexpr FixedAmpModel kModel =
    sectionedFrom(englHead({}), kKnobs, kRoles, kCount, kOrder, kHeadChain, std::size(kHeadChain), 14.0f);
} // namespace

ampENGLBrannTRV::ampENGLBrannTRV() : FixedAmpFrame(kModel)
{
    start();
}
