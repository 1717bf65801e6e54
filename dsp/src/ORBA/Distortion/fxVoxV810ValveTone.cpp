#include "ORBA/Distortion/fxVoxV810ValveTone.h"

namespace
{
// The tone corner follows the knob past its ends too; the low-pass design
// holds a negative corner at 0 Hz and a high one at its upper limit.
constexpr ParameterRow kVoxV810ValveToneKnobs[fxVoxV810ValveTone::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::physical()},
};

constexpr BoosterChainVoice kVoxV810ValveToneVoice = {.curvePreGain = kBoosterCurvePlus6Db,
                                                      .inputHighPassHz = 150.0f,
                                                      .gainKnob = fxVoxV810ValveTone::Gain,
                                                      .volumeKnob = fxVoxV810ValveTone::Volume,
                                                      .volumePowerInFloat = true,
                                                      .toneKnob = fxVoxV810ValveTone::Tone};
} // namespace

fxVoxV810ValveTone::fxVoxV810ValveTone() : BoosterChainFrame(kVoxV810ValveToneKnobs, KnobCount, kVoxV810ValveToneVoice)
{
    start();
}
