/*
 * Builds the shared ENGL head model with cabinet row 20 and rate-scaled taps.
 */
#include "Amp/ampGuitar/ampENGLBrann.h"

#include "Amp/ampGuitar/EnglHeads.h"

namespace
{
constexpr FixedAmpModel kENGLBrannModel = englheads::englHead({.row = 20, .taps = 512, .rateScaled = true});
} // namespace

ampENGLBrann::ampENGLBrann() : FixedAmpFrame(kENGLBrannModel)
{
    start();
}
