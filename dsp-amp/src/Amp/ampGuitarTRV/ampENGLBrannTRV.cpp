/*
 * Lays section switches, a sectioned chain and a fixed gain over the plain ENGL head at compile
 * time, then hands the finished model to the shared frame and starts it.
 */
#include "Amp/ampGuitarTRV/ampENGLBrannTRV.h"

#include "Amp/ampGuitar/EnglHeads.h"
#include "Amp/ampGuitarTRV/Sectioned.h"

namespace
{
// The head's knobs and roles, the master at half.
constexpr ParameterRow kENGLBrannTRVOwn[] = {englheads::kKnobs[0],
                                             englheads::kKnobs[1],
                                             englheads::kKnobs[2],
                                             englheads::kKnobs[3],
                                             {L"Master", 0.5f, law::tenths()},
                                             englheads::kKnobs[5]};
// Six own knobs put the section switches at positions 6, 7 and 8 and the stored value at 9, ten
// rows in all.
constexpr auto kENGLBrannTRVSectionedKnobs =
    sectioned::withSections(kENGLBrannTRVOwn, englheads::kRoles, englheads::kOrder);

constexpr FixedAmpModel kENGLBrannTRVModel =
    sectioned::sectionedFrom(englheads::englHead({}), kENGLBrannTRVSectionedKnobs, sectioned::kHeadChain,
                             std::size(sectioned::kHeadChain), 14.0f);
} // namespace

ampENGLBrannTRV::ampENGLBrannTRV() : FixedAmpFrame(kENGLBrannTRVModel)
{
    start();
}
