#include "Amp/ampGuitar/ampPlexiNewCtrl.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
using namespace guitarheads;

constexpr FiveKnobTable kKnobs = fiveKnobs(0.6f, 0.6f, 0.4f, 0.6f, 0.7f);
constexpr int kOrder[ampPlexiNewCtrl::KnobCount] = {0, 4, 3, 2, 1};

constexpr FixedAmpModel kModel = [] {
    FixedAmpModel m = withKnobs(plexiChain(), kKnobs.rows, kFiveKnobRoles, ampPlexiNewCtrl::KnobCount, kOrder);
    m.fixedPresence = 0.64f;
    return m;
}();
} // namespace

ampPlexiNewCtrl::ampPlexiNewCtrl() : FixedAmpFrame(kModel)
{
    start();
}
