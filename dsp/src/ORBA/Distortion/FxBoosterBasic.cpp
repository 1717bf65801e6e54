/*
 * Supplies the knob rows and the voice for a booster whose processing is all done by
 * BoosterChainFrame.
 */
#include "ORBA/Distortion/FxBoosterBasic.h"

namespace
{
constexpr ParameterRow kBoosterBasicKnobs[FxBoosterBasic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
    {nullptr, 0.7f, law::tenths()},
};

// Fields left out keep their defaults: no input high-pass and no tone low-pass. Gain 0.7 reaches
// the stage as 0.63.
constexpr BoosterChainVoice kBoosterBasicVoice = {.gainKnob = FxBoosterBasic::Gain,
                                                  .gainKnobScale = 0.9,
                                                  .volumeKnob = FxBoosterBasic::Volume,
                                                  .bassKnob = FxBoosterBasic::Bass,
                                                  .trebleKnob = FxBoosterBasic::Treble};
} // namespace

FxBoosterBasic::FxBoosterBasic() : BoosterChainFrame(kBoosterBasicKnobs, KnobCount, kBoosterBasicVoice)
{
    start();
}
