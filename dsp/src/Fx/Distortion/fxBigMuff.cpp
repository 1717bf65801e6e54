/*
 * Describes the fuzz to the drive frame by data alone: a 20 Hz high-pass that keeps the lows, a
 * 1500 Hz low-pass into the curve, then low-passes at 2000 and 3100 Hz, tone and level.
 */
#include "Fx/Distortion/fxBigMuff.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
// Rows follow the Knob enum, so Volume comes first and Sustain, at 0.6, last.
constexpr ParameterRow kBigMuffKnobs[fxBigMuff::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr DriveVoice kBigMuffVoice = {.inputKnob = fxBigMuff::Sustain,
                                      .inputTaper = DriveVoice::kAudioTaper,
                                      .highPassHz = 20.0f,
                                      .preLowPassHz = 1500.0f,
                                      .curve = &kMuffCurve,
                                      .postLowPassCount = 2,
                                      .postLowPassHz = {2000.0f, 3100.0f},
                                      .tone = &kToneKnobMuff,
                                      .toneKnob = fxBigMuff::Tone,
                                      .outputKnob = fxBigMuff::Volume};
} // namespace

fxBigMuff::fxBigMuff() : DrivePedalFrame(kBigMuffKnobs, KnobCount, kBigMuffVoice)
{
    start();
}
