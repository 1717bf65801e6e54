#include "ORBA/Distortion/fxVoxV810ValveTone.h"

namespace
{
using K = fxVoxV810ValveTone;

// The tone corner follows the knob past its ends too; the low-pass design
// holds a negative corner at 0 Hz and a high one at its upper limit.
constexpr ParameterRow kKnobs[K::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::physical()},
};

constexpr BoosterChainVoice kVoice = {.curvePreGain = kBoosterCurvePlus6Db,
                                      .inputHighPassHz = 150.0f,
                                      .gainKnob = K::Gain,
                                      .volumeKnob = K::Volume,
                                      .volumePowerInFloat = true,
                                      .toneKnob = K::Tone};
} // namespace

fxVoxV810ValveTone::fxVoxV810ValveTone() : BoosterChainFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
