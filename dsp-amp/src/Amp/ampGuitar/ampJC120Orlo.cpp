#include "Amp/ampGuitar/ampJC120Orlo.h"

namespace
{
constexpr FixedAmpModel kModel = jc120::model({.row = 28, .taps = 512, .rateScaled = true});
} // namespace

ampJC120Orlo::ampJC120Orlo() : FixedAmpFrame(kModel)
{
    start();
}
