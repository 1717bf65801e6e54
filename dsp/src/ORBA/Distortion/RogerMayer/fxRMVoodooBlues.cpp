/*
 * Defines a drive with close high-pass and low-pass corners and a bass tone shelf, all run by
 * RationalDriveFrame.
 */
#include "ORBA/Distortion/RogerMayer/fxRMVoodooBlues.h"

namespace
{
constexpr ParameterRow kRMVoodooBluesKnobs[fxRMVoodooBlues::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::tenths()},
};

// Tone at 0.75 makes the shelf flat, since 12 * 0.75 - 9 = 0 dB; curve is left at the voice's
// default.
constexpr RationalDriveVoice kRMVoodooBluesVoice = {
    .driveKnob = fxRMVoodooBlues::Drive,
    .highPassHz = 520.0f,
    .lowPassHz = 723.0f,
    .bandCount = 1,
    .bands = {{KnobBand::LowShelf, fxRMVoodooBlues::Tone, 12.0f, -9.0f, 800.0f, 0.7f}},
    .levelKnob = fxRMVoodooBlues::Level};
} // namespace

fxRMVoodooBlues::fxRMVoodooBlues() : RationalDriveFrame(kRMVoodooBluesKnobs, KnobCount, kRMVoodooBluesVoice)
{
    start();
}
