/*
 * Runs the shared jc120 model through cabinet row 28, its length scaled with the sample rate.
 */
#include "Amp/ampGuitar/ampJC120Orlo.h"

namespace
{
constexpr FixedAmpModel kJC120OrloModel = jc120::model({.row = 28, .taps = 512, .rateScaled = true});
} // namespace

ampJC120Orlo::ampJC120Orlo() : FixedAmpFrame(kJC120OrloModel)
{
    start();
}
