/*
 * Maps the first mid band's knob to its frequency in Hz.
 */
#include "mivoAmp/TonestackBandLaws.h"

#include "Tables/Taper.h"

namespace tonestacklaw
{
float midBand1Hz(float v, bool wideRange)
{
    return wideRange ? audioTaper(v) * 2850.0f + 150.0f : 600.0f * v + 200.0f;
}
} // namespace tonestacklaw
