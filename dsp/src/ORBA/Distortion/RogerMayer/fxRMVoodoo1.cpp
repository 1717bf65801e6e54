/*
 * Defines a drive with a knob-controlled treble shelf, leaving the processing to
 * RationalDriveFrame.
 */
#include "ORBA/Distortion/RogerMayer/fxRMVoodoo1.h"

namespace
{
constexpr ParameterRow kRMVoodoo1Knobs[fxRMVoodoo1::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// The shelf gain is 18 * Tone - 12 dB: -12 at 0, -3 at 0.5 and flat at two thirds.
constexpr RationalDriveVoice kRMVoodoo1Voice = {
    .driveKnob = fxRMVoodoo1::Drive,
    .highPassHz = 100.0f,
    .lowPassHz = 2500.0f,
    .bandCount = 1,
    .bands = {{KnobBand::HighShelf, fxRMVoodoo1::Tone, 18.0f, -12.0f, 1500.0f, 0.7f}},
    .levelKnob = fxRMVoodoo1::Level};
} // namespace

fxRMVoodoo1::fxRMVoodoo1() : RationalDriveFrame(kRMVoodoo1Knobs, KnobCount, kRMVoodoo1Voice)
{
    start();
}
