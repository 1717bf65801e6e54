/*
 * Builds the shared ENGL head model with cabinet row 32 at 512 taps.
 */
#include "Amp/ampGuitar/ampENGL.h"

#include "Amp/ampGuitar/EnglHeads.h"

namespace
{
constexpr FixedAmpModel kENGLModel = englheads::englHead({.row = 32, .taps = 512});
} // namespace

ampENGL::ampENGL() : FixedAmpFrame(kENGLModel)
{
    start();
}
