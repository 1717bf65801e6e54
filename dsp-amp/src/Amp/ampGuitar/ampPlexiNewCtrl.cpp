/*
 * Reuses the shared Plexi chain with five knobs instead of six.
 */
#include "Amp/ampGuitar/ampPlexiNewCtrl.h"

#include "Amp/ampGuitar/GuitarHeadVoicings.h"

namespace
{
// Preamp, treble, middle, bass and master start at the same values as on ampPlexi.
constexpr guitarheads::FiveKnobTable kPlexiNewCtrlKnobs = guitarheads::fiveKnobs(0.6f, 0.6f, 0.4f, 0.6f, 0.7f);
constexpr int kPlexiNewCtrlOrder[ampPlexiNewCtrl::KnobCount] = {0, 4, 3, 2, 1};

constexpr FixedAmpModel kPlexiNewCtrlModel = [] {
    FixedAmpModel m =
        guitarheads::withKnobs(guitarheads::plexiChain(), kPlexiNewCtrlKnobs.rows, guitarheads::kFiveKnobRoles,
                               ampPlexiNewCtrl::KnobCount, kPlexiNewCtrlOrder);
    // No knob drives the presence, so the model carries the value, equal to ampPlexi's default.
    m.fixedPresence = 0.64f;
    return m;
}();
} // namespace

ampPlexiNewCtrl::ampPlexiNewCtrl() : FixedAmpFrame(kPlexiNewCtrlModel)
{
    start();
}
