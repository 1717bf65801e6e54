/*
 * Puts five knobs on the shared Rectifier chain with the filter set that has no switch.
 */
#include "Amp/ampGuitar/ampRectifierNewCtrl.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
constexpr guitarheads::FiveKnobTable kRectifierNewCtrlKnobs = guitarheads::fiveKnobs(0.6f, 0.7f, 0.2f, 0.6f, 0.7f);
constexpr int kRectifierNewCtrlOrder[ampRectifierNewCtrl::KnobCount] = {0, 4, 3, 2, 1};

constexpr FixedAmpModel kRectifierNewCtrlModel = [] {
    FixedAmpModel m = guitarheads::withKnobs(guitarheads::rectifierChain(guitarheads::kRectifierFiltersAlways),
                                             kRectifierNewCtrlKnobs.rows, guitarheads::kFiveKnobRoles,
                                             ampRectifierNewCtrl::KnobCount, kRectifierNewCtrlOrder);
    // Equals the presence default of ampRectifier. The two heads still start out different, since
    // ampRectifier's switch defaults to 1.0 and drops the shelf that runs here.
    m.fixedPresence = 0.6f;
    return m;
}();
} // namespace

ampRectifierNewCtrl::ampRectifierNewCtrl() : FixedAmpFrame(kRectifierNewCtrlModel)
{
    start();
}
