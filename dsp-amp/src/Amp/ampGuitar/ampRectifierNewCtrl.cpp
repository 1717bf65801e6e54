#include "Amp/ampGuitar/ampRectifierNewCtrl.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
using namespace guitarheads;

constexpr FiveKnobTable kKnobs = fiveKnobs(0.6f, 0.7f, 0.2f, 0.6f, 0.7f);
constexpr int kOrder[ampRectifierNewCtrl::KnobCount] = {0, 4, 3, 2, 1};

constexpr FixedAmpModel kModel = [] {
    FixedAmpModel m = withKnobs(rectifierChain(kRectifierFiltersAlways), kKnobs.rows, kFiveKnobRoles,
                                ampRectifierNewCtrl::KnobCount, kOrder);
    m.fixedPresence = 0.6f;
    return m;
}();
} // namespace

ampRectifierNewCtrl::ampRectifierNewCtrl() : FixedAmpFrame(kModel)
{
    start();
}
