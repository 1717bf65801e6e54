/*
 * Builds the two-channel head from evhheads::evhBrann with cabinet row 20 and starts it.
 */
#include "Amp/ampGuitar/ampEVHBrann.h"

#include "Amp/ampGuitar/EvhHeads.h"

namespace
{
constexpr FixedAmpModel kEVHBrannModel = evhheads::evhBrann({.row = 20, .taps = 512, .rateScaled = true});
} // namespace

ampEVHBrann::ampEVHBrann() : FixedAmpFrame(kEVHBrannModel)
{
    start();
}
