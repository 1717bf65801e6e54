/*
 * Binds the compile-time Twin model to the shared amplifier frame and starts it.
 */
#include "Amp/ampGuitar/ampTwinTesk.h"

#include "Amp/ampGuitar/TwinTeskBody.h"

namespace
{
constexpr FixedAmpModel kTwinTeskModel = twintesk::model();
} // namespace

ampTwinTesk::ampTwinTesk() : FixedAmpFrame(kTwinTeskModel)
{
    start();
}
