/*
 * Turns a knob position into a track fraction, limited to 0..1.
 */
#include "PotTaper.h"

#include <algorithm>

namespace tonegen
{
double potFraction(PotLaw law, double k)
{
    return law == PotLaw::Fixed ? 1.0 : std::clamp(k, 0.0, 1.0);
}
} // namespace tonegen
