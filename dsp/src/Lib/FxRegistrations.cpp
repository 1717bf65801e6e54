// The one place that names the concrete effect classes: every effect id with
// its class, in registration order, grouped as the id families are.
// An id is added here in the same change as its class.
#include "Lib/FxRegistry.h"

#include "Fx/Diagnose/fxDummy.h"
#include "Fx/Misc/fxMivoAmpNoisegate.h"

namespace DSPLib
{
namespace
{
template <typename T>
void reg(const char* id)
{
    factories()[id] = new FxFactory<T>();
}
} // namespace

void registerAllEffects()
{
    // Plain ids: first-generation pedals, fixed amplifier models and the pass-through.
    reg<fxDummy>("Dummy");

    // "mivo.": amplifier-building blocks, the amp's gate, room, tone matching and placeholders.
    reg<fxMivoAmpNoisegate>("mivo.noisegate");
    reg<fxDummy>("mivo.filter");
    reg<fxDummy>("mivo.postdistortion");
    reg<fxDummy>("mivo.predistortion");
}
} // namespace DSPLib
