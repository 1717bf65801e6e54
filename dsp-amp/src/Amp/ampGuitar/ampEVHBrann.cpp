#include "Amp/ampGuitar/ampEVHBrann.h"

#include "Amp/ampGuitar/EvhHeads.h"

namespace
{
using namespace evhheads;

constexpr FixedAmpModel kModel = evhBrann({.row = 20, .taps = 512, .rateScaled = true});
} // namespace

ampEVHBrann::ampEVHBrann() : FixedAmpFrame(kModel)
{
    start();
}
