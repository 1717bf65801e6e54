#include "Fx/Distortion/fxOverdriveOrlo.h"

#include "Fx/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kKnobs[fxOverdriveOrlo::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxOverdriveOrlo;
constexpr DriveVoice kVoice = {.inputKnob = K::Drive,
                               .inputTaper = DriveVoice::kTypeOneTaper,
                               .highPassHz = 250.0f,
                               .postLowPassCount = 1,
                               .postLowPassHz = {1750.0f},
                               .tone = &kToneKnobTS9,
                               .toneKnob = K::Tone,
                               .blendKnob = K::Blend};
} // namespace

fxOverdriveOrlo::fxOverdriveOrlo() : DrivePedalFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
