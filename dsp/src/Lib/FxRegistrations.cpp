// The one place that names the concrete effect classes: every effect id with
// its class, in registration order, grouped as the id families are.
// An id is added here in the same change as its class.
#include "Lib/FxRegistry.h"

#include "Amp/ampAcoustic/ampAcoustic.h"
#include "Amp/ampAcoustic/ampAcousticImg.h"
#include "Amp/ampAcoustic/ampAcousticImgAura.h"
#include "Amp/ampAcoustic/ampAcousticPro.h"
#include "Amp/ampAcoustic/ampAcousticSimOrba.h"
#include "Amp/ampBass/ampAD200.h"
#include "Amp/ampBass/ampAcoustic360.h"
#include "Amp/ampBass/ampB15.h"
#include "Amp/ampBass/ampGK700.h"
#include "Amp/ampBass/ampGK800.h"
#include "Amp/ampBass/ampPoweramp.h"
#include "Amp/ampBass/ampRedhead.h"
#include "Amp/ampBass/ampSVT.h"
#include "Amp/ampBass/ampSuperBassman.h"
#include "Amp/ampGuitar/ampAC30TB.h"
#include "Amp/ampGuitar/ampAD30.h"
#include "Amp/ampGuitar/ampBassman.h"
#include "Amp/ampGuitar/ampBogner.h"
#include "Amp/ampGuitar/ampDeluxe57.h"
#include "Amp/ampGuitar/ampDeluxe65.h"
#include "Amp/ampGuitar/ampDrZ.h"
#include "Amp/ampGuitar/ampENGL.h"
#include "Amp/ampGuitar/ampENGLBrann.h"
#include "Amp/ampGuitar/ampENGLOrlo.h"
#include "Amp/ampGuitar/ampEVH.h"
#include "Amp/ampGuitar/ampEVHBrann.h"
#include "Amp/ampGuitar/ampGurusClean.h"
#include "Amp/ampGuitar/ampGurusCrunch.h"
#include "Amp/ampGuitar/ampGurusSexy.h"
#include "Amp/ampGuitar/ampHiwatt103.h"
#include "Amp/ampGuitar/ampJC120.h"
#include "Amp/ampGuitar/ampJC120Orlo.h"
#include "Amp/ampGuitar/ampJCM800.h"
#include "Amp/ampGuitar/ampJCM900.h"
#include "Amp/ampGuitar/ampLaneyGH50.h"
#include "Amp/ampGuitar/ampMatchlessDC30.h"
#include "Amp/ampGuitar/ampPlexi.h"
#include "Amp/ampGuitar/ampPlexiNewCtrl.h"
#include "Amp/ampGuitar/ampRectifier.h"
#include "Amp/ampGuitar/ampRectifierNewCtrl.h"
#include "Amp/ampGuitar/ampRectifierTesk.h"
#include "Amp/ampGuitar/ampTwin.h"
#include "Amp/ampGuitar/ampTwinNewCtrl.h"
#include "Amp/ampGuitar/ampTwinTesk.h"
#include "Amp/ampGuitarTRV/ampAcousticImgTRV.h"
#include "Amp/ampGuitarTRV/ampAcousticSimTRV.h"
#include "Amp/ampGuitarTRV/ampENGLBrannTRV.h"
#include "Amp/ampGuitarTRV/ampENGLOrloTRV.h"
#include "Amp/ampGuitarTRV/ampEvhBrannTRV.h"
#include "Amp/ampGuitarTRV/ampJC120OrloTRV.h"
#include "Amp/ampGuitarTRV/ampRectifierTeskTRV.h"
#include "Amp/ampGuitarTRV/ampTwinTeskTRV.h"
#include "Common/Distortion/FxBoosterTreble.h"
#include "Common/Distortion/fxSansamp.h"
#include "Common/Modulation/FxCryWah.h"
#include "Common/Modulation/FxMuTron.h"
#include "Fx/Delay/FxDelayDM2.h"
#include "Fx/Delay/FxDelayEchoFilt.h"
#include "Fx/Delay/FxDelayMono.h"
#include "Fx/Delay/FxDelayMultiHead.h"
#include "Fx/Delay/FxDelayRE201.h"
#include "Fx/Delay/FxDelayReverse.h"
#include "Fx/Delay/FxDelayTesk.h"
#include "Fx/Diagnose/fxDummy.h"
#include "Fx/Distortion/FxBooster.h"
#include "Fx/Distortion/FxMetalZoneMT2.h"
#include "Fx/Distortion/FxProCoRat.h"
#include "Fx/Distortion/fxBassBigMuff.h"
#include "Fx/Distortion/fxBigMuff.h"
#include "Fx/Distortion/fxBrassMaster.h"
#include "Fx/Distortion/fxDistortionBrann.h"
#include "Fx/Distortion/fxDistortionOCD.h"
#include "Fx/Distortion/fxDistortionTS9.h"
#include "Fx/Distortion/fxFuzz.h"
#include "Fx/Distortion/fxOverdrive.h"
#include "Fx/Distortion/fxOverdriveOrlo.h"
#include "Fx/Misc/FxBassOctave.h"
#include "Fx/Misc/FxBlueComp.h"
#include "Fx/Misc/FxHpfPro.h"
#include "Fx/Misc/FxLA2AComp.h"
#include "Fx/Misc/FxNoiseFilter.h"
#include "Fx/Misc/FxOctave.h"
#include "Fx/Misc/FxPostEQ.h"
#include "Fx/Misc/FxPreEQ.h"
#include "Fx/Misc/fxAcousticEQ.h"
#include "Fx/Misc/fxCompressor.h"
#include "Fx/Misc/fxEQAttack.h"
#include "Fx/Misc/fxGraphicalEQ7.h"
#include "Fx/Misc/fxHumReduction.h"
#include "Fx/Misc/fxMivoAmpNoisegate.h"
#include "Fx/Misc/fxNoisegate.h"
#include "Fx/Misc/fxNoisegateBrann.h"
#include "Fx/Misc/fxPQ4Orlo.h"
#include "Fx/Misc/fxWhammy.h"
#include "Fx/Modulation/FxAutoWah.h"
#include "Fx/Modulation/FxChorusAnalog.h"
#include "Fx/Modulation/FxChorusCloner.h"
#include "Fx/Modulation/FxChorusTesk.h"
#include "Fx/Modulation/FxFlanger.h"
#include "Fx/Modulation/FxLeslie.h"
#include "Fx/Modulation/FxMicroVibe.h"
#include "Fx/Modulation/FxPhaser.h"
#include "Fx/Modulation/FxQtron.h"
#include "Fx/Modulation/FxTremolo.h"
#include "Fx/Modulation/FxTremoloTremulator.h"
#include "Fx/Modulation/FxUniVibe.h"
#include "Fx/Modulation/FxVibrato.h"
#include "Fx/Reverb/Freeverb/FxFreeverb.h"
#include "Fx/Reverb/Freeverb/FxFreeverbDnSample.h"
#include "Fx/Reverb/Freeverb/FxRevbAcoustic.h"
#include "Fx/Reverb/Freeverb/FxRevbMIVO.h"
#include "Fx/Reverb/Freeverb/FxRevbRoom.h"
#include "Fx/Reverb/Freeverb/FxRevbRoomSmall.h"
#include "Fx/Reverb/Freeverb/fxFreeverbSpring.h"
#include "Mastering/fxDithering.h"
#include "Mastering/fxLinearPhaseEQ.h"
#include "Mastering/fxMultiComp.h"
#include "Mastering/fxReverbMS.h"
#include "Mastering/fxStereoImaging.h"
#include "MivoDelay/DelayModule/fxMivoDelayMultiHead.h"
#include "MivoDelay/DelayModule/fxMivoDelayPingPong.h"
#include "MivoDelay/DelayModule/fxMivoDelayReverse.h"
#include "MivoDelay/DelayModule/fxMivoDelayStandard.h"
#include "MivoDelay/DelayModule/fxMivoDelayTape.h"
#include "MivoDelay/fxMivoDelayCustomBeat.h"
#include "MivoDelay/fxMivoDelayToneStage.h"
#include "MivoDelay/fxMivoPedalPower.h"
#include "MivoDelay/fxMivoPedalSideChainMixer.h"
#include "MivoDistortion/fxMivoDistEQ.h"
#include "MivoDistortion/fxMivoDistFilter.h"
#include "MivoDistortion/fxMivoDistGEQ.h"
#include "MivoDistortion/fxMivoDistPostDist.h"
#include "MivoDistortion/fxMivoDistPower.h"
#include "MivoDistortion/fxMivoDistPreDist.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Chorus.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Flanger.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Phaser.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Rotary.h"
#include "MivoModulation/ModulationModule/fxMivoMod1Vibrato.h"
#include "MivoModulation/ModulationModule/fxMivoMod2AutoSwell.h"
#include "MivoModulation/ModulationModule/fxMivoMod2Pan.h"
#include "MivoModulation/ModulationModule/fxMivoMod2RingMod.h"
#include "MivoModulation/ModulationModule/fxMivoMod2Tremolo.h"
#include "ORBA/Compressor/FxBassComp.h"
#include "ORBA/Compressor/FxBlueCompOrba.h"
#include "ORBA/Compressor/FxComp.h"
#include "ORBA/Compressor/FxCompRack.h"
#include "ORBA/Compressor/FxRedComp.h"
#include "ORBA/Compressor/fxBBEOpticalComp.h"
#include "ORBA/Compressor/fxKeeleyComp.h"
#include "ORBA/Compressor/fxLA2AComp.h"
#include "ORBA/Delay/FxDelayBasic.h"
#include "ORBA/Delay/FxDelayDM3.h"
#include "ORBA/Delay/FxDelayEchoTape.h"
#include "ORBA/Delay/FxPingPongDelay.h"
#include "ORBA/Delay/FxReverseDelay.h"
#include "ORBA/Delay/fxDelayEchoplex.h"
#include "ORBA/Delay/fxDelayMemoryMan.h"
#include "ORBA/Distortion/FxAcousticPreamp.h"
#include "ORBA/Distortion/FxBoosterBasic.h"
#include "ORBA/Distortion/FxDsOne.h"
#include "ORBA/Distortion/FxTS9.h"
#include "ORBA/Distortion/FxTrebleBooster.h"
#include "ORBA/Distortion/RogerMayer/fxRMAxis.h"
#include "ORBA/Distortion/RogerMayer/fxRMOctavia.h"
#include "ORBA/Distortion/RogerMayer/fxRMOctaviaClassic.h"
#include "ORBA/Distortion/RogerMayer/fxRMPage1Classic.h"
#include "ORBA/Distortion/RogerMayer/fxRMSpitfire.h"
#include "ORBA/Distortion/RogerMayer/fxRMVoodoo1.h"
#include "ORBA/Distortion/RogerMayer/fxRMVoodooAxe.h"
#include "ORBA/Distortion/RogerMayer/fxRMVoodooBlues.h"
#include "ORBA/Distortion/fxBKTubeDriver.h"
#include "ORBA/Distortion/fxBassDIDrive.h"
#include "ORBA/Distortion/fxBassDeluxe.h"
#include "ORBA/Distortion/fxDistortionBasic.h"
#include "ORBA/Distortion/fxFulltoneOCD.h"
#include "ORBA/Distortion/fxFuzzBasic.h"
#include "ORBA/Distortion/fxHarmonixBigMuff.h"
#include "ORBA/Distortion/fxKlonCentaur.h"
#include "ORBA/Distortion/fxOverdrivePro.h"
#include "ORBA/Distortion/fxPSA1.h"
#include "ORBA/Distortion/fxShredMaster.h"
#include "ORBA/Distortion/fxSparkBooster.h"
#include "ORBA/Distortion/fxVoxV810ValveTone.h"
#include "ORBA/Distortion/fxZvexFuzzFactory.h"
#include "ORBA/Filter/FxBassEQ.h"
#include "ORBA/Filter/FxCryWahOrba.h"
#include "ORBA/Filter/FxEQ10.h"
#include "ORBA/Filter/FxEQ4.h"
#include "ORBA/Filter/FxEQ6.h"
#include "ORBA/Filter/FxVolume.h"
#include "ORBA/Filter/fxAcousticEQOrba.h"
#include "ORBA/Filter/fxManleyPultecEQ.h"
#include "ORBA/HumReduction/fxHumReduct.h"
#include "ORBA/Modulation/FxAcousticChorus.h"
#include "ORBA/Modulation/FxBassChorus.h"
#include "ORBA/Modulation/FxBassEnvelopeFilter.h"
#include "ORBA/Modulation/FxBassOctaver.h"
#include "ORBA/Modulation/FxChorusStereo.h"
#include "ORBA/Modulation/FxDemeterTremulatorTremolo.h"
#include "ORBA/Modulation/FxFlangerPro.h"
#include "ORBA/Modulation/FxFlangerStereo.h"
#include "ORBA/Modulation/FxMoogRingModulator.h"
#include "ORBA/Modulation/FxMuTronIII.h"
#include "ORBA/Modulation/FxOctaver.h"
#include "ORBA/Modulation/FxOrangePhaser.h"
#include "ORBA/Modulation/FxPhaserPro.h"
#include "ORBA/Modulation/FxSmallCloneChorus.h"
#include "ORBA/Modulation/FxStereoChorusRack.h"
#include "ORBA/Modulation/FxTremoloStereo.h"
#include "ORBA/Modulation/FxUnivoxUniVibe.h"
#include "ORBA/Modulation/FxVoodooMicroVibe.h"
#include "ORBA/Modulation/fxBossCE1Chorus.h"
#include "ORBA/Modulation/fxDigitechWhammy.h"
#include "ORBA/Modulation/fxEVH117Flanger.h"
#include "ORBA/Modulation/fxMoogMF103Phaser.h"
#include "ORBA/Modulation/fxMutronPhaserII.h"
#include "ORBA/Modulation/fxPOG2PolyOctaver.h"
#include "ORBA/NoiseGate/FxNoiseFilterBasic.h"
#include "ORBA/NoiseGate/fxISPDecimatorG.h"
#include "ORBA/NoiseGate/fxNoisegateBasic.h"
#include "ORBA/Reverb/FDNReverb/FxReverbProRack.h"
#include "ORBA/Reverb/Freeverb/FxDigitalReverb.h"
#include "ORBA/Reverb/Freeverb/FxRevbAcousticOrba.h"
#include "ORBA/Reverb/Freeverb/fxAmbientReverb.h"
#include "ORBA/Reverb/SpringReverb/Fx63Spring.h"
#include "ORBA/Reverb/SpringReverb/fxRCM2RDualSpring.h"
#include "ORBA/System/fxMixer.h"
#include "ORBA/System/fxSplitter.h"
#include "ORBA2/Compressor/FxAdvComp.h"
#include "ORBA2/Compressor/fxThreeBandComp.h"
#include "ORBA2/Delay/FxDelayDM3Orba2.h"
#include "ORBA2/Delay/FxDelayEchoTapeOrba2.h"
#include "ORBA2/Delay/FxDelayHarmonizer.h"
#include "ORBA2/Delay/FxJHSPantherCubV2.h"
#include "ORBA2/Delay/FxMegaTapDelay.h"
#include "ORBA2/Delay/fxDelayEchoplexOrba2.h"
#include "ORBA2/Delay/fxEchorecDelay.h"
#include "ORBA2/Delay/fxTimeModeler.h"
#include "ORBA2/Distortion/FxDsOneOrba2.h"
#include "ORBA2/Distortion/FxJHSAngryCharlieV3.h"
#include "ORBA2/Distortion/FxJHSCrayon.h"
#include "ORBA2/Distortion/FxJHSMoonShineV2.h"
#include "ORBA2/Distortion/FxJHSMorningGloryV4.h"
#include "ORBA2/Distortion/FxJHSSuperBoltV2.h"
#include "ORBA2/Distortion/FxTrebleBoosterOrba2.h"
#include "ORBA2/Distortion/fxBKTubeDriverOrba2.h"
#include "ORBA2/Distortion/fxFulltoneOCDOrba2.h"
#include "ORBA2/Distortion/fxFuzzBasicOrba2.h"
#include "ORBA2/Distortion/fxFuzzModeler.h"
#include "ORBA2/Distortion/fxHarmonixBigMuffOrba2.h"
#include "ORBA2/Distortion/fxKlonCentaurOrba2.h"
#include "ORBA2/Distortion/fxShredMasterOrba2.h"
#include "ORBA2/Filter/FxWahHD.h"
#include "ORBA2/Filter/fxManleyPultecEQOrba2.h"
#include "ORBA2/Filter/fxPresonusEQ3B.h"
#include "ORBA2/GuitarModeling/fxGuitarModeling.h"
#include "ORBA2/GuitarModeling/fxGuitarModelingSimple.h"
#include "ORBA2/Modulation/FxFlangerProOrba2.h"
#include "ORBA2/Modulation/FxJHSKodiak.h"
#include "ORBA2/Modulation/FxSmallCloneChorusOrba2.h"
#include "ORBA2/Modulation/FxUnivoxUniVibeOrba2.h"
#include "ORBA2/Modulation/FxVoodooMicroVibeOrba2.h"
#include "ORBA2/Modulation/fxBossCE1ChorusOrba2.h"
#include "ORBA2/Modulation/fxRotaryRack.h"
#include "ORBA2/Modulation/fxTriChorus.h"
#include "ORBA2/Reverb/SpringReverb/Fx63SpringOrba2.h"
#include "ORBA2/Reverb/SpringReverb/FxSpringReverbHD.h"
#include "ORBA2/Synth/FxGuitarSynth.h"
#include "ORBA2/System/fxAutoGain.h"
#include "ORBA2/System/fxMiddleFxInputRouting.h"
#include "ORBA2/System/fxMiddleFxOutputRouting.h"
#include "ORBA2/System/fxMixerStereoOut.h"
#include "ToneMatching/CombineFIR.h"
#include "ToneMatching/FIRDataCheck.h"
#include "ToneMatching/ToneMatching.h"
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
// Makes one FxFactory for T and hands its ownership to registerFactory together with the id. T is
// spelled out at each call because the argument gives nothing to deduce it from, and the header of
// T has to be among the includes above. A class registered under two ids gets two separate
// factories of the same type, as FxOctaver does for "ORBA.Octaver" and "TRV.Octaver". The id
// travels as a plain pointer; the calls below pass string literals, which live as long as the
// program.
template <typename T>
void reg(const char* id)
{
    registerFactory(id, std::make_unique<FxFactory<T>>());
}
} // namespace

