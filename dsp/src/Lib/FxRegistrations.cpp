// The one place that names the concrete effect classes: every effect id with
// its class, in registration order, grouped as the id families are.
// An id is added here in the same change as its class.
#include "Lib/FxRegistry.h"

#include "Fx/Diagnose/fxDummy.h"
#include "Fx/Misc/fxMivoAmpNoisegate.h"
#include "ORBA/Compressor/FxBassComp.h"
#include "ORBA/Compressor/FxCompRack.h"
#include "ORBA/Compressor/fxBBEOpticalComp.h"
#include "ORBA/Compressor/fxKeeleyComp.h"
#include "ORBA/Compressor/fxLA2AComp.h"
#include "ORBA2/Compressor/FxAdvComp.h"
#include "ORBA2/Compressor/fxThreeBandComp.h"
#include "mivoAmp/mivoAmp2Cab.h"
#include "mivoAmp/mivoAmp2Celestion.h"
#include "mivoAmp/mivoCab.h"
#include "mivoAmp/mivoCabAMCombine.h"
#include "mivoAmp/mivoEQ.h"
#include "mivoAmp/mivoEQ5.h"
#include "mivoAmp/mivoIRLoader.h"
#include "mivoAmp/mivoPeaveyEQ.h"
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
#include "mivoAmp/mivoTonestackReorderParameter.h"
#include "mivoAmp/mivoTransformer.h"

namespace DSPLib
{
namespace
{
template <typename T>
void reg(const char* id)
{
    registerFactory(id, std::make_unique<FxFactory<T>>());
}
} // namespace

void registerAllEffects()
{
    // Plain ids: first-generation pedals and the pass-through.
    reg<fxDummy>("Dummy");

    // "mivo.": amplifier-building blocks, the amp's gate, room, tone matching and placeholders.
    reg<mivoPreamp>("mivo.preamp");
    reg<mivoEQ>("mivo.eq");
    reg<mivoPeaveyEQ>("mivo.peaveyeq");
    reg<mivoPoweramp>("mivo.poweramp");
    reg<mivoTonestackReorderParameter>("mivo.tonestack");
    reg<mivoTransformer>("mivo.transformer");
    reg<mivoCab>("mivo.cab");
    reg<mivoPreampGlassy>("mivo.glassypreamp");
    reg<mivoPowerampGlassy>("mivo.glassypoweramp");
    reg<mivoPreampCrunch>("mivo.crunchpreamp");
    reg<mivoPowerampCrunch>("mivo.crunchpoweramp");
    reg<mivoPreampMetal>("mivo.metalpreamp");
    reg<mivoPowerampMetal>("mivo.metalpoweramp");
    reg<mivoPreampBass>("mivo.basspreamp");
    reg<mivoPowerampBass>("mivo.basspoweramp");
    reg<fxMivoAmpNoisegate>("mivo.noisegate");
    reg<mivoIRLoader>("mivo.IRLoader");
    reg<mivoCabAMCombine>("mivo.CabAMCombine");
    reg<mivoEQ5>("mivo.eq5");
    reg<mivoPreampBlues>("mivo.bluespreamp");
    reg<mivoPowerampBlues>("mivo.bluespoweramp");
    reg<mivoAmp2Cab>("mivo.cab2");
    reg<mivoAmp2Celestion>("mivo.cab2celestion");
    reg<fxDummy>("mivo.filter");
    reg<fxDummy>("mivo.postdistortion");
    reg<fxDummy>("mivo.predistortion");

    // Compressors: "ORBA." pairs with their "TRV." ids, and the "TRV."-only three-band and advanced.
    reg<FxCompRack>("ORBA.CompRack");
    reg<FxBassComp>("ORBA.BassComp");
    reg<fxKeeleyComp>("ORBA.KeeleyComp");
    reg<fxBBEOpticalComp>("ORBA.BBEOpticalComp");
    reg<fxLA2AComp>("ORBA.LA2A");
    reg<FxAdvComp>("TRV.AdvComp");
    reg<fxThreeBandComp>("TRV.ThreeBandComp");
    reg<FxCompRack>("TRV.CompRack");
    reg<FxBassComp>("TRV.BassComp");
    reg<fxKeeleyComp>("TRV.KeeleyComp");
    reg<fxBBEOpticalComp>("TRV.BBEOpticalComp");
    reg<fxLA2AComp>("TRV.LA2A");
}
} // namespace DSPLib
