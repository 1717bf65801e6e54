/*
 * Runs the shared jc120 model through cabinet row 23, fixed at 512 taps.
 */
#include "Amp/ampGuitar/ampJC120.h"

namespace
{
constexpr FixedAmpModel kJC120Model = jc120::model({.row = 23, .taps = 512, .rateScaled = false});
} // namespace

ampJC120::ampJC120() : FixedAmpFrame(kJC120Model)
{
    start();
}
