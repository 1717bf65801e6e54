#include "Fx/Distortion/fxDistortionTS9.h"

#include "Fx/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kKnobs[fxDistortionTS9::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
};

using K = fxDistortionTS9;
constexpr DriveVoice kVoice = {.inputKnob = K::Drive,
                               .highPassHz = 720.0f,
                               .postLowPassCount = 1,
                               .postLowPassHz = {723.0f},
                               .tone = &kToneKnobTS9,
                               .toneKnob = K::Tone,
                               .outputKnob = K::Level,
                               .outputScale = 1.2f};
} // namespace

fxDistortionTS9::fxDistortionTS9() : DrivePedalFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
