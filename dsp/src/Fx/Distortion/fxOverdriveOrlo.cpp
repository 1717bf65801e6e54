/*
 * Describes a drive chain by data alone: a 250 Hz high-pass, the default TS9 curve, a 1750 Hz post
 * low-pass and the TS9 tone table.
 */
#include "Fx/Distortion/fxOverdriveOrlo.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kOverdriveOrloKnobs[fxOverdriveOrlo::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

// With blendKnob set and no outputKnob, there is no level control: Blend mixes the shaped signal
// with the block's input.
constexpr DriveVoice kOverdriveOrloVoice = {.inputKnob = fxOverdriveOrlo::Drive,
                                            .inputTaper = DriveVoice::kTypeOneTaper,
                                            .highPassHz = 250.0f,
                                            .postLowPassCount = 1,
                                            .postLowPassHz = {1750.0f},
                                            .tone = &kToneKnobTS9,
                                            .toneKnob = fxOverdriveOrlo::Tone,
                                            .blendKnob = fxOverdriveOrlo::Blend};
} // namespace

fxOverdriveOrlo::fxOverdriveOrlo() : DrivePedalFrame(kOverdriveOrloKnobs, KnobCount, kOverdriveOrloVoice)
{
    start();
}
