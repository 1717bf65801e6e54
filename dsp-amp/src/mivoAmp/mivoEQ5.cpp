/*
 * Configures the shared equaliser frame with five bands and starts it.
 */
#include "mivoAmp/mivoEQ5.h"

namespace
{
constexpr ParametricEqVariant kFiveBands = {5, 12.0f, 0.0f, 0.0f};
} // namespace

mivoEQ5::mivoEQ5() : ParametricEqFrame(kFiveBands)
{
    start();
}
