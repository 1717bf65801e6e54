#include "Amp/ampGuitarTRV/ampENGLBrannTRV.h"

#include "Amp/ampGuitar/EnglHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
using namespace englheads;
using namespace sectioned;

// The head's knobs and roles, the master at half.
constexpr ParameterRow kOwn[] = {kKnobs[0], kKnobs[1], kKnobs[2], kKnobs[3], {L"Master", 0.5f, law::tenths()},
                                 kKnobs[5]};
constexpr auto kSectionedKnobs = withSections(kOwn, kRoles, kOrder);

constexpr FixedAmpModel kModel = sectionedFrom(englHead({}), kSectionedKnobs, kHeadChain, std::size(kHeadChain), 14.0f);
} // namespace

ampENGLBrannTRV::ampENGLBrannTRV() : FixedAmpFrame(kModel)
{
    start();
}
