#include "Amp/ampGuitar/ampTwinTesk.h"

#include "Amp/ampGuitar/TwinTeskBody.h"

namespace
{
constexpr FixedAmpModel kModel = twintesk::model();
} // namespace

ampTwinTesk::ampTwinTesk() : FixedAmpFrame(kModel)
{
    start();
}
