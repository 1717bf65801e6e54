/*
 * Describes a drive chain by data alone: a 720 Hz high-pass, one 1723 Hz post low-pass, the TS9
 * tone table and a level. The voice maps all three knobs, so no applyOwnKnob is needed.
 */
#include "Fx/Distortion/fxDistortionBrann.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kDistortionBrannKnobs[fxDistortionBrann::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// Fields left out keep their defaults: the TS9 curve, no low-pass before it and an audio taper on
// Level.
constexpr DriveVoice kDistortionBrannVoice = {.inputKnob = fxDistortionBrann::Gain,
                                              .inputTaper = DriveVoice::kTypeOneTaper,
                                              .highPassHz = 720.0f,
                                              .postLowPassCount = 1,
                                              .postLowPassHz = {1723.0f},
                                              .tone = &kToneKnobTS9,
                                              .toneKnob = fxDistortionBrann::Tone,
                                              .outputKnob = fxDistortionBrann::Level};
} // namespace

fxDistortionBrann::fxDistortionBrann() : DrivePedalFrame(kDistortionBrannKnobs, KnobCount, kDistortionBrannVoice)
{
    start();
}
