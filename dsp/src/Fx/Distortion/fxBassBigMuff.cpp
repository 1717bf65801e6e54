/*
 * Describes a drive chain by data alone, with low-passes at 1500 Hz before the curve and at 2000
 * and 3100 Hz after it. The voice maps all three knobs, so no applyOwnKnob is needed.
 */
#include "Fx/Distortion/fxBassBigMuff.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
constexpr ParameterRow kBassBigMuffKnobs[fxBassBigMuff::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// No curve is given, so kTS9Curve applies; blendKnob makes the output stage a wet/dry blend
// instead of a level.
constexpr DriveVoice kBassBigMuffVoice = {.inputKnob = fxBassBigMuff::Sustain,
                                          .inputTaper = DriveVoice::kTypeOneTaper,
                                          .highPassHz = 250.0f,
                                          .preLowPassHz = 1500.0f,
                                          .postLowPassCount = 2,
                                          .postLowPassHz = {2000.0f, 3100.0f},
                                          .tone = &kToneKnobMuff,
                                          .toneKnob = fxBassBigMuff::Tone,
                                          .blendKnob = fxBassBigMuff::Blend};
} // namespace

fxBassBigMuff::fxBassBigMuff() : DrivePedalFrame(kBassBigMuffKnobs, KnobCount, kBassBigMuffVoice)
{
    start();
}
