// The one place that names the concrete effect classes: every effect id with
// its class, in registration order, grouped as the id families are.
// An id is added here in the same change as its class.
#include "Lib/FxRegistry.h"

#include "Fx/Diagnose/fxDummy.h"
#include "Fx/Misc/fxMivoAmpNoisegate.h"
#include "mivoAmp/mivoPoweramp.h"
#include "mivoAmp/mivoPowerampBass.h"
#include "mivoAmp/mivoPowerampBlues.h"
#include "mivoAmp/mivoPowerampCrunch.h"
#include "mivoAmp/mivoPowerampGlassy.h"
#include "mivoAmp/mivoPowerampMetal.h"
#include "mivoAmp/mivoPreamp.h"
#include "mivoAmp/mivoPreampBass.h"
#include "mivoAmp/mivoPreampBlues.h"
#include "mivoAmp/mivoPreampCrunch.h"
#include "mivoAmp/mivoPreampGlassy.h"
#include "mivoAmp/mivoPreampMetal.h"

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
    reg<mivoPreamp>("mivo.preamp");
    reg<mivoPoweramp>("mivo.poweramp");
    reg<mivoPreampGlassy>("mivo.glassypreamp");
    reg<mivoPowerampGlassy>("mivo.glassypoweramp");
    reg<mivoPreampCrunch>("mivo.crunchpreamp");
    reg<mivoPowerampCrunch>("mivo.crunchpoweramp");
    reg<mivoPreampMetal>("mivo.metalpreamp");
    reg<mivoPowerampMetal>("mivo.metalpoweramp");
    reg<mivoPreampBass>("mivo.basspreamp");
    reg<mivoPowerampBass>("mivo.basspoweramp");
    reg<fxMivoAmpNoisegate>("mivo.noisegate");
    reg<mivoPreampBlues>("mivo.bluespreamp");
    reg<mivoPowerampBlues>("mivo.bluespoweramp");
    reg<fxDummy>("mivo.filter");
    reg<fxDummy>("mivo.postdistortion");
    reg<fxDummy>("mivo.predistortion");
}
} // namespace DSPLib
