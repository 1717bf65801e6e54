/*
 * Configures the shared equaliser frame with eight bands and starts it.
 */
#include "mivoAmp/mivoEQ.h"

namespace
{
constexpr ParametricEqVariant kEightBands = {8, 30.0f, 20000.0f, 14.0f};
} // namespace

mivoEQ::mivoEQ() : ParametricEqFrame(kEightBands)
{
    start();
}
