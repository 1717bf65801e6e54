#include "Fx/Distortion/fxBassBigMuff.h"

#include "Fx/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kKnobs[fxBassBigMuff::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

using K = fxBassBigMuff;
constexpr DriveVoice kVoice = {.inputKnob = K::Sustain,
                               .inputTaper = DriveVoice::kTypeOneTaper,
                               .highPassHz = 250.0f,
                               .preLowPassHz = 1500.0f,
                               .postLowPassCount = 2,
                               .postLowPassHz = {2000.0f, 3100.0f},
                               .tone = &kToneKnobMuff,
                               .toneKnob = K::Tone,
                               .blendKnob = K::Blend};
} // namespace

fxBassBigMuff::fxBassBigMuff() : DrivePedalFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