// Registers the whole list in one straight run without conditions, so the order of the lines is
// the order of registration. A class may appear on several lines, but each id appears once, and a
// new line needs an id not yet in the list. Families often share a suffix, and then the prefix
// alone picks the class: "Fuzz", "ORBA.Fuzz" and "TRV.Fuzz" register fxFuzz, fxFuzzBasic and
// fxFuzzBasicOrba2. There is no once-only flag here, so every call passes the full list again.
void registerAllEffects()
{
    // Plain ids: first-generation pedals and the pass-through.
    // Drive pedals.
    reg<fxDistortionTS9>("DistortionTS9");
    reg<fxFuzz>("Fuzz");
    reg<fxOverdrive>("Overdrive");
    // The plain id has a class of its own, while "ORBA.Booster" and "TRV.Booster" both register
    // FxBoosterBasic.
    reg<FxBooster>("Booster");
    reg<FxProCoRat>("ProCoRat");
    reg<FxMetalZoneMT2>("MetalZoneMT2");
    reg<fxSansamp>("Sansamp");
    reg<fxBassBigMuff>("BassBigMuff");
    // Id and class name differ here, so a search for one does not lead to the other. The string is
    // what the registry receives: renaming the class leaves the id as it is, while editing the
    // string registers a different id.
    reg<fxBrassMaster>("MaestroBassmaster");
    reg<fxOverdriveOrlo>("OverdriveOrlo");
    reg<fxDistortionBrann>("DistortionBrann");
    // Three classes stand behind this suffix: FxBoosterTreble here, FxTrebleBooster for
    // "ORBA.TrebleBooster" and FxTrebleBoosterOrba2 for "TRV.TrebleBooster". The first two names
    // hold the same words in swapped order, so check which one a line uses before editing it.
    reg<FxBoosterTreble>("TrebleBooster");
    reg<fxBigMuff>("GuitarMuff");
    // The id shares no word with its class. The two ids that end in "FulltoneOCD" register other
    // classes, so they are not aliases of this one.
    reg<fxDistortionOCD>("SABdriver");
    // Noise gates, the hiss filter and the bass high-pass.
    reg<fxNoisegate>("Noisegate");
    // Only the plain id uses FxNoiseFilter; both prefixed "NoiseFilter" ids register
    // FxNoiseFilterBasic.
    reg<FxNoiseFilter>("NoiseFilter");
    reg<fxNoisegateBrann>("NoisegateBrann");
    // The capitals of this id cannot be worked out from the class name, so copy the string instead
    // of rebuilding it. "QTron" for FxQtron is a similar case.
    reg<FxHpfPro>("HPFPRObass");
    // First-generation equalisers, wahs and envelope filters.
    reg<fxEQAttack>("AttackEQ");
    // The "01" belongs to the id and not to the class name. "Vibrato01" and "Leslie01" are the
    // other two ids with this ending.
    reg<FxAutoWah>("AutoWah01");
    reg<FxCryWah>("CryWah");
    reg<FxQtron>("QTron");
    reg<FxMuTron>("MuTron");
    reg<fxGraphicalEQ7>("GraphicalEQ7");
    reg<fxPQ4Orlo>("PQ4Orlo");
    reg<fxAcousticEQ>("AcousticEQ");
    reg<FxRevbRoom>("RevbRoom");
    // The id turns round the word order of the class name. Its prefixed forms,
    // "ORBA.AcousticReverb" and "TRV.AcousticReverb", share another class, FxRevbAcousticOrba.
    reg<FxRevbAcoustic>("AcousticReverb");
    // This class is registered four times: here and as "mivo.filter", "mivo.postdistortion" and
    // "mivo.predistortion". A change to fxDummy therefore shows under all four ids, and giving one
    // of them a real effect means changing the class on that line only.
    reg<fxDummy>("Dummy");
    // Equalisers.
    reg<FxPreEQ>("PreEQ");
    reg<FxPostEQ>("PostEQ");
    // Compressors.
    reg<fxCompressor>("Compressor");
    // FxLA2AComp and fxLA2AComp are two classes whose names differ only in the case of the first
    // letter. This line takes the one from Fx/Misc; "ORBA.LA2A" and "TRV.LA2A" take the one from
    // ORBA/Compressor. Both names compile on either line, so a slip in that letter would swap the
    // effect without an error.
    reg<FxLA2AComp>("LA2AComp");
    reg<FxBlueComp>("BlueComp");
    // First-generation modulation.
    reg<FxChorusCloner>("Cloner");
    // The id is spelled with an "o" where the class has a "u". "ORBA.Tremulator" and
    // "TRV.Tremulator" keep the "u" and register a different class, so the spelling matters as
    // much as the prefix.
    reg<FxTremoloTremulator>("Tremolator");
    // "MiniVibe" is the id of FxMicroVibe. The ids that do end in "MicroVibe" belong to
    // FxVoodooMicroVibe and FxVoodooMicroVibeOrba2.
    reg<FxMicroVibe>("MiniVibe");
    reg<FxChorusAnalog>("ChorusAnalog");
    reg<FxTremolo>("Tremolo");
    reg<FxFlanger>("Flanger");
    reg<FxPhaser>("Phaser");
    reg<FxVibrato>("Vibrato01");
    reg<FxLeslie>("Leslie01");
    reg<FxUniVibe>("UniVibe");
    reg<FxChorusTesk>("ChorusTesk");
    // First-generation pitch pedals and reverbs, and the second generation's octaver.
    reg<FxOctave>("Octave");
    reg<fxWhammy>("Whammy");
    // FxBassOctave, without a final "r", is used by this line only. FxBassOctaver is a separate
    // class, registered as "ORBA.BassOctaver" and "TRV.BassOctaver".
    reg<FxBassOctave>("BassOctaveEBS");
    // The id has a capital "V" that the class name lacks. "mivo.reverb" registers
    // FxFreeverbDnSample, so the two ids do not create the same effect.
    reg<FxFreeverb>("FreeVerb");
    // Registers the effect whose four parameters are Room, Mix, Tone and Reserved. The ids ending
    // in "63Spring", "DualSpring" and "SpringReverbHD" lead to other classes.
    reg<fxFreeverbSpring>("SpringReverb");
    // These two prefixed ids stand among the plain ones, so someone reading only the "ORBA." and
    // "TRV." groups below will not find them. Both register FxOctaver, which is not the FxOctave
    // of the plain "Octave" id.
    reg<FxOctaver>("ORBA.Octaver");
    reg<FxOctaver>("TRV.Octaver");

    // Fixed amplifier models, in the table's order.
    reg<ampJC120>("RolandJC120");
    // Four classes carry this name: ampTwin here, ampTwinTesk for "TwinTesk", ampTwinTeskTRV for
    // "TRV.TwinTesk" and ampTwinNewCtrl for "BriskoDesktop.Twin". The Rectifier models are split
    // over four ids in the same way, so an edit to one class should be matched to the exact id it
    // is meant for.
    reg<ampTwin>("Twin");
    reg<ampDeluxe57>("Deluxe57");
    reg<ampDeluxe65>("Deluxe65");
    reg<ampBassman>("Bassman");
    // This is the one id in the list that contains a space. Code that splits or trims ids must
    // keep it whole, and the class name gives no hint of it.
    reg<ampAC30TB>("AC Boost");
    reg<ampPlexi>("Plexi");
    reg<ampJCM800>("JCM800");
    reg<ampJCM900>("JCM900");
    reg<ampAD30>("OrangeAD30");
    reg<ampBogner>("Bogner");
    reg<ampRectifier>("Rectifier");
    reg<ampEVH>("EVH");
    reg<ampMatchlessDC30>("MatchlessDC30");
    reg<ampDrZ>("DrZ");
    reg<ampENGL>("ENGL");
    reg<ampLaneyGH50>("LaneyGH50");
    reg<ampHiwatt103>("Hiwatt103");
    reg<ampENGLOrlo>("ENGLOrlo");
    reg<ampJC120Orlo>("JC120Orlo");
    // The id is written "Evh" although the class has "EVH", and the plain model above uses "EVH"
    // in both places. "TRV.EvhBrann" follows the spelling of this line.
    reg<ampEVHBrann>("EvhBrann");
    reg<ampENGLBrann>("ENGLBrann");
    reg<ampTwinTesk>("TwinTesk");
    reg<ampRectifierTesk>("RectifierTesk");
    reg<ampGurusSexy>("SexyChannel");
    reg<ampGurusCrunch>("CrunchChannel");
    reg<ampGurusClean>("LeadChannel");
    // The three ids with this prefix reuse a plain amplifier id after the dot but register a
    // NewCtrl class: "Plexi" gives ampPlexi, while "BriskoDesktop.Plexi" gives ampPlexiNewCtrl.
    // Leaving out the prefix therefore names another registered effect and not an unknown id.
    reg<ampTwinNewCtrl>("BriskoDesktop.Twin");
    reg<ampRectifierNewCtrl>("BriskoDesktop.Rectifier");
    reg<ampPlexiNewCtrl>("BriskoDesktop.Plexi");
    // The bass models.
    reg<ampPoweramp>("PowerAmp");
    reg<ampRedhead>("RedHead");
    reg<ampSVT>("SVT");
    reg<ampB15>("B15");
    reg<ampGK800>("GK800");
    reg<ampAD200>("OrangeAD200");
    // The id adds "RBII" to what the class name says, just as "OrangeAD200" adds a word to
    // ampAD200. Neither id can be derived from its class.
    reg<ampGK700>("GK700RBII");
    reg<ampSuperBassman>("SuperBassman");
    reg<ampAcoustic360>("Acoustic360");
    // The acoustic guitar models.
    reg<ampAcoustic>("Acoustic");
    reg<ampAcousticPro>("AcousticPro");
    reg<ampAcousticImg>("AcousticImg");
    // The prefixed acoustic models sit here with the plain ones and not in their prefix groups.
    // Unlike many pedals below, the "ORBA." and "TRV." forms do not share a class:
    // "TRV.AcousticImgAura" registers ampAcousticImgTRV, whose name leaves out "Aura", and the two
    // "AcousticSim" ids also have one class each.
    reg<ampAcousticImgAura>("ORBA.AcousticImgAura");
    reg<ampAcousticSimOrba>("ORBA.AcousticSim");
    reg<ampAcousticImgTRV>("TRV.AcousticImgAura");
    reg<ampAcousticSimTRV>("TRV.AcousticSim");

    // "mivo.": amplifier-building blocks, the amp's gate, room, tone matching and placeholders.
    reg<mivoPreamp>("mivo.preamp");
    reg<mivoEQ>("mivo.eq");
    reg<mivoPeaveyEQ>("mivo.peaveyeq");
    reg<mivoPoweramp>("mivo.poweramp");
    // The id names only the tone stack; the rest of the class name does not appear in it.
    reg<mivoTonestackReorderParameter>("mivo.tonestack");
    reg<mivoTransformer>("mivo.transformer");
    reg<mivoCab>("mivo.cab");
    // Each voicing is a preamp and a power amp registered as two separate ids, and the id puts the
    // voicing first where the class puts it last: mivoPreampGlassy becomes "mivo.glassypreamp".
    // Glassy, crunch, metal and bass follow one another here, while the blues pair stands further
    // down after "mivo.eq5".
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
    // RunBinaryDataCheck creates its effect with exactly this string. If the id changes here, it
    // has to change there too, or the check will ask for an id this list no longer provides.
    reg<FIRDataCheck>("mivo.BinaryDataCheck");
    // The two room controls are separate classes, FxRevbRoomSmall here and FxRevbMIVO for the
    // "Desktop" id. The plain "RevbRoom" registers a third, FxRevbRoom.
    reg<FxRevbRoomSmall>("mivo.roomControl");
    reg<FxRevbMIVO>("mivo.roomControlDesktop");
    // fxHumReduction serves this id alone; "ORBA.HumReduct" and "TRV.HumReduct" share fxHumReduct,
    // a different class with a shorter name.
    reg<fxHumReduction>("mivo.humReduction");
    reg<mivoIRLoader>("mivo.IRLoader");
    reg<CombineFIR>("mivo.combineFIR");
    reg<mivoCabAMCombine>("mivo.CabAMCombine");
    reg<mivoEQ5>("mivo.eq5");
    reg<mivoPreampBlues>("mivo.bluespreamp");
    reg<mivoPowerampBlues>("mivo.bluespoweramp");
    // The "2" moves from the middle of the class name to the end of "cab". The unnumbered
    // "mivo.cab" is mivoCab, so both cabinet classes stay available side by side.
    reg<mivoAmp2Cab>("mivo.cab2");
    reg<mivoAmp2Celestion>("mivo.cab2celestion");
    reg<FxFreeverbDnSample>("mivo.reverb");
    // These three ids keep their names registered while the class behind them is the pass-through
    // one, so asking for them finds a factory like any other id.
    reg<fxDummy>("mivo.filter");
    reg<fxDummy>("mivo.postdistortion");
    reg<fxDummy>("mivo.predistortion");

    // "mastering.": the mastering chain.
    reg<fxMultiComp>("mastering.multiComp");
    reg<fxStereoImaging>("mastering.stereoImaging");
    reg<fxLinearPhaseEQ>("mastering.linearPhaseEQ");
    // The case after the dot is not uniform in this family: "Dithering" and "Reverb" start with a
    // capital, the three ids before them with a small letter.
    reg<fxDithering>("mastering.Dithering");
    reg<fxReverbMS>("mastering.Reverb");

    // "ORBA.": second-generation pedals.
    // Volume, noise and hum reduction, equalisers.
    reg<FxVolume>("ORBA.Volume");
    reg<fxHumReduct>("ORBA.HumReduct");
    // This id has a capital "G" in "NoiseGate", unlike the plain "Noisegate" and "mivo.noisegate".
    // Those two register fxNoisegate and fxMivoAmpNoisegate, so three classes cover these
    // spellings.
    reg<fxNoisegateBasic>("ORBA.NoiseGate");
    reg<fxISPDecimatorG>("ORBA.ISPDecimator");
    reg<FxNoiseFilterBasic>("ORBA.NoiseFilter");
    reg<fxAcousticEQOrba>("ORBA.AcousticEQ");
    // fxManleyPultecEQ is used by this id only. "TRV.ManleyEQ" has a class of its own,
    // fxManleyPultecEQOrba2, so a change made here has to be considered separately for that one.
    reg<fxManleyPultecEQ>("ORBA.ManleyEQ");
    // Wahs and envelope filters.
    reg<FxCryWahOrba>("ORBA.CryWah");
    reg<FxMuTronIII>("ORBA.MuTronIII");
    reg<FxBassEnvelopeFilter>("ORBA.BassEnvelopeFilter");
    // Fixed-frequency equalisers and the blue, red and studio compressors, each with its "TRV." id.
    reg<FxEQ6>("ORBA.EQ6");
    reg<FxEQ4>("ORBA.EQ4");
    reg<FxEQ10>("ORBA.EQ10");
    reg<FxBassEQ>("ORBA.BassEQ");
    // "Compressor" is another shared suffix: the plain id registers fxCompressor, while this id
    // and its "TRV." form register FxComp.
    reg<FxComp>("ORBA.Compressor");
    reg<FxRedComp>("ORBA.RedComp");
    reg<FxBlueCompOrba>("ORBA.BlueComp");
    // From here the seven classes above come again in the same order under "TRV.", each one seven
    // lines below its "ORBA." line. When a class on one side is replaced, its partner keeps the
    // old class unless it is changed too.
    reg<FxEQ6>("TRV.EQ6");
    reg<FxEQ4>("TRV.EQ4");
    reg<FxEQ10>("TRV.EQ10");
    reg<FxBassEQ>("TRV.BassEQ");
    reg<FxComp>("TRV.Compressor");
    reg<FxRedComp>("TRV.RedComp");
    reg<FxBlueCompOrba>("TRV.BlueComp");
    // Drives: the Roger Mayer line, Klon Centaur, basic fuzz, DsOne, BK Tube Driver, ShredMaster.
    reg<fxFuzzBasic>("ORBA.Fuzz");
    // The "ORBA." forms of Fuzz, DsOne, KlonCentaur, BKTubeDriver and ShredMaster keep their own
    // classes. The "TRV." ids with the same endings register the matching Orba2 classes in the
    // drive remodel group, so the two prefixes are not interchangeable for these five.
    reg<FxDsOne>("ORBA.DsOne");
    reg<fxKlonCentaur>("ORBA.KlonCentaur");
    reg<fxBKTubeDriver>("ORBA.BKTubeDriver");
    reg<fxShredMaster>("ORBA.ShredMaster");
    // The eight ids from here to "ORBA.Page1Classic" are the only "ORBA." ids in the list without
    // a "TRV." form. Swapping the prefix, which finds a registered effect for the other "ORBA."
    // ids, finds none for these.
    reg<fxRMAxis>("ORBA.Axis");
    reg<fxRMOctavia>("ORBA.Octavia");
    reg<fxRMSpitfire>("ORBA.Spitfire");
    reg<fxRMVoodoo1>("ORBA.Voodoo1");
    reg<fxRMVoodooAxe>("ORBA.VoodooAxe");
    reg<fxRMVoodooBlues>("ORBA.VoodooBlues");
    // "Octavia" and "OctaviaClassic" are two ids with two classes, so the longer one is not a
    // second name for the shorter.
    reg<fxRMOctaviaClassic>("ORBA.OctaviaClassic");
    reg<fxRMPage1Classic>("ORBA.Page1Classic");
    // Ring modulator and tremolos.
    reg<FxTremoloStereo>("ORBA.TremoloStereo");
    reg<FxDemeterTremulatorTremolo>("ORBA.Tremulator");
    reg<FxMoogRingModulator>("ORBA.MoogRingModulator");
    // Sectioned amplifier models.
    reg<ampENGLOrloTRV>("TRV.ENGLOrlo");
    // Each of the six ids in this group repeats a plain amplifier id behind "TRV." but registers a
    // separate TRV class: "ENGLBrann" creates ampENGLBrann and "TRV.ENGLBrann" creates
    // ampENGLBrannTRV.
    reg<ampENGLBrannTRV>("TRV.ENGLBrann");
    reg<ampEvhBrannTRV>("TRV.EvhBrann");
    reg<ampJC120OrloTRV>("TRV.JC120Orlo");
    reg<ampRectifierTeskTRV>("TRV.RectifierTesk");
    reg<ampTwinTeskTRV>("TRV.TwinTesk");
    // Second-generation overdrive chain and its relatives, each under both ids.
    reg<fxDistortionBasic>("ORBA.Distortion");
    reg<FxTS9>("ORBA.TS9");
    reg<fxOverdrivePro>("ORBA.OverdrivePro");
    reg<fxBassDIDrive>("ORBA.BassDIDrive");
    reg<fxZvexFuzzFactory>("ORBA.FuzzFactory");
    reg<fxPSA1>("ORBA.PSA1");
    // The same six classes return under "TRV.", though not in the same order: fxDistortionBasic
    // opens the "ORBA." run but comes fifth here. Match the lines by class and not by position.
    reg<FxTS9>("TRV.TS9");
    reg<fxOverdrivePro>("TRV.OverdrivePro");
    reg<fxBassDIDrive>("TRV.BassDIDrive");
    reg<fxZvexFuzzFactory>("TRV.FuzzFactory");
    reg<fxDistortionBasic>("TRV.Distortion");
    reg<fxPSA1>("TRV.PSA1");
    // Acoustic preamp, boosters and the gated bass drive under both ids; "TRV.TrebleBooster" is the remodel.
    reg<FxAcousticPreamp>("ORBA.AcousticPreamp");
    reg<FxAcousticPreamp>("TRV.AcousticPreamp");
    reg<fxSparkBooster>("ORBA.SparkBooster");
    reg<fxSparkBooster>("TRV.SparkBooster");
    reg<FxBoosterBasic>("ORBA.Booster");
    reg<FxBoosterBasic>("TRV.Booster");
    reg<fxVoxV810ValveTone>("ORBA.VoxV810");
    reg<fxVoxV810ValveTone>("TRV.VoxV810");
    reg<fxBassDeluxe>("ORBA.BassDeluxe");
    reg<fxBassDeluxe>("TRV.BassDeluxe");
    reg<FxTrebleBooster>("ORBA.TrebleBooster");
    reg<FxTrebleBoosterOrba2>("TRV.TrebleBooster");
    // Reverb pedals and the rack reverb, each under both ids.
    reg<FxRevbAcousticOrba>("ORBA.AcousticReverb");
    reg<FxDigitalReverb>("ORBA.DigitalReverb");
    reg<fxAmbientReverb>("ORBA.AmbientReverb");
    reg<FxReverbProRack>("ORBA.ReverbProRack");
    // The four reverb classes repeat in the order of the "ORBA." lines, so each pair lies four
    // lines apart and shares one class.
    reg<FxRevbAcousticOrba>("TRV.AcousticReverb");
    reg<FxDigitalReverb>("TRV.DigitalReverb");
    reg<fxAmbientReverb>("TRV.AmbientReverb");
    reg<FxReverbProRack>("TRV.ReverbProRack");
    // Spring reverbs: the second generation's tank pedals and the third generation's spring models.
    reg<Fx63Spring>("ORBA.63Spring");
    reg<fxRCM2RDualSpring>("ORBA.DualSpring");
    // Only the dual spring shares its class between the two prefixes. "ORBA.63Spring" and
    // "TRV.63Spring" register Fx63Spring and Fx63SpringOrba2, and "TRV.SpringReverbHD" has no
    // "ORBA." form.
    reg<fxRCM2RDualSpring>("TRV.DualSpring");
    reg<Fx63SpringOrba2>("TRV.63Spring");
    reg<FxSpringReverbHD>("TRV.SpringReverbHD");
    // Flangers, phasers and the tri-chorus, second-generation models under both ids.
    reg<FxOrangePhaser>("ORBA.OrangePhaser");
    reg<FxPhaserPro>("ORBA.PhaserPro");
    reg<FxFlangerStereo>("ORBA.Flanger");
    reg<FxFlangerPro>("ORBA.FlangerPro");
    reg<fxMutronPhaserII>("ORBA.MutronPhaserII");
    // Despite the shared letters, this id belongs to a flanger class and has no link in this list
    // to the amplifier ids that begin with "EVH".
    reg<fxEVH117Flanger>("ORBA.EVH117");
    reg<fxMoogMF103Phaser>("ORBA.MoogMF103Phaser");
    reg<fxTriChorus>("TRV.TriChorus");
    // This is the exception in the group: "TRV.FlangerPro" registers FxFlangerProOrba2, while
    // "ORBA.FlangerPro" keeps FxFlangerPro. The other six "ORBA." ids of the group share their
    // class with the "TRV." id of the same ending.
    reg<FxFlangerProOrba2>("TRV.FlangerPro");
    reg<FxOrangePhaser>("TRV.OrangePhaser");
    reg<FxPhaserPro>("TRV.PhaserPro");
    reg<FxFlangerStereo>("TRV.Flanger");
    reg<fxMutronPhaserII>("TRV.MutronPhaserII");
    reg<fxEVH117Flanger>("TRV.EVH117");
    reg<fxMoogMF103Phaser>("TRV.MoogMF103Phaser");

    // "TRV.": third-generation pedals and the second generation's second ids.
    // Volume, noise and hum reduction, equalisers.
    reg<fxManleyPultecEQOrba2>("TRV.ManleyEQ");
    // Unlike the EQ4, EQ6 and EQ10 ids, this one exists only under "TRV.".
    reg<fxPresonusEQ3B>("TRV.EQ3B");
    // The five lines from here give second ids to classes already registered under "ORBA."; the
    // endings after the dot are the same on both sides.
    reg<fxISPDecimatorG>("TRV.ISPDecimator");
    reg<FxNoiseFilterBasic>("TRV.NoiseFilter");
    reg<FxVolume>("TRV.Volume");
    reg<fxAcousticEQOrba>("TRV.AcousticEQ");
    reg<fxHumReduct>("TRV.HumReduct");
    // Wahs and envelope filters.
    reg<FxWahHD>("TRV.WahHD");
    reg<FxCryWahOrba>("TRV.CryWah");
    reg<FxMuTronIII>("TRV.MuTronIII");
    reg<FxBassEnvelopeFilter>("TRV.BassEnvelopeFilter");
    // The gate is listed after the wahs, apart from the other noise tools. It shares
    // fxNoisegateBasic with "ORBA.NoiseGate".
    reg<fxNoisegateBasic>("TRV.NoiseGate");
    // Drive remodels: Klon Centaur, basic fuzz, DsOne, BK Tube Driver, ShredMaster.
    reg<fxFuzzBasicOrba2>("TRV.Fuzz");
    reg<FxDsOneOrba2>("TRV.DsOne");
    reg<fxKlonCentaurOrba2>("TRV.KlonCentaur");
    reg<fxBKTubeDriverOrba2>("TRV.BKTubeDriver");
    reg<fxShredMasterOrba2>("TRV.ShredMaster");
    // Compressors: "ORBA." pairs with their "TRV." ids, and the "TRV."-only three-band and advanced.
    reg<FxCompRack>("ORBA.CompRack");
    reg<FxBassComp>("ORBA.BassComp");
    reg<fxKeeleyComp>("ORBA.KeeleyComp");
    reg<fxBBEOpticalComp>("ORBA.BBEOpticalComp");
    reg<fxLA2AComp>("ORBA.LA2A");
    // The two "TRV."-only compressors stand between the "ORBA." run and its "TRV." repeat. The
    // five shared classes therefore lie seven lines apart and not five: "ORBA.CompRack" pairs with
    // the line after "TRV.ThreeBandComp".
    reg<FxAdvComp>("TRV.AdvComp");
    reg<fxThreeBandComp>("TRV.ThreeBandComp");
    reg<FxCompRack>("TRV.CompRack");
    reg<FxBassComp>("TRV.BassComp");
    reg<fxKeeleyComp>("TRV.KeeleyComp");
    reg<fxBBEOpticalComp>("TRV.BBEOpticalComp");
    reg<fxLA2AComp>("TRV.LA2A");
    // Ring modulator and tremolos of the second generation.
    reg<FxTremoloStereo>("TRV.TremoloStereo");
    reg<FxDemeterTremulatorTremolo>("TRV.Tremulator");
    reg<FxMoogRingModulator>("TRV.MoogRingModulator");
    // Ensemble choruses and vibes: the acoustic chorus, the CE-1, Small Clone and Uni-Vibe pairs.
    reg<FxAcousticChorus>("ORBA.AcousticChorus");
    reg<FxAcousticChorus>("TRV.AcousticChorus");
    reg<fxBossCE1Chorus>("ORBA.CE1");
    // In this group only the acoustic chorus shares a class across the prefixes. CE1, SmallClone
    // and UniVibe each have an Orba2 class for "TRV.", so their two ids may be changed
    // independently on these lines.
    reg<fxBossCE1ChorusOrba2>("TRV.CE1");
    reg<FxSmallCloneChorus>("ORBA.SmallClone");
    reg<FxSmallCloneChorusOrba2>("TRV.SmallClone");
    reg<FxUnivoxUniVibe>("ORBA.UniVibe");
    reg<FxUnivoxUniVibeOrba2>("TRV.UniVibe");
    // Measured-response drives.
    reg<FxJHSSuperBoltV2>("TRV.SuperBoltV2");
    // The ids drop the "JHS" of their class names but keep the version ending where there is one.
    // Two more classes with that marking are registered elsewhere, as "TRV.Kodiak" and
    // "TRV.PantherCubV2".
    reg<FxJHSMorningGloryV4>("TRV.MorningGloryV4");
    reg<FxJHSMoonShineV2>("TRV.MoonShineV2");
    reg<FxJHSAngryCharlieV3>("TRV.AngryCharlieV3");
    reg<FxJHSCrayon>("TRV.Crayon");
    // The Fulltone OCD pair.
    reg<fxFulltoneOCD>("ORBA.FulltoneOCD");
    reg<fxFulltoneOCDOrba2>("TRV.FulltoneOCD");
    reg<fxHarmonixBigMuff>("ORBA.HarmonixBigMuff");
    // Like the pair before it, this suffix has one class per prefix. The plain "GuitarMuff" and
    // "BassBigMuff" ids add two further classes.
    reg<fxHarmonixBigMuffOrba2>("TRV.HarmonixBigMuff");
    // Pitch pedals and the multi-circuit fuzz.
    reg<fxDigitechWhammy>("ORBA.DigitechWhammy");
    reg<fxPOG2PolyOctaver>("ORBA.POG2PolyOctaver");
    reg<FxBassOctaver>("ORBA.BassOctaver");
    // The three pitch classes are shared by both prefixes, in the same order three lines apart,
    // whereas fxFuzzModeler appears under "TRV." only.
    reg<fxDigitechWhammy>("TRV.DigitechWhammy");
    reg<fxPOG2PolyOctaver>("TRV.POG2PolyOctaver");
    reg<FxBassOctaver>("TRV.BassOctaver");
    reg<fxFuzzModeler>("TRV.FuzzModeler");
    // Guitar-to-guitar modelling.
    reg<fxGuitarModeling>("TRV.GuitarModeling");
    // The simple form is a class and an id of its own, not a setting of the line above.
    reg<fxGuitarModelingSimple>("TRV.GuitarModelingSimple");
    reg<FxGuitarSynth>("TRV.GuitarSynth");
    // Analog, tape and drum echoes.
    reg<FxDelayEchoTapeOrba2>("TRV.DelayEchoTape");
    // The "TRV." tape, Echoplex and DM3 echoes are registered here with Orba2 classes, well before
    // their "ORBA." forms near the end of the delay groups. A change to one generation has to be
    // looked for in both places.
    reg<fxDelayEchoplexOrba2>("TRV.Echoplex");
    reg<FxDelayDM3Orba2>("TRV.DelayDM3");
    reg<fxEchorecDelay>("TRV.EchorecDelay");
    // Tap, pattern and harmonizer delays.
    reg<FxMegaTapDelay>("TRV.MegaTapDelay");
    reg<FxDelayHarmonizer>("TRV.DelayHarmonizer");
    reg<fxTimeModeler>("TRV.TimeModeler");
    // Two-path routing: splitter, mixers and the middle routing blocks; the input auto-level.
    reg<fxSplitter>("ORBA.Splitter");
    reg<fxMixer>("ORBA.Mixer");
    // Splitter and mixer share one class per pair across the prefixes. The four routing and level
    // ids after them exist under "TRV." only.
    reg<fxSplitter>("TRV.Splitter");
    reg<fxMixer>("TRV.Mixer");
    reg<fxAutoGain>("TRV.AutoGain");
    // fxMixerStereoOut is separate from the fxMixer behind the two "Mixer" ids, so the stereo form
    // has to be asked for by its own id.
    reg<fxMixerStereoOut>("TRV.MixerStereoOut");
    reg<fxMiddleFxInputRouting>("TRV.MiddleFxInputRouting");
    reg<fxMiddleFxOutputRouting>("TRV.MiddleFxOutputRouting");
    // Vibes, choruses, the Kodiak tremolo and the rotary rack, under both ids where they have two.
    reg<FxVoodooMicroVibe>("ORBA.MicroVibe");
    // The micro vibe has one class per prefix, but BassChorus, ChorusStereo and StereoChorusRack
    // below use the same class for both.
    reg<FxVoodooMicroVibeOrba2>("TRV.MicroVibe");
    reg<FxJHSKodiak>("TRV.Kodiak");
    reg<FxBassChorus>("ORBA.BassChorus");
    reg<FxBassChorus>("TRV.BassChorus");
    reg<FxChorusStereo>("ORBA.ChorusStereo");
    reg<FxChorusStereo>("TRV.ChorusStereo");
    // FxStereoChorusRack and FxChorusStereo are easy to mix up, as both names hold the same two
    // words in opposite order; the ids repeat that difference.
    reg<FxStereoChorusRack>("ORBA.StereoChorusRack");
    reg<FxStereoChorusRack>("TRV.StereoChorusRack");
    reg<fxRotaryRack>("TRV.RotaryRack");

    // Delays: the first generation's plain ids, the digital, ping-pong and reverse delays under both ids.
    reg<FxDelayDM2>("VintageDelay");
    // The id is written "Re201" where the class has "RE201". The line before it, FxDelayDM2 as
    // "VintageDelay", has an id that shows even less of its class.
    reg<FxDelayRE201>("DelayRe201");
    reg<FxDelayTesk>("DelayTesk");
    reg<FxDelayEchoFilt>("DelayEchoFilt");
    reg<FxDelayMono>("DelayMono");
    reg<FxDelayMultiHead>("DelayMultiHead");
    // FxDelayReverse belongs to this plain id, and FxReverseDelay to "ORBA.ReverseDelay" and
    // "TRV.ReverseDelay". With "MivoDelay.ReverseDelay" added, four ids for reverse delays lead to
    // three classes.
    reg<FxDelayReverse>("DelayReverse");
    reg<FxDelayBasic>("ORBA.Delay");
    reg<FxPingPongDelay>("ORBA.PingPongDelay");
    reg<FxReverseDelay>("ORBA.ReverseDelay");
    reg<FxDelayBasic>("TRV.Delay");
    reg<FxPingPongDelay>("TRV.PingPongDelay");
    reg<FxReverseDelay>("TRV.ReverseDelay");
    // Tape and analog echoes of the second generation, and the Panther Cub.
    reg<FxDelayEchoTape>("ORBA.DelayEchoTape");
    // This class serves the "ORBA." id only, as do FxDelayEchoTape and FxDelayDM3 around it; their
    // "TRV." forms were registered earlier with Orba2 classes. fxDelayMemoryMan is the one class
    // of this group that both prefixes share.
    reg<fxDelayEchoplex>("ORBA.Echoplex");
    reg<FxDelayDM3>("ORBA.DelayDM3");
    reg<fxDelayMemoryMan>("ORBA.MemoryMan");
    reg<fxDelayMemoryMan>("TRV.MemoryMan");
    reg<FxJHSPantherCubV2>("TRV.PantherCubV2");

    // "ZR.": modules of the distortion-pedal designer.
    reg<fxMivoDistEQ>("ZR.EQ");
    // None of the six classes has "ZR" in its name: the id replaces "fxMivoDist" with that prefix.
    // To find the class of such an id, search for the part after the dot.
    reg<fxMivoDistFilter>("ZR.Filter");
    reg<fxMivoDistPreDist>("ZR.PreDist");
    reg<fxMivoDistPostDist>("ZR.PostDist");
    reg<fxMivoDistPower>("ZR.Power");
    reg<fxMivoDistGEQ>("ZR.GEQ");

    // "MivoDelay.": engines of the delay pedal.
    reg<fxMivoDelayStandard>("MivoDelay.StandardDelay");
    // The ids swap the word order of the classes, so fxMivoDelayPingPong becomes "PingPongDelay".
    // That ending also exists under "ORBA." and "TRV.", where it means FxPingPongDelay.
    reg<fxMivoDelayPingPong>("MivoDelay.PingPongDelay");
    reg<fxMivoDelayReverse>("MivoDelay.ReverseDelay");
    reg<fxMivoDelayTape>("MivoDelay.TapeDelay");
    reg<fxMivoDelayMultiHead>("MivoDelay.MultiHeadDelay");
    // This stage and the custom beat come from the MivoDelay folder itself, while the five delay
    // engines come from its DelayModule folder. The id prefix is the same for all seven.
    reg<fxMivoDelayToneStage>("MivoDelay.ToneStage");
    reg<fxMivoDelayCustomBeat>("MivoDelay.CustomBeat");

    // "MivoPedal.": stages of the modular pedals.
    reg<fxMivoPedalSideChainMixer>("MivoPedal.SideChainMixer");
    // Two ids end in "Power": this one, and "ZR.Power" with fxMivoDistPower. The headers of both
    // "MivoPedal." classes lie in the MivoDelay folder, so the folder does not tell the id family.
    reg<fxMivoPedalPower>("MivoPedal.Power");

    // "MivoMod1.": the first module set of the modulation pedal.
    reg<fxMivoMod1Chorus>("MivoMod1.Chorus");
    // Four ids end in a bare "Flanger": the plain one, "ORBA.", "TRV." and this one. They lead to
    // three classes, since the second and third share FxFlangerStereo.
    reg<fxMivoMod1Flanger>("MivoMod1.Flanger");
    reg<fxMivoMod1Vibrato>("MivoMod1.Vibrato");
    reg<fxMivoMod1Phaser>("MivoMod1.Phaser");
    reg<fxMivoMod1Rotary>("MivoMod1.Rotary");

    // "MivoMod2.": the second module set of the modulation pedal.
    reg<fxMivoMod2RingMod>("MivoMod2.RingMod");
    // The digit in the prefix matches the one in the class name, and the second set repeats no
    // ending of the first. "Tremolo" alone, without a prefix, is FxTremolo.
    reg<fxMivoMod2Tremolo>("MivoMod2.Tremolo");
    reg<fxMivoMod2Pan>("MivoMod2.Pan");
    reg<fxMivoMod2AutoSwell>("MivoMod2.AutoSwell");
}
} // namespace DSPLib
