#include "Fx/Distortion/fxDistortionBrann.h"

#include "Fx/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kKnobs[fxDistortionBrann::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxDistortionBrann;
constexpr DriveVoice kVoice = {.inputKnob = K::Gain,
                               .inputTaper = DriveVoice::kTypeOneTaper,
                               .highPassHz = 720.0f,
                               .postLowPassCount = 1,
                               .postLowPassHz = {1723.0f},
                               .tone = &kToneKnobTS9,
                               .toneKnob = K::Tone,
                               .outputKnob = K::Level};
} // namespace

fxDistortionBrann::fxDistortionBrann() : DrivePedalFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
