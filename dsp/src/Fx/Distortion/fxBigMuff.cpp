#include "Fx/Distortion/fxBigMuff.h"

#include "Fx/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kKnobs[fxBigMuff::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

using K = fxBigMuff;
constexpr DriveVoice kVoice = {.inputKnob = K::Sustain,
                               .inputTaper = DriveVoice::kAudioTaper,
                               .highPassHz = 20.0f,
                               .preLowPassHz = 1500.0f,
                               .curve = &kMuffCurve,
                               .postLowPassCount = 2,
                               .postLowPassHz = {2000.0f, 3100.0f},
                               .tone = &kToneKnobMuff,
                               .toneKnob = K::Tone,
                               .outputKnob = K::Volume};
} // namespace

fxBigMuff::fxBigMuff() : DrivePedalFrame(kKnobs, KnobCount, kVoice)
{
    start();
}
