/*
 * Describes a drive chain by data alone: a 720 Hz high-pass, the TS9 curve, a 723 Hz post
 * low-pass, tone and level, with all three knobs mapped by the voice.
 */
#include "Fx/Distortion/fxDistortionTS9.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kDistortionTS9Knobs[fxDistortionTS9::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
};

// inputTaper stays at kDriveGain, so Drive sets the unsmoothed gain. At its default 1.0, Level
// reaches the output taper as 1.2.
constexpr DriveVoice kDistortionTS9Voice = {.inputKnob = fxDistortionTS9::Drive,
                                            .highPassHz = 720.0f,
                                            .postLowPassCount = 1,
                                            .postLowPassHz = {723.0f},
                                            .tone = &kToneKnobTS9,
                                            .toneKnob = fxDistortionTS9::Tone,
                                            .outputKnob = fxDistortionTS9::Level,
                                            .outputScale = 1.2f};
} // namespace

fxDistortionTS9::fxDistortionTS9() : DrivePedalFrame(kDistortionTS9Knobs, KnobCount, kDistortionTS9Voice)
{
    start();
}
