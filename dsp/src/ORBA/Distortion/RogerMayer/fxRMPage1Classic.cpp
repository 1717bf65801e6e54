/*
 * Defines a drive effect by data alone: a knob table and a voice go to the inherited
 * RationalDriveFrame, which supplies the processing, and start() runs once that base is built.
 */
#include "ORBA/Distortion/RogerMayer/fxRMPage1Classic.h"

#include "Common/Distortion/ToneKnobTables.h"

namespace
{
// Rows follow the Knob enum, so the two must be reordered together; the third row, 1.0, belongs to
// Level.
constexpr ParameterRow kRMPage1ClassicKnobs[fxRMPage1Classic::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
};

constexpr RationalDriveVoice kRMPage1ClassicVoice = {.driveKnob = fxRMPage1Classic::Drive,
                                                     .driveTaper = 1,
                                                     .highPassHz = 500.0f,
                                                     .curve = rationalDriveCurve(2.0f, 1.0f),
                                                     .lowPassHz = 1000.0f,
                                                     .tone = &kToneKnobTS9,
                                                     .toneKnob = fxRMPage1Classic::Tone,
                                                     .levelKnob = fxRMPage1Classic::Level};
} // namespace

fxRMPage1Classic::fxRMPage1Classic() : RationalDriveFrame(kRMPage1ClassicKnobs, KnobCount, kRMPage1ClassicVoice)
{
    start();
}
