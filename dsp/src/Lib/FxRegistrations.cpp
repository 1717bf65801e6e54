// The one place that names the concrete effect classes: every effect id with
// its class, in registration order, grouped as the id families are.
// An id is added here in the same change as its class.
#include "Lib/FxRegistry.h"

#include "Amp/ampGuitar/ampBogner.h"
#include "Amp/ampGuitar/ampHiwatt103.h"
#include "Amp/ampGuitar/ampJCM800.h"
#include "Amp/ampGuitar/ampJCM900.h"
#include "Amp/ampGuitar/ampLaneyGH50.h"
#include "Amp/ampGuitar/ampPlexi.h"
#include "Amp/ampGuitar/ampPlexiNewCtrl.h"
#include "Amp/ampGuitar/ampRectifier.h"
#include "Amp/ampGuitar/ampRectifierNewCtrl.h"
#include "Amp/ampGuitar/ampTwinNewCtrl.h"
#include "Fx/Diagnose/fxDummy.h"
#include "Fx/Distortion/fxBassBigMuff.h"
#include "Fx/Distortion/fxBigMuff.h"
#include "Fx/Distortion/FxBooster.h"
#include "Fx/Distortion/FxBoosterTreble.h"
#include "Fx/Distortion/fxBrassMaster.h"
#include "Fx/Distortion/fxDistortionBrann.h"
#include "Fx/Distortion/fxDistortionOCD.h"
#include "Fx/Distortion/fxDistortionTS9.h"
#include "Fx/Distortion/fxFuzz.h"
#include "Fx/Distortion/FxMetalZoneMT2.h"
#include "Fx/Distortion/fxOverdrive.h"
#include "Fx/Distortion/fxOverdriveOrlo.h"
#include "Fx/Distortion/FxProCoRat.h"
#include "Fx/Distortion/fxSansamp.h"
#include "Fx/Misc/fxAcousticEQ.h"
#include "Fx/Misc/fxEQAttack.h"
#include "Fx/Misc/fxGraphicalEQ7.h"
#include "Fx/Misc/fxMivoAmpNoisegate.h"
#include "Fx/Misc/FxPostEQ.h"
#include "Fx/Misc/fxPQ4Orlo.h"
#include "Fx/Misc/FxPreEQ.h"
#include "Fx/Modulation/FxAutoWah.h"
#include "Fx/Modulation/FxCryWah.h"
#include "Fx/Modulation/FxMuTron.h"
#include "Fx/Modulation/FxQtron.h"
#include "Fx/Reverb/Freeverb/FxFreeverbDnSample.h"
#include "Fx/Reverb/Freeverb/FxRevbMIVO.h"
#include "Fx/Reverb/Freeverb/FxRevbRoom.h"
#include "Fx/Reverb/Freeverb/FxRevbRoomSmall.h"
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
#include "ORBA/Compressor/FxBassComp.h"
#include "ORBA/Compressor/fxBBEOpticalComp.h"
#include "ORBA/Compressor/FxCompRack.h"
#include "ORBA/Compressor/fxKeeleyComp.h"
#include "ORBA/Compressor/fxLA2AComp.h"
#include "ORBA/Filter/fxAcousticEQOrba.h"
#include "ORBA/Filter/fxManleyPultecEQ.h"
#include "ORBA/Filter/FxVolume.h"
#include "ORBA/HumReduction/fxHumReduct.h"
#include "ORBA/NoiseGate/fxISPDecimatorG.h"
#include "ORBA/NoiseGate/FxNoiseFilterBasic.h"
#include "ORBA2/Compressor/FxAdvComp.h"
#include "ORBA2/Compressor/fxThreeBandComp.h"
#include "ORBA2/Filter/fxManleyPultecEQOrba2.h"
#include "ORBA2/Filter/fxPresonusEQ3B.h"
#include "ORBA2/GuitarModeling/fxGuitarModeling.h"
#include "ORBA2/GuitarModeling/fxGuitarModelingSimple.h"
#include "ToneMatching/CombineFIR.h"
#include "ToneMatching/FIRDataCheck.h"
#include "ToneMatching/ToneMatching.h"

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
    // Drive pedals.
    reg<fxDistortionTS9>("DistortionTS9");
    reg<fxFuzz>("Fuzz");
    reg<fxOverdrive>("Overdrive");
    reg<FxBooster>("Booster");
    reg<FxProCoRat>("ProCoRat");
    reg<FxMetalZoneMT2>("MetalZoneMT2");
    reg<fxSansamp>("Sansamp");
    reg<fxBassBigMuff>("BassBigMuff");
    reg<fxBrassMaster>("MaestroBassmaster");
    reg<fxOverdriveOrlo>("OverdriveOrlo");
    reg<fxDistortionBrann>("DistortionBrann");
    reg<FxBoosterTreble>("TrebleBooster");
    reg<fxBigMuff>("GuitarMuff");
    reg<fxDistortionOCD>("SABdriver");
    // First-generation equalisers, wahs and envelope filters.
    reg<fxEQAttack>("AttackEQ");
    reg<FxAutoWah>("AutoWah01");
    reg<FxCryWah>("CryWah");
    reg<FxQtron>("QTron");
    reg<FxMuTron>("MuTron");
    reg<fxGraphicalEQ7>("GraphicalEQ7");
    reg<fxPQ4Orlo>("PQ4Orlo");
    reg<fxAcousticEQ>("AcousticEQ");
    reg<FxRevbRoom>("RevbRoom");
    reg<fxDummy>("Dummy");
    // Equalisers.
    reg<FxPreEQ>("PreEQ");
    reg<FxPostEQ>("PostEQ");

    // Fixed amplifier models, in the table's order.
    reg<ampPlexi>("Plexi");
    reg<ampJCM800>("JCM800");
    reg<ampJCM900>("JCM900");
    reg<ampBogner>("Bogner");
    reg<ampRectifier>("Rectifier");
    reg<ampLaneyGH50>("LaneyGH50");
    reg<ampHiwatt103>("Hiwatt103");
    reg<ampTwinNewCtrl>("BriskoDesktop.Twin");
    reg<ampRectifierNewCtrl>("BriskoDesktop.Rectifier");
    reg<ampPlexiNewCtrl>("BriskoDesktop.Plexi");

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
    reg<ToneMatching>("mivo.toneMatching");
    reg<FIRDataCheck>("mivo.BinaryDataCheck");
    reg<FxRevbRoomSmall>("mivo.roomControl");
    reg<FxRevbMIVO>("mivo.roomControlDesktop");
    reg<mivoIRLoader>("mivo.IRLoader");
    reg<CombineFIR>("mivo.combineFIR");
    reg<mivoCabAMCombine>("mivo.CabAMCombine");
    reg<mivoEQ5>("mivo.eq5");
    reg<mivoPreampBlues>("mivo.bluespreamp");
    reg<mivoPowerampBlues>("mivo.bluespoweramp");
    reg<mivoAmp2Cab>("mivo.cab2");
    reg<mivoAmp2Celestion>("mivo.cab2celestion");
    reg<FxFreeverbDnSample>("mivo.reverb");
    reg<fxDummy>("mivo.filter");
    reg<fxDummy>("mivo.postdistortion");
    reg<fxDummy>("mivo.predistortion");

    // "ORBA.": second-generation pedals.
    // Volume, noise and hum reduction, equalisers.
    reg<FxVolume>("ORBA.Volume");
    reg<fxHumReduct>("ORBA.HumReduct");
    reg<fxISPDecimatorG>("ORBA.ISPDecimator");
    reg<FxNoiseFilterBasic>("ORBA.NoiseFilter");
    reg<fxAcousticEQOrba>("ORBA.AcousticEQ");
    reg<fxManleyPultecEQ>("ORBA.ManleyEQ");

    // "TRV.": third-generation pedals and the second generation's second ids.
    // Volume, noise and hum reduction, equalisers.
    reg<fxManleyPultecEQOrba2>("TRV.ManleyEQ");
    reg<fxPresonusEQ3B>("TRV.EQ3B");
    reg<fxISPDecimatorG>("TRV.ISPDecimator");
    reg<FxNoiseFilterBasic>("TRV.NoiseFilter");
    reg<FxVolume>("TRV.Volume");
    reg<fxAcousticEQOrba>("TRV.AcousticEQ");
    reg<fxHumReduct>("TRV.HumReduct");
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
    // Guitar-to-guitar modelling.
    reg<fxGuitarModeling>("TRV.GuitarModeling");
    reg<fxGuitarModelingSimple>("TRV.GuitarModelingSimple");
}
} // namespace DSPLib
