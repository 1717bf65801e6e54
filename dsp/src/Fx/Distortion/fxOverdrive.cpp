/*
 * Describes a drive chain by data alone: a 500 Hz high-pass, the default TS9 curve, one fixed -10
 * dB peak at 550 Hz, tone and level. There is no post low-pass, and the voice maps all three
 * knobs.
 */
#include "Fx/Distortion/fxOverdrive.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kOverdriveKnobs[fxOverdrive::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// With dcPole at 0 the DC blocker uses the 50 Hz corner.
constexpr DriveVoice kOverdriveVoice = {.inputKnob = fxOverdrive::Drive,
                                        .highPassHz = 500.0f,
                                        .dcPole = 0.0f,
                                        .dcCornerHz = 50.0f,
                                        .sectionCount = 1,
                                        .sections = {{DriveSection::Peak, -10.0f, 550.0f, 0.65f}},
                                        .tone = &kToneKnobOCD,
                                        .toneKnob = fxOverdrive::Tone,
                                        .outputKnob = fxOverdrive::Level};
} // namespace

fxOverdrive::fxOverdrive() : DrivePedalFrame(kOverdriveKnobs, KnobCount, kOverdriveVoice)
{
    start();
}
